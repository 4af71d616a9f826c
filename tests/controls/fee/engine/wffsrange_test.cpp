// Row ranges written out, the loop check of an edited formula, and the display text of rates.
#include "fyrate.h"
#include "wffsrange.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace qv::fee;

TEST(ExpandWffsRange, shouldWriteOutEveryRangeAndLeaveOtherDotsAsWritten)
{
    struct Case { const char *formula, *expanded; };
    const Case cases[] = {
        {"[F1]+...+[F4]", "[F1]+[F2]+[F3]+[F4]"},
        {"[F1]+...+[F4]*2", "[F1]+[F2]+[F3]+[F4]*2"},
        {"A1*...*A3", "A1*A2*A3"},
        {"[1]+...+[4]", "[1]+[2]+[3]+[4]"},
        {"[2]*...*[5]", "[2]*[3]*[4]*[5]"},
        {"[A1]+...+[A3]+[B1]+...+[B3]", "[A1]+[A2]+[A3]+[B1]+[B2]+[B3]"},
        {"([1]+...+[3])*0.05", "([1]+[2]+[3])*0.05"},
        // Not ranges by the rule: too short, backwards, a plain number as start, a start below 1.
        {"[F3]+...+[F4]", "[F3]+...+[F4]"},
        {"[F5]+...+[F2]", "[F5]+...+[F2]"},
        {"1+...+5", "1+...+5"},
        {"[0]+...+[3]", "[0]+...+[3]"},
        {"...", "..."},
        {"[1]+[2]", "[1]+[2]"},
        // Expansion stops at the first range it cannot write out; later ones stay too.
        {"[F3]+...+[F4]+[A1]+...+[A3]", "[F3]+...+[F4]+[A1]+...+[A3]"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExpandWffsRange(QString::fromUtf8(c.formula)), QString::fromUtf8(c.expanded)) << c.formula;
}

TEST(ExpandWffsRange, shouldRefuseARangeOfMoreRowsThanTheListHolds)
{
    // Given a list of 5 rows, when a range spans 6 or an absurd number of rows, then it stays
    // as written and says why, instead of growing the text without bound.
    const ExpandedWffs six = ExpandWffsRangeChecked(QStringLiteral("[1]+...+[6]"), 5);
    EXPECT_EQ(six.status, RangeStatus::TooManyRows);
    EXPECT_EQ(six.text, QStringLiteral("[1]+...+[6]"));
    const ExpandedWffs huge = ExpandWffsRangeChecked(QStringLiteral("[1]+...+[99999999999999]"));
    EXPECT_EQ(huge.status, RangeStatus::TooManyRows);

    const ExpandedWffs five = ExpandWffsRangeChecked(QStringLiteral("[1]+...+[5]"), 5);
    EXPECT_EQ(five.status, RangeStatus::Expanded);
    EXPECT_EQ(five.text, QStringLiteral("[1]+[2]+[3]+[4]+[5]"));
    EXPECT_EQ(ExpandWffsRangeChecked(QStringLiteral("[F3]+...+[F4]")).status, RangeStatus::NotARange);
}

namespace {

bool loopCheck(const QStringList &keys, const QStringList &wffs, int row, const QString &key = {})
{
    return CheckWffsLoop(int(keys.size()), keys, wffs, row, key);
}

} // namespace

TEST(CheckWffsLoop, shouldFindFormulasThatReferBackToTheirRow)
{
    const QStringList keys{"A", "B"};
    // B edited to [B]+1.
    EXPECT_FALSE(loopCheck(keys, {"1", "[B]+1"}, 2));
    // B edited to [A]+1 while A is [B]*2, [B]/2 (followed) or [B] (no operator: not followed).
    EXPECT_FALSE(loopCheck(keys, {"[B]*2", "[A]+1"}, 2));
    EXPECT_FALSE(loopCheck(keys, {"[B]/2", "[A]+1"}, 2));
    EXPECT_TRUE(loopCheck(keys, {"[B]", "[A]+1"}, 2));
    // A formula naming the key passed in.
    EXPECT_FALSE(loopCheck(keys, {"1", "[Z]+1"}, 2, QStringLiteral("Z")));
    EXPECT_TRUE(loopCheck(keys, {"1", "[A]+1"}, 2));
}

TEST(CheckWffsLoop, shouldEndOnLoopsOfAnyLength)
{
    // Given three rows that refer round in a circle, the check of any of them ends with false.
    const QStringList keys{"A", "B", "C", "D"};
    const QStringList wffs{"[B]+1", "[C]+1", "[A]+1", "[A]*2"};
    for (int row = 1; row <= 4; ++row)
        EXPECT_FALSE(loopCheck(keys, wffs, row)) << row;

    // Given a loop of 3000 rows, the check ends too.
    QStringList longKeys, longWffs;
    for (int i = 1; i <= 3000; ++i) {
        longKeys << QStringLiteral("K%1").arg(i);
        longWffs << QStringLiteral("[K%1]+1").arg(i % 3000 + 1);
    }
    EXPECT_FALSE(loopCheck(longKeys, longWffs, 1));
}

TEST(CheckWffsLoop, shouldPassLongChainsAndSharedRowsWithoutLoops)
{
    // Given a chain of 3000 rows and rows that every later row refers to twice, the check is true.
    QStringList keys, wffs;
    for (int i = 1; i <= 3000; ++i) {
        keys << QString::number(i);
        wffs << (i == 1 ? QStringLiteral("1+1") : QStringLiteral("[%1]+[%1]").arg(i - 1));
    }
    EXPECT_TRUE(loopCheck(keys, wffs, 3000));
}

TEST(CheckWffsLoop, shouldTakeAPositiveNumberForANumberNotForTheRowKey)
{
    // Given row "2" edited to [1]*2, the 2 is a factor, not a reference to row 2.
    EXPECT_TRUE(loopCheck({"1", "2"}, {"100", "[1]*2"}, 2));
    EXPECT_FALSE(loopCheck({"1", "2"}, {"100", "[2]*2"}, 2));
}

TEST(CheckWffsLoop, shouldFollowRangesWrittenOut)
{
    EXPECT_FALSE(loopCheck({"1", "2", "3", "4"}, {"1", "[4]+1", "1", "[1]+...+[3]"}, 4));
    EXPECT_TRUE(loopCheck({"1", "2", "3", "4"}, {"1", "2", "1", "[1]+...+[3]"}, 4));
}

TEST(CheckWffsLoop, shouldRefuseARowOutsideTheList)
{
    EXPECT_THROW(loopCheck({"A"}, {"1"}, 2), std::out_of_range);
    EXPECT_THROW(loopCheck({"A"}, {"1"}, 0), std::out_of_range);
}

TEST(FormatFL, shouldShowRatesRoundedWithTheirPercentSign)
{
    struct Case { const char *text; int digits; bool fixed; const char *shown; };
    const Case cases[] = {
        {"12.3456", 2, false, "12.35"},
        {"0.05%", 3, false, "0.05%"},
        {"0", 3, false, ""},
        {"", 3, false, ""},
        {"0%", 3, false, "%"},
        {"abc%", 3, false, "%"},
        {"2.4567", 3, false, "2.457"},
        {"0.5", 3, false, "0.5"},
        {"0.12345", 3, false, "0.123"},
        {"5.000%", 3, false, "5%"},
        {"2.5", 3, true, "2.500"},
        {"0.5", 3, true, "0.500"},
        // Halves to even for the rounding of 1 and above, away from zero in the format below 1.
        {"-12.345", 2, false, "-12.34"},
        {"0.25", 1, false, "0.3"},
        {"3.5abc", 0, false, "4"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatFL(QString::fromUtf8(c.text), c.digits, c.fixed), QString::fromUtf8(c.shown))
            << c.text << " " << c.digits;
}
