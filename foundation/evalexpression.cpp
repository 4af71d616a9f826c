/*
 * Evaluates an arithmetic text in one pass from left to right, without recursion. Evaluator keeps
 * numbers on one stack and pending operators on another, and a flag says whether an operand or an
 * operator is due next. Operators are applied once a weaker or equal one, a ")" or the end of the
 * text shows that their right operand is complete. Unreadable text yields no value, which
 * EvalExpression turns into 0.
 */
#include "foundation/evalexpression.h"

#include "foundation/numberscan.h"

#include <cmath>
#include <optional>
#include <vector>

namespace qv {

namespace {

// Operator-precedence evaluation with growing stacks. A sign before an operand is kept as a
// pending negation on the operator stack and applied as soon as its operand is complete, so it
// binds tighter than any binary operator.
class Evaluator
{
public:
    // Only a view is kept, so the text must outlive the evaluator.
    explicit Evaluator(QStringView text) : m_text(text) {}

    std::optional<double> run()
    {
        const qsizetype n = m_text.size();
        qsizetype i = 0;
        bool expectOperand = true;
        while (i < n) {
            const QChar c = m_text.at(i);
            if (isBlank(c)) {
                ++i;
            } else if (expectOperand) {
                if (c == QLatin1Char('-') || c == QLatin1Char('+')) {
                    if (c == QLatin1Char('-'))
                        m_ops.push_back(Negate);
                    ++i;
                } else if (c == QLatin1Char('(')) {
                    m_ops.push_back(Open);
                    ++i;
                } else if (isOperator(c)) {
                    return std::nullopt; // ")", "*" or "/" where an operand is due
                } else {
                    // The scan takes in an exponent's sign, so "1E-05" is not split at the "-".
                    // The current character is no operator, so skipping to the next one always
                    // moves forward, even when no number is found.
                    const detail::ScannedNumber number = detail::scanNumber(m_text, i, false);
                    i = skipToOperator(number.end);
                    pushOperand(number.value);
                    expectOperand = false;
                }
            } else if (c == QLatin1Char('(')) {
                return std::nullopt;
            } else if (c == QLatin1Char(')')) {
                if (!reduceUntilOpen())
                    return std::nullopt;
                // The bracket's value is now a complete operand, so signs waiting before the "("
                // apply to it: "-(2+3)" gives -5.
                applyNegations();
                i = skipToOperator(i + 1);
            } else {
                // skipToOperator ran after the last operand and brackets are handled above, so
                // only "+", "-", "*" or "/" can arrive here; that is why binary may treat its
                // default case as division.
                const Op op = binary(c);
                // Reducing operators of equal precedence too makes them group to the left: "8-3-2"
                // becomes 5-2, which is 3, not 8-1.
                reduceWhile(precedence(op));
                m_ops.push_back(op);
                expectOperand = true;
                ++i;
            }
        }
        if (expectOperand)
            return std::nullopt; // empty text, or an operator with nothing after it
        reduceWhile(0);
        // reduceWhile stops at an "(", so one without its ")" is still on the stack here.
        if (!m_ops.empty() || m_values.size() != 1)
            return std::nullopt; // an unclosed "("
        const double result = m_values.back();
        return std::isfinite(result) ? std::optional<double>(result) : std::nullopt;
    }

private:
    enum Op : char { Add, Sub, Mul, Div, Open, Negate };

    static bool isBlank(QChar c)
    {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
    }
    static bool isOperator(QChar c)
    {
        switch (c.unicode()) {
        case '+': case '-': case '*': case '/': case '(': case ')': return true;
        default: return false;
        }
    }
    static Op binary(QChar c)
    {
        switch (c.unicode()) {
        case '+': return Add;
        case '-': return Sub;
        case '*': return Mul;
        default: return Div;
        }
    }
    static int precedence(Op op) { return op == Add || op == Sub ? 1 : op == Mul || op == Div ? 2 : 0; }

    qsizetype skipToOperator(qsizetype from) const
    {
        while (from < m_text.size() && !isOperator(m_text.at(from)))
            ++from;
        return from;
    }

    void pushOperand(double value)
    {
        m_values.push_back(value);
        applyNegations();
    }

    // Removes every sign directly on top of the stack, so "--5" is 5. In "3*-2" the "*" lies below
    // the sign and stays pending until -2 is complete.
    void applyNegations()
    {
        while (!m_ops.empty() && m_ops.back() == Negate) {
            m_values.back() = -m_values.back();
            m_ops.pop_back();
        }
    }

    // Applies pending binary operators of at least the given precedence, stopping at "(".
    void reduceWhile(int minPrecedence)
    {
        while (!m_ops.empty() && m_ops.back() != Open && m_ops.back() != Negate && precedence(m_ops.back()) >= minPrecedence) {
            const Op op = m_ops.back();
            m_ops.pop_back();
            // The right operand was pushed last; the left one is then overwritten with the result.
            const double b = m_values.back();
            m_values.pop_back();
            double &a = m_values.back();
            switch (op) {
            case Add: a += b; break;
            case Sub: a -= b; break;
            case Mul: a *= b; break;
            // A zero divisor counts as 1, so "6/0" gives 6.
            default: a /= (b == 0 ? 1.0 : b); break;
            }
        }
    }

    bool reduceUntilOpen()
    {
        reduceWhile(0);
        // Nothing left on the stack means this ")" has no "(" to match.
        if (m_ops.empty())
            return false;
        m_ops.pop_back();
        return true;
    }

    QStringView m_text;
    std::vector<Op> m_ops;
    std::vector<double> m_values;
};

} // namespace

std::optional<double> TryEvalExpression(const QString &p_Expr)
{
    // The first "#" is the end mark; what follows it is never read.
    const qsizetype end = p_Expr.indexOf(QLatin1Char('#'));
    // The view points into p_Expr, which outlives this temporary evaluator. "2+3#4" is evaluated
    // as "2+3".
    return Evaluator(QStringView(p_Expr).left(end < 0 ? p_Expr.size() : end)).run();
}

double EvalExpression(const QString &p_Expr)
{
    return TryEvalExpression(p_Expr).value_or(0);
}

} // namespace qv
