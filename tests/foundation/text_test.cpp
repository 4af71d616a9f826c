/*
 * Checks the list-field, replacement and file-size functions against tables of inputs and expected
 * results. Each table loop streams its input into the failure message, so a failing row can be
 * recognised without a debugger. Reading and counting fields are tested apart but must follow one
 * set of splitting rules, so a change to either has to satisfy both tables.
 */
#include "foundation/text.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// The tables hold Chinese text as UTF-8 bytes, so they need decoding as such.
QString u(const char *s) { return QString::fromUtf8(s); }

} // namespace

// Indexes start at 1, and one outside the list gives an empty string. Quotes stay in the field and
// hide separators between them, but an unclosed quote is plain text: "a|'b|c" splits into a, 'b
// and c.
TEST(StrItemTest, shouldReadFieldsByTheQuotedListRules)
{
    const struct
    {
        const char *text;
        int index;
        const char *field;
    } cases[] = {
        {"a|b|c", 2, "b"},     {"a|b|c", 4, ""},      {"a|b|c", 0, ""},       {"a|b|c", -1, ""},
        {"a|b|", 2, "b"},      {"a|b||", 3, ""},      {"'x|y'|z", 1, "'x|y'"}, {"'x|y'|z", 2, "z"},
        {"a|'b|c", 3, "c"},    {"a|'b|c", 2, "'b"},   {"|", 1, ""},           {"", 1, ""},
        {"单价|数量|合价", 3, "合价"}, {"a'b'c|d", 1, "a'b'c"}, {"''|x", 2, "x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetStrItem(u(c.text), QLatin1Char('|'), c.index), u(c.field)) << c.text << " @" << c.index;
}

TEST(StrItemTest, shouldCountFieldsByTheSameRules)
{
    // A trailing separator ends the last field and opens no new one, so "a|b|" has 2 fields. In
    // "'''|'" the first two quotes pair up and the next pair encloses the separator, leaving 1
    // field.
    const struct
    {
        const char *text;
        int count;
    } cases[] = {
        {"a|b", 2}, {"a|b|", 2}, {"a|b||", 3}, {"'x|y'|z", 2}, {"a|'b|c", 3}, {"", 0}, {"|", 1}, {"x", 1},
        {"'''|'", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetStrItemCount(u(c.text), QLatin1Char('|')), c.count) << c.text;
    // A quote never separates, not even the one supplied after a last field.
    EXPECT_EQ(GetStrItemCount(QStringLiteral("a'b"), QLatin1Char('\'')), 0);
    EXPECT_EQ(GetStrItem(QStringLiteral("a'b"), QLatin1Char('\''), 1), QString());
}

// The list is longer than a signed 16-bit counter can hold.
TEST(StrItemTest, shouldCountAndReadBeyond32767Fields)
{
    // Given a list of 40000 fields
    QString text;
    for (int i = 1; i <= 40000; ++i)
        text += QString::number(i) + QLatin1Char(';');

    // Then all are counted and the last is readable
    EXPECT_EQ(GetStrItemCount(text, QLatin1Char(';')), 40000);
    EXPECT_EQ(GetStrItem(text, QLatin1Char(';'), 40000), QStringLiteral("40000"));
}

TEST(ReplaceStrTest, shouldReplaceEveryOccurrenceAndTerminateOnAnyInput)
{
    // "aabb" loses its inner "ab", and the "ab" this leaves goes too. With "bbaa" for "ab", "aab"
    // becomes "abbaa", then "bbaabaa"; the "ab" still in it comes from two replacements and stays.
    const struct
    {
        const char *text;
        const char *find;
        const char *replace;
        const char *result;
    } cases[] = {
        {"[A]*[B]+[A]", "[A]", "12.5", "12.5*[B]+12.5"},
        {"aabb", "ab", "", ""},      // the occurrence formed by a replacement is replaced too
        {"xx", "x", "xy", "xyx"},    // the replacement contains the key: first occurrence only
        {"abc", "", "z", "abc"},
        {"abc", "b", "b", "abc"},
        {"abc", "B", "z", "abc"},    // letter case counts
        {"aaa", "aa", "a", "a"},
        {"aab", "ab", "ba", "baa"},
        // Replacements that would cascade without end: text made by replacements alone stays.
        {"aab", "ab", "bbaa", "bbaabaa"},
        {"a", "a", "b", "b"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReplaceStr(u(c.text), u(c.find), u(c.replace)), u(c.result))
            << c.text << " / " << c.find << " -> " << c.replace;
}

TEST(FormatFileSizeTest, shouldShowSizesWithTheirUnit)
{
    // Kilobytes are cut down (1048575 gives 1023k), while megabytes round to one decimal (1310720
    // is 1.25M, shown as 1.3M). Gigabytes start at half a gigabyte.
    const struct
    {
        int bytes;
        const char *text;
    } cases[] = {
        {0, "0b"},           {1023, "1023b"},      {1024, "1k"},           {1048575, "1023k"},
        {1048576, "1M"},     {1572864, "1.5M"},    {1310720, "1.3M"},      {536870911, "512M"},
        {536870912, "0.5G"}, {1073741824, "1G"},   {2147483647, "2G"},     {10485760, "10M"},
        {-5, "-5b"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatFileSize(c.bytes), u(c.text)) << c.bytes;
}
