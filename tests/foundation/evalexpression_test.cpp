/*
 * Runs tables of formula texts against their expected values and names the failing text.
 * EvalExpression returns a plain double, so a failure and a true zero look alike there;
 * TryEvalExpression returns an empty optional for a failure, and the malformed-text test compares
 * both forms. The last test builds its formulas in loops, to reach lengths and depths a table
 * could not hold.
 */
#include "foundation/evalexpression.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

struct EvalCase
{
    const char *expr;
    double value;
};

void expectValues(std::initializer_list<EvalCase> cases)
{
    for (const EvalCase &c : cases)
        EXPECT_DOUBLE_EQ(EvalExpression(QString::fromUtf8(c.expr)), c.value) << c.expr;
}

} // namespace

TEST(EvalExpressionTest, shouldEvaluateWithTheUsualPrecedence)
{
    expectValues({{"2+3*4", 14}, {"(2+3)*4", 20}, {"10-4-3", 3}, {"8/4/2", 1}, {"1.5*2", 3},
                  {" 1 +  2 * 3 ", 7}, {"((1))", 1}, {"2*(3+(4-1))/3", 4}, {"100*0.05+3", 8}});
}

TEST(EvalExpressionTest, shouldKeepTheEdgeCasesCallersMeet)
{
    // Division by zero keeps the left operand, so 7/0 is 7. Letters drop out (2a+1 is 2+1), and so
    // do blanks, which joins digits: "1 2+3" is 12+3. A # ends the text, so "(4#5)" is left with
    // an open bracket and gives 0.
    expectValues({{"-5+2", -3}, {"-(2+3)", -5}, {"3*(0-2)", -6}, {"7/0", 7}, {"0/0", 0},
                  {"(1+2", 0}, {"1+2)", 0}, {"", 0}, {"4#5", 4}, {"2a+1", 3}, {"a+1", 1},
                  {"(4#5)", 0}, {"1 2+3", 15}});
}

TEST(EvalExpressionTest, shouldGiveSignedOperandsTheirTrueValues)
{
    // In "2E+(1)" no digit follows the sign, so E is no exponent but a dropped letter, leaving
    // 2+(1).
    expectValues({{"(-2)", -2}, {"3*-2", -6}, {"2--3", 5}, {"2-+3", -1}, {"-2*-3", 6}, {"8/-2/2", -2},
                  {"3*-(1+1)", -6}, {" -5", -5}, {"2* -3", -6}, {"--2", 2}, {"1E-05", 0.00001},
                  {"1E-05*2", 0.00002}, {"2.5E+2+1", 251}, {"1e5", 100000}, {"(0-1E-05)", -0.00001},
                  {"2E+(1)", 3}});
}

TEST(EvalExpressionTest, shouldGiveZeroForMalformedTextOrOverflowAndTellItApart)
{
    // The overflow is infinite, and subtracting two of them gives NaN; both must come out as 0.
    expectValues({{"2+", 0}, {"*3", 0}, {"2+*3", 0}, {"()", 0}, {"2(3)", 0}, {"-", 0}, {"  ", 0},
                  {"1E308*10", 0}, {"1E308*10-1E308*10", 0}, {"(1+2)元", 3}, {"#", 0}});
    for (const char *broken : {"2+", "*3", "()", "(1+2", "1+2)", "", "  ", "#", "1E308*10"})
        EXPECT_EQ(TryEvalExpression(QString::fromUtf8(broken)), std::nullopt) << broken;
    for (const EvalCase &c : {EvalCase{"0", 0}, EvalCase{"a+1", 1}, EvalCase{"7/0", 7}, EvalCase{"4*0.25", 1}})
        EXPECT_EQ(TryEvalExpression(QString::fromUtf8(c.expr)), std::optional<double>(c.value)) << c.expr;
}

TEST(EvalExpressionTest, shouldEvaluateLongAndDeeplyNestedFormulas)
{
    // Given 100000 terms and brackets nested 100000 deep
    QString sum;
    for (int i = 0; i < 100000; ++i)
        sum += QStringLiteral("1+");
    sum += QLatin1Char('1');
    const QString nested = QString(100000, QLatin1Char('(')) + QStringLiteral("2*3") + QString(100000, QLatin1Char(')'));
    QString mixed;
    for (int i = 0; i < 30; ++i)
        mixed += QStringLiteral("1+2*(");
    mixed += QLatin1Char('1') + QString(30, QLatin1Char(')'));

    // Then each gives its value
    EXPECT_DOUBLE_EQ(EvalExpression(sum), 100001);
    EXPECT_DOUBLE_EQ(EvalExpression(nested), 6);
    // The innermost 1 becomes 1+2*1 = 3, then 7, then 15: n levels give 2^(n+1)-1.
    EXPECT_DOUBLE_EQ(EvalExpression(mixed), (std::pow(2.0, 31) - 1)) << "1+2*(1+2*(...)) with 30 levels";
}
