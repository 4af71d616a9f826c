/*
 * Prepares a fee list for evaluation by turning each formula into operands with their positions
 * and the rows they name. The constructor first maps keys to rows, then expands and splits each
 * formula, and last calls markLoops, which needs the finished operand lists as the edges of its
 * graph. A row with a fault ends with no operands, so nothing is followed from it. Values start as
 * not computed and are filled in later through setValue.
 */
#include "fycalcstate.h"

#include "foundation/numbers.h"
#include "wffsrange.h"
#include "wffstext.h"

#include <QHash>
#include <algorithm>

namespace qv::fee {

namespace {

// Where the rate factor that the rate step appended ("(" formula ")*" rate) begins: the "*" after
// the last ")" that is not the last character, when the formula begins with "("; -1 otherwise.
qsizetype rateFactorStart(const QString &formula)
{
    if (!formula.startsWith(QLatin1Char('(')) || formula.size() < 2)
        return -1;
    // Starting at the last but one character guarantees a character after the bracket. In
    // "(A+B)*0.0500" the bracket is at 4 and the result is 5.
    const qsizetype close = formula.lastIndexOf(QLatin1Char(')'), formula.size() - 2);
    if (close < 0 || close + 1 >= formula.size() || formula[close + 1] != QLatin1Char('*'))
        return -1;
    return close + 1;
}

// A whole operand that is a number, such as the "0" or "0.0500" of a rate factor.
bool plainNumber(const QString &text, double &value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && qIsFinite(value);
}

} // namespace

FYCalcState::FYCalcState(const QList<FYCalcRow> &p_Rows)
{
    const int n = int(p_Rows.size());
    m_plans.resize(n);
    QHash<QString, int> firstRow;
    // Going from the last row to the first lets insert overwrite, so a duplicate key ends at its
    // lowest row.
    for (int r = n; r >= 1; --r)
        firstRow.insert(p_Rows[r - 1].Key, r);

    for (int r = 1; r <= n; ++r) {
        const FYCalcRow &row = p_Rows[r - 1];
        Plan &p = m_plans[r - 1];
        p.formula = row.Wffs;
        if (p.formula.indexOf(QLatin1String("...")) >= 1) {
            const ExpandedWffs expanded = ExpandWffsRangeChecked(p.formula, n);
            p.formula = expanded.text;
            if (expanded.status == RangeStatus::TooManyRows) {
                p.fault = Fault::TooManyRows;
                continue;
            }
        }
        const qsizetype rateAt = rateFactorStart(p.formula);
        for (const WffsOperand &o : SplitWffsOperands(p.formula)) {
            Operand op{o.start, o.length, Operand::Kind::Empty, {}, 0};
            const QString text = p.formula.mid(o.start, o.length);
            double number = 0;
            if (text.isEmpty()) {
                op.kind = Operand::Kind::Empty;
            } else if (rateAt >= 0 && o.start > rateAt && plainNumber(text, number)) {
                // Behind the rate's "*" a number is taken as such before IsReferenceOperand is
                // asked, so a row whose Key is "0" cannot capture the factor.
                op.kind = Operand::Kind::Number;
                op.number = qv::NumberText(number);
            } else if (!IsReferenceOperand(text)) {
                const double v = qv::Val(text);
                op.kind = qIsFinite(v) ? Operand::Kind::Number : Operand::Kind::Zero;
                op.number = qIsFinite(v) ? qv::NumberText(v) : QString();
            } else {
                const QString key = StripKeyBrackets(text);
                // Compared before the lookup: if rows 1 and 3 both have the key "A", "[A]" in row
                // 3 is a self-reference, not a reference to row 1.
                if (key == row.Key) {
                    p.fault = Fault::SelfReference;
                    break;
                }
                const auto found = firstRow.constFind(key);
                op.kind = found == firstRow.cend() ? Operand::Kind::Zero : Operand::Kind::Row;
                op.row = found == firstRow.cend() ? 0 : found.value();
            }
            p.operands.append(op);
        }
        if (p.fault != Fault::None)
            p.operands.clear();
    }
    markLoops();
}

// Tarjan's strongly connected components, iterative so a long chain of references cannot exhaust
// the stack; every row of a component with more than one row lies on a loop.
void FYCalcState::markLoops()
{
    const int n = int(m_plans.size());
    // Slot 0 stays unused because rows count from 1; index -1 marks a row not yet visited.
    QVector<int> index(n + 1, -1), low(n + 1, 0);
    QVector<bool> onStack(n + 1, false);
    QVector<int> component;
    struct Frame { int row; qsizetype next; };
    QVector<Frame> calls;
    int counter = 0;

    for (int root = 1; root <= n; ++root) {
        if (index[root] >= 0)
            continue;
        calls.append({root, 0});
        index[root] = low[root] = counter++;
        component.append(root);
        onStack[root] = true;
        while (!calls.isEmpty()) {
            // f refers into calls, so it must not be used after an append or removeLast.
            Frame &f = calls.last();
            const QVector<Operand> &ops = m_plans[f.row - 1].operands;
            if (f.next < ops.size()) {
                const Operand &op = ops[f.next++];
                if (op.kind != Operand::Kind::Row)
                    continue;
                const int m = op.row;
                if (index[m] < 0) {
                    index[m] = low[m] = counter++;
                    component.append(m);
                    onStack[m] = true;
                    calls.append({m, 0});
                } else if (onStack[m]) {
                    // A visited row that is off the stack belongs to a closed component and cannot
                    // lead back here, so it must not lower low.
                    low[f.row] = std::min(low[f.row], index[m]);
                }
                continue;
            }
            const int v = f.row;
            calls.removeLast();
            if (!calls.isEmpty())
                low[calls.last().row] = std::min(low[calls.last().row], low[v]);
            if (low[v] != index[v])
                continue;
            qsizetype first = component.lastIndexOf(v);
            // With 1 -> 2 -> 3 -> 2, rows 2 and 3 close together and get the fault; row 1 closes
            // alone and does not. A row naming itself was already caught in the constructor.
            const bool loop = component.size() - first > 1;
            for (qsizetype k = first; k < component.size(); ++k) {
                const int w = component[k];
                onStack[w] = false;
                if (loop) {
                    m_plans[w - 1].fault = Fault::Loop;
                    m_plans[w - 1].operands.clear();
                }
            }
            component.resize(first);
        }
    }
}

const FYCalcState::Plan &FYCalcState::plan(int index) const
{
    // Q_ASSERT vanishes when QT_NO_DEBUG is defined, so callers must keep to 1..rowCount()
    // themselves.
    Q_ASSERT(index >= 1 && index <= m_plans.size());
    return m_plans[index - 1];
}

void FYCalcState::setValue(int p_Index, double p_Value)
{
    Q_ASSERT(p_Index >= 1 && p_Index <= m_plans.size());
    Plan &p = m_plans[p_Index - 1];
    p.value = p_Value;
    p.computed = true;
}

} // namespace qv::fee
