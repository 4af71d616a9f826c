/*
 * Cuts a formula into operands and tells which of them name rows. SplitWffsOperands does the
 * scanning and returns positions in the text, not copies; SplitWffs and ReferenceOperands build
 * their lists from those positions, so they agree on where an operand begins and ends. An operator
 * splits the text unless it stands inside a bracketed key or is the sign of an exponent.
 * ReplaceRef works apart from the tokenizer, by plain text search.
 */
#include "wffstext.h"

#include "foundation/numbers.h"

#include <QVector>

namespace qv::fee {

namespace {

const QChar kFullOpen(0xFF08);  // （
const QChar kFullClose(0xFF09); // ）

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The segment [from, to) ends in the mantissa of an exponent form such as "1.5E" or "（2e"
// (Val reads "D" as an exponent mark too).
bool endsInMantissa(const QString &text, qsizetype from, qsizetype to)
{
    // The shortest mantissa with its mark has two characters, such as "2E".
    if (to - from < 2)
        return false;
    const QChar mark = text[to - 1].toUpper();
    if (mark != QLatin1Char('E') && mark != QLatin1Char('D'))
        return false;
    qsizetype i = from;
    if (text[i] == kFullOpen)
        ++i;
    while (i < to - 1 && text[i] == QLatin1Char(' '))
        ++i;
    int digits = 0;
    bool point = false;
    for (; i < to - 1; ++i) {
        if (isDigit(text[i]))
            ++digits;
        else if (text[i] == QLatin1Char('.') && !point)
            point = true;
        else
            return false;
    }
    // "1.5E" has two digits and passes; ".E" has none, and "AE" already failed at "A", so a minus
    // after either still splits.
    return digits > 0;
}

} // namespace

bool IsOperator(QChar c)
{
    switch (c.unicode()) {
    // The full-width brackets are not operators: they do not split a formula and stay attached to
    // their operand until take removes them.
    case '+': case '-': case '*': case '/': case '(': case ')':
        return true;
    default:
        return false;
    }
}

bool IsOperator(const QString &p_Char)
{
    return p_Char.size() == 1 && IsOperator(p_Char.at(0));
}

QList<WffsOperand> SplitWffsOperands(const QString &p_Text)
{
    const qsizetype n = p_Text.size();
    // Nearest bracket after and before each position, so the inside-key test is linear overall.
    QVector<QChar> nextBracket(n + 1, QChar());
    QVector<QChar> prevBracket(n + 1, QChar());
    for (qsizetype i = n - 1; i >= 0; --i) {
        const QChar c = p_Text[i];
        nextBracket[i] = (c == QLatin1Char('[') || c == QLatin1Char(']')) ? c : nextBracket[i + 1];
    }
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = p_Text[i];
        const QChar before = i > 0 ? prevBracket[i] : QChar();
        prevBracket[i + 1] = (c == QLatin1Char('[') || c == QLatin1Char(']')) ? c : before;
    }
    // prevBracket[i] is the nearest bracket strictly before i; nextBracket[i + 1] strictly after.

    QList<WffsOperand> operands;
    auto take = [&](qsizetype from, qsizetype to) {
        // "（A+B）" is cut at "+" into "（A" and "B）", which become "A" and "B" here. The from < to
        // tests keep a lone bracket from giving a negative length.
        if (from < to && (p_Text[from] == QLatin1Char('(') || p_Text[from] == kFullOpen))
            ++from;
        if (from < to && (p_Text[to - 1] == QLatin1Char(')') || p_Text[to - 1] == kFullClose))
            --to;
        operands.append({from, to - from});
    };

    qsizetype segment = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = p_Text[i];
        if (!IsOperator(c))
            continue;
        // In "[A-1]+2" the "-" has "[" before it and "]" after it and stays in the key; the "+"
        // has no bracket after it and splits, giving "[A-1]" and "2".
        if (nextBracket[i + 1] == QLatin1Char(']') && prevBracket[i] == QLatin1Char('['))
            continue; // inside a key
        if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i + 1 < n && isDigit(p_Text[i + 1])
            && endsInMantissa(p_Text, segment, i))
            continue; // the sign of an exponent
        take(segment, i);
        segment = i + 1;
    }
    take(segment, n);
    return operands;
}

QStringList SplitWffs(const QString &p_Text)
{
    QStringList tokens;
    const QList<WffsOperand> operands = SplitWffsOperands(p_Text);
    tokens.reserve(operands.size());
    for (const WffsOperand &o : operands)
        tokens.append(p_Text.mid(o.start, o.length));
    return tokens;
}

QString StripKeyBrackets(const QString &p_Operand)
{
    if (p_Operand.size() >= 2 && p_Operand.startsWith(QLatin1Char('['))
        && p_Operand.endsWith(QLatin1Char(']')))
        return p_Operand.mid(1, p_Operand.size() - 2);
    return p_Operand;
}

bool IsReferenceOperand(const QString &p_Operand)
{
    // Val reads a leading number, so a bare "2A" counts as the number 2, while "[2A]" starts with
    // a bracket, reads as 0 and is a reference.
    return !p_Operand.isEmpty() && !(qv::Val(p_Operand) > 0);
}

QStringList ReferenceOperands(const QString &p_Text)
{
    QStringList keys;
    for (const WffsOperand &o : SplitWffsOperands(p_Text)) {
        const QString operand = p_Text.mid(o.start, o.length);
        if (IsReferenceOperand(operand))
            keys.append(StripKeyBrackets(operand));
    }
    return keys;
}

QString ReplaceRef(const QString &p_Text, const QString &p_Find, const QString &p_With)
{
    if (p_Find.isEmpty() || p_Find == p_With)
        return p_Text;
    const qsizetype at = p_Text.indexOf(p_Find);
    if (at < 0)
        return p_Text;
    QString with = p_With;
    // Putting "-3" for "[A]" in "5-[A]" gives "5-(0-3)"; a bare "5--3" would hold an empty operand
    // between the two signs. At the start of the text no wrapping is needed.
    if (p_With.startsWith(QLatin1Char('-')) && at > 0 && IsOperator(p_Text[at - 1]))
        with = QLatin1String("(0") + p_With + QLatin1Char(')');
    return p_Text.left(at) + with + p_Text.mid(at + p_Find.size());
}

} // namespace qv::fee
