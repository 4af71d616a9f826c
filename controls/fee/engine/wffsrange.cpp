/*
 * Turns the "..." shorthand of a formula into plain references and searches the references between
 * rows for loops. ExpandWffsRangeChecked has readRange work out the key prefix and the two end
 * numbers around each "...", then splices in the keys that lie between. CheckWffsLoop is a
 * depth-first search with its own stack instead of recursion; it writes out a row's ranges before
 * collecting its references, so a loop through a row in the middle of a range is found too.
 */
#include "wffsrange.h"

#include "foundation/numbers.h"
#include "wffstext.h"

#include <QHash>
#include <QSet>
#include <QVector>
#include <cmath>
#include <stdexcept>

namespace qv::fee {

namespace {

bool isRangeStop(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(']') || IsOperator(c);
}

struct Range
{
    QString prefix;
    double first = 0;
    double last = 0;
};

// Reads the range whose "..." begins at dots; false when the range rule does not cover it.
bool readRange(const QString &t, qsizetype dots, Range &range)
{
    // In "[1]+...+[5]" dots is 4: stepping left over "+", "]" and "1" stops at the "[" at 0, so
    // first becomes 1.
    qsizetype b = dots - 1;
    while (b >= 0 && isRangeStop(t[b]))
        --b;
    if (b < 0)
        return false; // a start number with nothing before it, such as 1+...+5
    range.first = qv::Val(t.mid(b + 1));

    // The prefix begins at the key's own "[", or for a bare key just after the nearest operator:
    // "B*A1+...+A5" gives "A".
    qsizetype k = b;
    while (k >= 0 && !IsOperator(t[k]) && t[k] != QLatin1Char('['))
        --k;
    if (k < 0)
        range.prefix = t.left(b + 1);
    else if (t[k] == QLatin1Char('['))
        range.prefix = t.mid(k, b - k + 1);
    else
        range.prefix = t.mid(k + 1, b - k);

    const qsizetype n = t.size();
    // Jumps over the three dots and the operator after them to the end operand; walking back from
    // its end then isolates its number.
    qsizetype f = dots + 4;
    while (f < n && !IsOperator(t[f]) && t[f] != QLatin1Char(']'))
        ++f;
    if (f >= n)
        f = n - 1;
    qsizetype g = f;
    while (g >= 0 && isRangeStop(t[g]))
        --g;
    range.last = qv::Val(t.mid(g + 1));
    // At least one key must lie between the ends: 1 to 3 leaves row 2 to write out, 1 to 2 leaves
    // nothing.
    return range.first >= 1 && range.last >= range.first + 2;
}

} // namespace

ExpandedWffs ExpandWffsRangeChecked(const QString &p_Text, int p_MaxRows)
{
    const QLatin1String dotsText("...");
    ExpandedWffs result{p_Text, RangeStatus::Expanded};
    QString &t = result.text;
    // Searching on after the written-out part keeps text that a range generated from being read
    // as a range again, so every input ends.
    qsizetype from = 0;
    for (;;) {
        const qsizetype dots = t.indexOf(dotsText, from);
        if (dots < 0)
            return result;
        Range range;
        if (!readRange(t, dots, range)) {
            result.status = RangeStatus::NotARange;
            return result;
        }
        // Both ends count, so 1 to 5 is 5 rows. Testing in double, before text is built, keeps a
        // huge end number from overflowing or filling memory.
        if (range.last - range.first + 1 > double(p_MaxRows)) {
            result.status = RangeStatus::TooManyRows;
            return result;
        }
        const QChar joiner = t[dots - 1];
        const QString close = range.prefix.startsWith(QLatin1Char('[')) ? QStringLiteral("]") : QString();
        QString head = t.left(dots);
        // For [1] to [5] this adds "[2]+[3]+[4]"; both ends and the operators next to the dots are
        // already in the text.
        for (double k = range.first + 1; k <= range.last - 1; k += 1) {
            if (k > range.first + 1)
                head += joiner;
            // Row numbers are whole in practice; their text is then the plain integer.
            const QString number = k == std::floor(k) && qAbs(k) < 1e15 ? QString::number(qint64(k)) : qv::NumberText(k);
            head += range.prefix + number + close;
        }
        from = head.size();
        t = head + t.mid(dots + 3);
    }
}

QString ExpandWffsRange(const QString &p_Text, int p_MaxRows)
{
    return ExpandWffsRangeChecked(p_Text, p_MaxRows).text;
}

namespace {

bool hasArithmetic(const QString &wffs)
{
    for (QChar c : wffs)
        if (c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*') || c == QLatin1Char('/'))
            return true;
    return false;
}

} // namespace

bool CheckWffsLoop(int p_Count, const QStringList &p_Keys, const QStringList &p_Wffs, int p_Row,
                   const QString &p_Key)
{
    const int count = int(qMin<qsizetype>(p_Count, qMin(p_Keys.size(), p_Wffs.size())));
    if (p_Row < 1 || p_Row > count)
        throw std::out_of_range("CheckWffsLoop: row " + std::to_string(p_Row) + " is not among "
                                + std::to_string(count) + " rows");

    QHash<QString, int> firstRow;
    // Going from the last row up lets the lowest row win when a key occurs twice.
    for (int r = count; r >= 1; --r)
        firstRow.insert(p_Keys[r - 1], r);

    // The keys of the rows on the current chain of references; meeting one again is a loop.
    QSet<QString> chain;
    if (!p_Key.isEmpty())
        chain.insert(p_Key);
    QVector<bool> loopFree(count + 1, false);

    struct Frame
    {
        int row;
        QStringList references;
        qsizetype next = 0;
    };
    auto open = [&](int row) {
        const QString wffs = p_Wffs[row - 1];
        const QString text = wffs.contains(QLatin1String("...")) ? ExpandWffsRange(wffs, count) : wffs;
        chain.insert(p_Keys[row - 1]);
        return Frame{row, ReferenceOperands(text), 0};
    };

    QVector<Frame> stack;
    stack.append(open(p_Row));
    while (!stack.isEmpty()) {
        Frame &top = stack.last();
        if (top.next == top.references.size()) {
            // All references below this row were followed without a loop, so a row shared by
            // several formulas is opened only once.
            loopFree[top.row] = true;
            chain.remove(p_Keys[top.row - 1]);
            stack.removeLast();
            continue;
        }
        // The key is copied because the append below may move the frames; top must not be used
        // after it.
        const QString key = top.references[top.next++];
        if (chain.contains(key))
            return false;
        const auto found = firstRow.constFind(key);
        if (found == firstRow.cend())
            continue;
        const int j = found.value();
        // A formula without + - * /, such as a lone "[A]", is not followed any further.
        if (!loopFree[j] && hasArithmetic(p_Wffs[j - 1]))
            stack.append(open(j));
    }
    return true;
}

} // namespace qv::fee
