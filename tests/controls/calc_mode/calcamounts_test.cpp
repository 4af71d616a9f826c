// The arithmetic of the panel and the calculators on the worked cases: rounding on the decimal
// form, the detail row and list total, both loan interests, furniture fee and reserve.
#include "calcamounts.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qv::calcmode;

namespace {

// The largest finite double: doubling or squaring it gives infinity, which must come back as an
// empty result.
constexpr double kHuge = std::numeric_limits<double>::max();

} // namespace

TEST(CalcAmounts, shouldRoundBySumKindHalvesAwayFromZeroOnTheDecimalForm)
{
    // Kind "0" rounds to whole numbers; "1", an empty and an unknown kind round to two decimals.
    // 2.675 and 1.005 lie slightly below their decimal form in binary, so rounding the binary
    // value would give 2.67 and 1.00.
    const struct
    {
        double value;
        const char *kind;
        double expected;
    } cases[] = {{2.675, "1", 2.68}, {2.5, "0", 3}, {-2.5, "0", -3}, {618.5, "0", 619}, {1234.567, "", 1234.57},
                 {0.125, "x", 0.13}, {1.005, "1", 1.01}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(RoundBySumKind(c.value, QString::fromLatin1(c.kind)).value(), c.expected) << c.value;
    EXPECT_FALSE(RoundBySumKind(kHuge * 2, QStringLiteral("0")).has_value()) << "infinity is an overflow";
}

TEST(CalcAmounts, shouldRoundTheGoodsAmountOfADetailRowBeforeFeeAndRate)
{
    // 3 * 0.125 = 0.375 becomes 0.38, plus the fee 5 is 5.38, times 1.02 is 5.4876; without the
    // early rounding it would be 5.4825. The result itself keeps its four decimals.
    EXPECT_DOUBLE_EQ(DetailRowAmount(3, 0.125, 5, 2).value(), 5.4876) << "0.375 becomes 0.38 first";
    EXPECT_DOUBLE_EQ(DetailRowAmount(1, 0.005, 0, 0).value(), 0.01);
    EXPECT_DOUBLE_EQ(DetailRowAmount(2, 10, 3, 0).value(), 23) << "an empty rate adds nothing";
    EXPECT_FALSE(DetailRowAmount(kHuge, kHuge, 0, 0).has_value());
}

TEST(CalcAmounts, shouldRoundTheListTotalAfterEveryRow)
{
    // 0.004 rounds to 0 before the next row is added, so two of them stay 0, while one rounding at
    // the end would turn 0.008 into 0.01.
    EXPECT_DOUBLE_EQ(AddToListTotal(AddToListTotal(0, 0.004), 0.004), 0);
    EXPECT_DOUBLE_EQ(AddToListTotal(AddToListTotal(0, 0.005), 0.005), 0.02);
    EXPECT_DOUBLE_EQ(AddToListTotal(0.1, 0.2), 0.3);
}

TEST(CalcAmounts, shouldChargeInstalmentInterestPerWholeYear)
{
    // 100000 * 6% is 6000 a year: "是" charges all 3 years, "否" and an empty tag one year less.
    // 12345 * 5.5% = 678.975 gives 679 or 678.98 depending on the kind.
    const struct
    {
        double amount, rate, years;
        const char *tag;
        const char *kind;
        double expected;
    } cases[] = {
        {100000, 6, 3, "是", "0", 18000}, {100000, 6, 3, "否", "0", 12000}, {100000, 6, 3, "", "0", 12000},
        {100000, 6, 2.5, "是", "0", 18000}, // 2.5 years count as 3
        {12345, 5.5, 1, "是", "0", 679},    {12345, 5.5, 1, "是", "2", 678.98},
        {100000, 6, 1, "否", "0", 0},       {100000, 6, 0, "否", "0", 0}, // never a negative interest
        {100000, 6, 0, "是", "0", 0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(
            InstalmentInterest(c.amount, c.rate, c.years, QString::fromUtf8(c.tag), QString::fromLatin1(c.kind)).value(),
            c.expected)
            << c.amount << " " << c.years << " " << c.tag;
}

TEST(CalcAmounts, shouldChargeEachConstructionYearOnEverythingBorrowedBefore)
{
    const QList<LoanYear> thousands{{1000, 5}, {1000, 5}, {1000, 5}};
    // A year's own loan counts half, earlier loans and their interest count in full.
    EXPECT_EQ(YearInterests(thousands, QStringLiteral("0")).value(), (QList<double>{25, 76, 130}));
    // 500 * 5% = 25, then (1025 + 500) * 5% = 76.25, then (2101.25 + 500) * 5% = 130.0625.
    EXPECT_EQ(YearInterests(thousands, QStringLiteral("2")).value(), (QList<double>{25, 76.25, 130.06}));
    EXPECT_EQ(YearInterests({{100, 6}, {200, 6}}, QStringLiteral("0")).value(), (QList<double>{3, 12}));
    EXPECT_EQ(YearInterests({{100, 5.5}, {200, 5.5}}, QStringLiteral("1")).value(), (QList<double>{2.75, 11.15}));
    EXPECT_EQ(YearInterests({{100, 0}, {200, 6}}, QStringLiteral("0")).value(), (QList<double>{0, 12}))
        << "a year without rate still counts in the balance";
    EXPECT_FALSE(YearInterests({{kHuge, 100}, {kHuge, 100}}, QStringLiteral("0")).has_value());
}

TEST(CalcAmounts, shouldReduceTheFurnitureFeeForAReconstruction)
{
    EXPECT_DOUBLE_EQ(FurnitureFee(500, 1.237, false, QStringLiteral("0")).value(), 619);
    // A reconstruction pays 80%: 618.5 * 0.8 = 494.8, which kind "0" rounds to 495.
    EXPECT_DOUBLE_EQ(FurnitureFee(500, 1.237, true, QStringLiteral("0")).value(), 495);
    EXPECT_DOUBLE_EQ(FurnitureFee(500, 1.237, false, QStringLiteral("1")).value(), 618.5);
    EXPECT_DOUBLE_EQ(FurnitureFee(500, 1.237, true, QStringLiteral("1")).value(), 494.8);
    EXPECT_DOUBLE_EQ(FurnitureFee(0, 0, false, QStringLiteral("0")).value(), 0);
}

TEST(CalcAmounts, shouldTakeTheReserveRateInPercentAndDropTinyResults)
{
    // The rate compounds over one year less than given: 1.05^2 - 1 = 0.1025 of 1000000. One year
    // therefore gives 0, and 0 years would give 1.05^-1 - 1, a negative amount that is cut to 0.
    EXPECT_DOUBLE_EQ(PriceRiseReserve(1e6, 5, 3, QStringLiteral("0")).value(), 102500);
    EXPECT_DOUBLE_EQ(PriceRiseReserve(1e6, 0, 3, QStringLiteral("0")).value(), 0);
    EXPECT_DOUBLE_EQ(PriceRiseReserve(1e6, 5, 1, QStringLiteral("0")).value(), 0);
    EXPECT_DOUBLE_EQ(PriceRiseReserve(1e6, 5, 0, QStringLiteral("0")).value(), 0) << "a negative v is 0";
    EXPECT_DOUBLE_EQ(PriceRiseReserve(0, 5, 3, QStringLiteral("0")).value(), 0);
    EXPECT_DOUBLE_EQ(PriceRiseReserve(1e-9, 5, 3, QStringLiteral("1")).value(), 0) << "below 0.000001";
    EXPECT_DOUBLE_EQ(PriceRiseReserve(24690, 5, 2, QStringLiteral("0")).value(), 1235) << "1234.5 rounds up";
    EXPECT_DOUBLE_EQ(PriceRiseReserve(24691.34, 5, 2, QStringLiteral("1")).value(), 1234.57);
    EXPECT_FALSE(PriceRiseReserve(1e6, 1e6, 1e6, QStringLiteral("0")).has_value()) << "the power overflows";
}
