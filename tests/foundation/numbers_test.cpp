/*
 * Checks four number helpers against tables of inputs with exact expected results: Val reads a
 * number from text, RoundHalfEven rounds it, FormatNumber shows it to the user and NumberText
 * writes it for formulas. The tests share no state and can run in any order. The two rounding
 * rules differ on purpose of the tables: 2.665 to 2 decimals is 2.66 in RoundHalfEven but "2.67"
 * in FormatNumber. The last test joins NumberText and Val in a round trip.
 */
#include "foundation/numbers.h"

#include <gtest/gtest.h>
#include <cmath>
#include <stdexcept>

using namespace qv;

// Blanks, tabs and line breaks are skipped even between digits, so "1 2 3" is 123. Reading stops
// at the first character that cannot continue the number, and an unfinished exponent is dropped
// ("3E+" is 3). D works like E, full-width digits do not count, and an overflow such as 1e999
// gives 0, not infinity.
TEST(ValTest, shouldReadTheLeadingNumberByTheOriginalRules)
{
    const struct
    {
        const char *text;
        double value;
    } cases[] = {
        {"12.5", 12.5},       {"  -3.25元", -3.25}, {"1 2 3", 123},     {"+7", 7},
        {"- 5", -5},          {".5", 0.5},          {"5.", 5},          {"1.2.3", 1.2},
        {"1,000", 1},         {"abc", 0},           {"", 0},            {"--5", 0},
        {"1E-05", 0.00001},   {"2.5e3", 2500},      {"1D2", 100},       {"3E", 3},
        {"3E+", 3},           {"\t4\n2", 42},       {"1e999", 0},       {"1e-999", 0},
        {"0.1", 0.1},         {"12345678901234567890", 12345678901234567890.0},
        {"，5", 0},           {"５", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Val(QString::fromUtf8(c.text)), c.value) << c.text;
}

// The half is judged on the decimal digits, not on the binary value: 2.675 is stored slightly
// below the half, yet its 7 is odd, so it becomes 2.68. Negative decimals round left of the point:
// 1235 at -1 becomes 1240.
TEST(RoundHalfEvenTest, shouldRoundHalvesToTheEvenDigitOnTheDecimalForm)
{
    const struct
    {
        double value;
        int decimals;
        double rounded;
    } cases[] = {
        {0.125, 2, 0.12},  {0.135, 2, 0.14},     {2.675, 2, 2.68},  {2.665, 2, 2.66},
        {2.5, 0, 2},       {3.5, 0, 4},          {-2.5, 0, -2},     {-0.125, 2, -0.12},
        {0.1251, 2, 0.13}, {1.005, 2, 1.00},     {0.3000000000000000444, 2, 0.3},
        {9.995, 2, 10.0},  {-9.985, 2, -9.98},   {1234.5, -1, 1230}, {1235, -1, 1240},
        {0.004, 2, 0},     {0.0049, 1, 0},       {123456789012.345, 2, 123456789012.34},
        {1e20, 2, 1e20},   {0.1 + 0.2, 20, 0.1 + 0.2}, {0, 2, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RoundHalfEven(c.value, c.decimals), c.rounded) << c.value << " to " << c.decimals;
}

// A percent format scales first: 0.125 is 12.5, shown as "13%". A negative value that rounds to
// zero loses its sign, and "#" places appear only when needed.
TEST(FormatNumberTest, shouldShowFiguresInTheSystemsFormatsWithHalvesAwayFromZero)
{
    const struct
    {
        double value;
        const char *format;
        const char *text;
    } cases[] = {
        {2.675, "0.00", "2.68"},          {2.665, "0.00", "2.67"},        {-2.675, "0.00", "-2.68"},
        {0, "0.00", "0.00"},              {-0.001, "0.00", "0.00"},       {-0.005, "0.00", "-0.01"},
        {1234567.891, "0.00", "1234567.89"}, {1e15, "0.00", "1000000000000000.00"},
        {1.5, "0.00##", "1.50"},          {1.23456, "0.00##", "1.2346"},  {1.2, "0.00##", "1.20"},
        {1.234, "0.00##", "1.234"},       {0.00005, "0.00##", "0.0001"},  {2.00004, "0.00##", "2.00"},
        {1.23456789, "0.0000", "1.2346"}, {-0.00005, "0.0000", "-0.0001"},
        {0.5, "0%", "50%"},               {0.125, "0%", "13%"},           {0.285, "0%", "29%"},
        {1, "0%", "100%"},                {0.004, "0%", "0%"},
        {1234.56, "#,##0.0", "1,234.6"},  {999.95, "#,##0.0", "1,000.0"}, {0.04, "#,##0.0", "0.0"},
        {-1234567.25, "#,##0.0", "-1,234,567.3"}, {12, "#,##0.0", "12.0"},
        {1.25, "0.0", "1.3"},             {0.05, "0.0", "0.1"},           {511.99990234375, "0.0", "512.0"},
        {0.5, "#.##", ".5"},              {7.5, "0", "8"},                 {1e-20, "0.00", "0.00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatNumber(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.text))
            << c.value << " as " << c.format;
}

// An unsupported format must throw, not fall back to a default; "0.#0" fails because a required
// digit follows an optional one.
TEST(FormatNumberTest, shouldRefuseFormatsItDoesNotKnow)
{
    for (const char *format : {"", "0.00E+00", "yyyy-mm-dd", "0.#0", "abc", ".", "0.00 元"})
        EXPECT_THROW(FormatNumber(1, QString::fromUtf8(format)), std::invalid_argument) << format;
}

// Fifteen significant digits hide binary noise, so 0.1 + 0.2 is written "0.3"; negative zero loses
// its sign.
TEST(NumberTextTest, shouldWriteNumbersInFixedNotationForFormulas)
{
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        {0.00001, "0.00001"},   {-0.00001, "-0.00001"}, {1e20, "100000000000000000000"}, {0, "0"},
        {-0.0, "0"},            {0.1 + 0.2, "0.3"},     {12.5, "12.5"},                   {-3, "-3"},
        {1.0 / 3, "0.333333333333333"}, {123456.789, "123456.789"}, {1e-20, "0.00000000000000000001"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberText(c.value), QString::fromUtf8(c.text)) << c.value;
}

TEST(NumberTextTest, shouldReadBackThroughValToFifteenDigits)
{
    for (double x : {1e-5, 2.675, -1234567.125, 1.0 / 7, 9.87654321e-12, 4.5e17}) {
        const double back = Val(NumberText(x));
        // Cutting to 15 digits shifts a value by at most 5e-15 of its size, within this bound.
        // std::abs keeps the tolerance positive for the negative sample.
        EXPECT_NEAR(back, x, std::abs(x) * 1e-14) << x;
    }
}
