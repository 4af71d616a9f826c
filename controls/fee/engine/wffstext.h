#pragma once
// Text operations on fee formulas: the operator test, the tokenizer and the first-occurrence
// replacement. They read and build text only; no evaluation, no database.
#include <QList>
#include <QString>
#include <QStringList>

namespace qv::fee {

// True exactly for "+", "-", "*", "/", "(" and ")". Never fails.
bool IsOperator(const QString &p_Char);
bool IsOperator(QChar p_Char);

// Where one operand of a formula lies: the span left after one leading "(" or "（" and one
// trailing ")" or "）" were taken off. Empty operands have length 0.
struct WffsOperand
{
    qsizetype start = 0;
    qsizetype length = 0;
};

// The operands of p_Text in order, one per real operator plus one final entry. An operator
// inside "[" ... "]" is part of the key; the sign of an exponent ("1E-05") is part of its number.
// Never fails.
QList<WffsOperand> SplitWffsOperands(const QString &p_Text);

// The operand texts of SplitWffsOperands, brackets of keys kept ("[A]"). Never fails.
QStringList SplitWffs(const QString &p_Text);

// One enclosing "[" "]" pair taken off when both are present. Never fails.
QString StripKeyBrackets(const QString &p_Operand);

// True when an operand stands for a row: it is not empty and does not read as a positive
// number (so "2" is a number and "[2]", "A", "0" are references). Never fails.
bool IsReferenceOperand(const QString &p_Operand);

// The keys that the reference operands of p_Text name, in order, each without its "[" "]".
// Never fails.
QStringList ReferenceOperands(const QString &p_Text);

// p_Text with the first occurrence of p_Find replaced by p_With; a replacement beginning with
// "-" that lands right after an operator is written "(0" p_With ")". p_Text comes back
// unchanged when p_Find is "", equal to p_With, or absent. Never fails.
QString ReplaceRef(const QString &p_Text, const QString &p_Find, const QString &p_With);

} // namespace qv::fee
