// The formula text the panel reads and rewrites: fee keys, the first parameter, the rate text
// and the rewriting by a rate choice.
#include "formulatext.h"

#include <gtest/gtest.h>

using namespace qv::calcmode;

TEST(FormulaText, shouldCutListItemsAtTheirFirstDash)
{
    EXPECT_EQ(FeeKeyOfItem(QStringLiteral("$JAF$-建安费")), QStringLiteral("$JAF$"));
    EXPECT_EQ(FeeKeyOfItem(QStringLiteral("$A-B$-名称")), QStringLiteral("$A")) << "a key with a dash is cut";
    EXPECT_EQ(FeeKeyOfItem(QStringLiteral("@JL")), QStringLiteral("@JL"));
    // Nothing before the dash means an empty rate, the choice with which ApplyRateChoice clears
    // one.
    EXPECT_EQ(RateOfItem(QStringLiteral("-不计")), QString());
}

TEST(FormulaText, shouldTakeTheFirstParameterApart)
{
    EXPECT_EQ(FormulaParameter(QStringLiteral("$JAF$*{费率=3%}+{其他}")), QStringLiteral("{费率=3%}"));
    // Without a closing brace there is no parameter; a "}" before the first "{" is skipped, as the
    // next case shows.
    EXPECT_EQ(FormulaParameter(QStringLiteral("$JAF$*{费率")), QString());
    EXPECT_EQ(FormulaParameter(QStringLiteral("}{a}")), QStringLiteral("{a}"));
    const ParameterRef withValue = SplitParameter(QStringLiteral("{费率=3%}"));
    // The name keeps both braces although the "=3%" between them is cut out, so it equals the name
    // of the bare parameter below.
    EXPECT_EQ(withValue.name, QStringLiteral("{费率}"));
    EXPECT_EQ(withValue.value, QStringLiteral("3%"));
    const ParameterRef bare = SplitParameter(QStringLiteral("{费率}"));
    EXPECT_EQ(bare.name, QStringLiteral("{费率}"));
    EXPECT_EQ(bare.value, QString());
}

TEST(FormulaText, shouldFindTheRateAfterTheNearestOperatorBeforeThePercentSign)
{
    // "*", "/" and "=" start a rate, "+" does not: "$A$+3%" gives nothing, and in "$A$*(1+3%" the
    // nearest start is the "*", so the text runs from the bracket to the "%".
    const struct
    {
        const char *formula;
        const char *rate;
    } cases[] = {{"$JAF$*3%", "3%"}, {"=2.5%", "2.5%"}, {"$A$+3%", ""}, {"$A$*(1+3%", "(1+3%"},
                 {"3%", ""},         {"%", ""},         {"$A$/4%*2", "4%"}, {"$A$", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(GetRateText(QString::fromUtf8(c.formula)), QString::fromUtf8(c.rate)) << c.formula;
}

TEST(FormulaText, shouldRewriteTheFormulaByARateChoice)
{
    // The first parameter in braces takes the rate; without one the rate text is replaced, and a
    // formula with neither comes back unchanged. An empty choice leaves "{费率=}" or a formula
    // ending in "*".
    const struct
    {
        const char *formula;
        const char *rate;
        const char *expected;
    } cases[] = {
        {"$JAF$*{费率}", "5%", "$JAF$*{费率=5%}"},
        {"$JAF$*{费率=3%}", "5%", "$JAF$*{费率=5%}"},
        {"$JAF$*{费率=3%}", "", "$JAF$*{费率=}"},
        {"{a}*{b}", "2%", "{a=2%}*{b}"},
        {"$JAF$*3%", "5%", "$JAF$*5%"},
        {"$JAF$*3%", "", "$JAF$*"},
        {"$A$+3%", "5%", "$A$+3%"},
        {"3%", "5%", "3%"},
        {"$JAF$*{费率", "5%", "$JAF$*{费率"}, // no closing brace: unchanged
    };
    for (const auto &c : cases)
        EXPECT_EQ(ApplyRateChoice(QString::fromUtf8(c.formula), QString::fromUtf8(c.rate)), QString::fromUtf8(c.expected))
            << c.formula;
}

TEST(FormulaText, shouldSelectTheFirstLongerItemBeginningWithTheValue)
{
    const QStringList items{QStringLiteral("3"), QStringLiteral("3%-一类"), QStringLiteral("30%-二类")};
    // Both longer items begin with "3", and the first of them wins.
    EXPECT_EQ(MatchingRateItem(items, QStringLiteral("3")), 1) << "an item equal to the value is not chosen";
    EXPECT_EQ(MatchingRateItem(items, QStringLiteral("30")), 2);
    EXPECT_EQ(MatchingRateItem(items, QStringLiteral("4")), -1);
    // Every text begins with the empty one, so an empty value has to be ruled out for nothing to
    // be selected.
    EXPECT_EQ(MatchingRateItem(items, QString()), -1);
}
