// Tokenizer, operator test and first-occurrence replacement of fee formulas.
#include "wffstext.h"

#include <gtest/gtest.h>

using namespace qv::fee;

namespace {

QString joined(const QStringList &tokens) { return tokens.join(QLatin1Char('|')); }

struct SplitCase
{
    const char *formula;
    const char *tokens; // joined with "|"
};

const SplitCase kSplitCases[] = {
    {"[A]+[B]", "[A]|[B]"},
    // A leading "(" and a ")" before an operator or at the end yield empty operands.
    {"([A]+[B])*0.05", "|[A]|[B]||0.05"},
    {"10)", "10|"},
    {"", ""},
    // Operators inside a key belong to it.
    {"[F+1]*2", "[F+1]|2"},
    {"[a(b)]-[c/d]", "[a(b)]|[c/d]"},
    // Full-width brackets are taken off the ends of an operand, one on each side.
    {"（A）+B", "A|B"},
    {"（（A+B）", "（A|B"},
    // The sign of an exponent is part of the number; a key before "-" is not a mantissa.
    {"1E-05+2", "1E-05|2"},
    {"(2.5e+3)*[A]", "|2.5e+3||[A]"},
    {"A-05", "A|05"},
    {"1E-A", "1E|A"},
    {"<N>*$RGF_SC$", "<N>|$RGF_SC$"},
};

} // namespace

TEST(WffsText, shouldSplitFormulasIntoOperandsAsTheEvaluatorReadsThem)
{
    for (const SplitCase &c : kSplitCases) {
        // Given a formula, when it is split, then its operands come out in order.
        EXPECT_EQ(joined(SplitWffs(QString::fromUtf8(c.formula))), QString::fromUtf8(c.tokens))
            << c.formula;
    }
}

TEST(WffsText, shouldYieldOneOperandMoreThanRealOperators)
{
    // Given formulas with operators inside and outside keys, the operand count is the count of
    // real operators plus one.
    EXPECT_EQ(SplitWffs(QStringLiteral("[a-b]+c*(d)")).size(), 5);
    EXPECT_EQ(SplitWffs(QStringLiteral("abc")).size(), 1);
}

TEST(WffsText, shouldTellOperatorsExactly)
{
    for (const char *op : {"+", "-", "*", "/", "(", ")"})
        EXPECT_TRUE(IsOperator(QString::fromLatin1(op))) << op;
    for (const char *other : {"", "[", "]", "#", "%", "（", "++", "a"})
        EXPECT_FALSE(IsOperator(QString::fromUtf8(other))) << other;
}

TEST(WffsText, shouldTellReferencesFromNumbers)
{
    // Positive numbers are numbers; a bracketed number, a key, "0" and the empty operand are not.
    EXPECT_FALSE(IsReferenceOperand(QStringLiteral("2")));
    EXPECT_FALSE(IsReferenceOperand(QStringLiteral("5abc")));
    EXPECT_FALSE(IsReferenceOperand(QString()));
    EXPECT_TRUE(IsReferenceOperand(QStringLiteral("[2]")));
    EXPECT_TRUE(IsReferenceOperand(QStringLiteral("A")));
    EXPECT_TRUE(IsReferenceOperand(QStringLiteral("0")));
    EXPECT_EQ(ReferenceOperands(QStringLiteral("[2]+A*3-[B]")), (QStringList{"2", "A", "B"}));
}

TEST(WffsText, shouldReplaceOnlyTheFirstOccurrenceAndBracketNegativesAfterOperators)
{
    struct Case { const char *text, *find, *with, *expected; };
    const Case cases[] = {
        {"[A]+[B]", "[B]", "-5", "[A]+(0-5)"},
        {"[B]+1", "[B]", "-5", "-5+1"},    // at the start: no operator before it
        {"x[B]", "[B]", "-5", "x-5"},      // after an operand character
        {"AA+A", "A", "7", "7A+A"},
        {"[A]", "", "7", "[A]"},
        {"[A]", "[A]", "[A]", "[A]"},
        {"[A]", "[Z]", "7", "[A]"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReplaceRef(QString::fromUtf8(c.text), QString::fromUtf8(c.find), QString::fromUtf8(c.with)),
                  QString::fromUtf8(c.expected))
            << c.text << " / " << c.find;
}
