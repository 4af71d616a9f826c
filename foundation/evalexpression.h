#pragma once
// The value of an arithmetic text of numbers, "+", "-", "*", "/" and round brackets, as the
// formulas of prices and fees reach it once their keys are replaced by numbers.
#include <QString>

#include <optional>

namespace qv {

// Usual precedence ("*" and "/" before "+" and "-", left to right, brackets first). A sign may
// stand before any number or bracket ("-5+2", "3*-2", "(-2)"); numbers are read as Val reads
// them, exponents included ("1E-05"); text after a number or ")" up to the next operator is
// ignored ("2a+1" is 3) and an operand without a number reads 0 ("a+1" is 1). A "#" ends the
// expression. A divisor of exactly 0 counts as 1. Works in time linear in the text, at any
// nesting depth.
// Never fails: unbalanced brackets, a missing operand, an operator or "(" where none may
// stand, an empty text, or a result beyond the double range give 0.
double EvalExpression(const QString &p_Expr);

// The same value, or none for the texts EvalExpression reads as 0 because it cannot read them:
// an empty text, unbalanced brackets, a missing operand, an operator or "(" where none may
// stand, a result beyond the double range. Never fails.
std::optional<double> TryEvalExpression(const QString &p_Expr);

} // namespace qv
