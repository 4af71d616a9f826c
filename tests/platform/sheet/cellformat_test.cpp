// Numbers in their general form, and dates and times through their number format.
#include "sheet/cellformat_p.h"

#include <gtest/gtest.h>

using qv::sheet::detail::DateFormat;
using qv::sheet::detail::generalNumber;

// The table pins both points where the notation switches. 123456789012345, with its 15 digits,
// stays fixed while 1e15 turns into "1E+15"; on the small side 1e-7 is still fixed and 1.5e-8 is
// not. The exponent has a sign and at least two digits.
TEST(GeneralNumber, FifteenDigitsFixedUpToTheExponentForm)
{
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {100, "100"},
        {12.5, "12.5"},
        {-12.5, "-12.5"},
        {0.1 + 0.2, "0.3"},           // 15 digits, as the cell shows it
        {1.0 / 3, "0.333333333333333"},
        {2.675, "2.675"},
        {1234567890123, "1234567890123"}, // a numeric code stays whole
        {123456789012345, "123456789012345"},
        {1e15, "1E+15"},
        {1.5e20, "1.5E+20"},
        {1e-7, "0.0000001"},
        {1.5e-8, "1.5E-08"},
        {2.5e-9, "2.5E-09"},
        {-4.25e-120, "-4.25E-120"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(generalNumber(c.value), QString::fromLatin1(c.text)) << c.text;
    // Infinity and NaN have no text. QString compares null and empty strings as equal, so either
    // result passes.
    EXPECT_EQ(generalNumber(std::numeric_limits<double>::infinity()), QString());
    EXPECT_EQ(generalNumber(std::nan("")), QString());
}

// The whole part of a serial is the day and the fraction the time: 0.604224537 × 86400 is 52205
// seconds, 14:30:05. The codes also pin that m means minutes next to h or s and months elsewhere,
// and that [h] counts past a day, so 1.5 shows 36 hours. 45366.999999999 rounds up to midnight and
// must carry into the next day.
TEST(DateFormat, ShowsTheSerialThroughTheFormat)
{
    const struct
    {
        const char *code;
        double serial;
        const char *text;
    } cases[] = {
        {"yyyy/m/d", 45366, "2024/3/15"},
        {"yyyy\"年\"m\"月\"d\"日\"", 45366, "2024年3月15日"},
        {"yyyy\\年m\\月d\\日", 45291, "2023年12月31日"},
        {"yyyy\\-mm\\-dd\\ hh:mm:ss", 45366.604224537, "2024-03-15 14:30:05"},
        {"[$-804]yyyy-mm-dd;@", 45366, "2024-03-15"},
        {"[Red]yy.m.d", 45366, "24.3.15"},
        {"m/d/yy h:mm", 45366.75, "3/15/24 18:00"},
        {"h:mm AM/PM", 0.75, "6:00 PM"},
        {"h:mm a/p", 0.25, "6:00 a"},
        {"上午/下午h\"时\"mm\"分\"", 0.6, "下午2时24分"},
        {"[h]:mm:ss", 1.5, "36:00:00"},
        {"mm:ss.0", 0.000012, "00:01.0"},
        {"mmm d, dddd", 45366, "3月 15, 星期五"},
        {"aaaa", 45366, "星期五"},
        {"d-mmm-yy", 45366, "15-3月-24"},
        {"yyyy/m/d h:mm:ss", 45366.999999999, "2024/3/16 0:00:00"}, // rounded to the second
        {"yyyy/m/d", 59, "1900/2/28"},
        {"yyyy/m/d", 60, "1900/2/29"}, // the day the 1900 system counts
        {"yyyy/m/d", 61, "1900/3/1"},
        {"yyyy/m/d", 2958465, "9999/12/31"},
        {"yyyy/m/d", 2958466, "2958466"}, // beyond the last day: the number
        {"yyyy/m/d", -1, "-1"},
    };
    for (const auto &c : cases) {
        const std::optional<DateFormat> f = DateFormat::parse(QString::fromUtf8(c.code));
        // Has to be an ASSERT, as the next line dereferences the optional.
        ASSERT_TRUE(f.has_value()) << c.code;
        EXPECT_EQ(f->format(c.serial, false), QString::fromUtf8(c.text)) << c.code << " " << c.serial;
    }
    EXPECT_EQ(DateFormat::parse(u"yyyy/m/d")->format(0, true), QStringLiteral("1904/1/1"));
    // The flag selects the 1904 system, which starts 1462 days later: 45366 - 1462 = 43904 is the
    // same 15 March 2024.
    EXPECT_EQ(DateFormat::parse(u"yyyy/m/d")->format(45366 - 1462, true), QStringLiteral("2024/3/15"));
}

// Letters such as d or h make a date only outside quotes, escapes and brackets, so the codes here
// carry them as literals, colours or parts of "General".
TEST(DateFormat, NumberFormatsAreNoDates)
{
    for (const char16_t *code : {u"General", u"0.00", u"#,##0", u"0%", u"0.00E+00", u"\"d\"0.00", u"[Red]-0.00",
                                 u"\\h0", u"¥#,##0.00;[Red]¥-#,##0.00", u"@", u""})
        EXPECT_FALSE(DateFormat::parse(code).has_value()) << QString::fromUtf16(code).toStdString();
}

TEST(DateFormat, BuiltInDateFormatsOfASimplifiedChineseSystem)
{
    const struct
    {
        int id;
        const char *text;
    } cases[] = {{14, "2024/3/15"},
                 {22, "2024/3/15 14:30"},
                 {31, "2024年3月15日"},
                 {57, "2024年3月"},
                 {58, "3月15日"},
                 {21, "14:30:05"},
                 {33, "14时30分05秒"}};
    for (const auto &c : cases)
        EXPECT_EQ(DateFormat::parse(DateFormat::builtinCode(c.id))->format(45366.604224537, false),
                  QString::fromUtf8(c.text))
            << c.id;
    // An empty code means "no date format": parse() refuses u"" in the test above.
    for (const int id : {0, 1, 2, 4, 9, 10, 11, 12, 37, 49, 164})
        EXPECT_TRUE(DateFormat::builtinCode(id).isEmpty()) << id;
}
