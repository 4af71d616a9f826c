/*
 * Calculates the amounts of fee rows whose formulas refer to other rows. FYCalcState, built once
 * from the rows, supplies operands and faults and keeps the finished values; before a formula is
 * evaluated, the rows it depends on are. Operands are replaced by numbers, the resulting text is
 * evaluated, and the result is formatted and read back, so dependent rows calculate with the
 * rounded amount. Row numbers count from 1, list positions from 0.
 */
#include "wffscalc.h"

#include "feemessages.h"
#include "foundation/evalexpression.h"
#include "foundation/numbers.h"
#include "ui/dialogservice.h"

#include <QVector>

namespace qv::fee {

namespace {

const QChar kFullOpen(0xFF08);
const QChar kFullClose(0xFF09);

bool needsEvaluation(const FYCalcState &state, int row)
{
    return !state.formula(row).isEmpty() && state.fault(row) == FYCalcState::Fault::None
        && !state.isComputed(row);
}

// A row without a finished value counts as 0, so a reference to it does not stop the calculation.
double referencedValue(const FYCalcState &state, int row)
{
    return state.isComputed(row) ? state.value(row) : 0;
}

// The formula of row with every operand replaced by its number. Full-width brackets only delimit
// operands and do not group, so they are dropped.
QString arithmeticText(const FYCalcState &state, int row)
{
    const QString &formula = state.formula(row);
    QString text;
    text.reserve(formula.size() + 16);
    qsizetype at = 0;
    for (const FYCalcState::Operand &op : state.operands(row)) {
        // Copies what stands between the previous operand and this one; positions refer to the
        // original formula, so operands must come in ascending order.
        text += QStringView(formula).mid(at, op.start - at);
        switch (op.kind) {
        case FYCalcState::Operand::Kind::Empty:
            break;
        case FYCalcState::Operand::Kind::Number:
            text += op.number;
            break;
        case FYCalcState::Operand::Kind::Zero:
            text += QLatin1Char('0');
            break;
        case FYCalcState::Operand::Kind::Row: {
            const double v = referencedValue(state, op.row);
            // The brackets keep a negative value's sign away from the operator before it: 10 minus
            // a row worth -5 becomes 10-(0-5), which is 15.
            text += v < 0 ? QLatin1String("(0") + qv::NumberText(v) + QLatin1Char(')') : qv::NumberText(v);
            break;
        }
        }
        at = op.start + op.length;
    }
    text += QStringView(formula).mid(at);
    text.remove(kFullOpen);
    text.remove(kFullClose);
    // Turns -3+5 into 0-3+5. It must follow the bracket removal, which can bring a minus to the
    // front.
    if (text.startsWith(QLatin1Char('-')))
        text.prepend(QLatin1Char('0'));
    return text;
}

double evaluateRow(QList<FYCalcRow> &rows, FYCalcState &state, int row, const QString &format)
{
    const double raw = qv::EvalExpression(arithmeticText(state, row));
    const QString shown = FormatNonZero(raw, format);
    // With a two-decimal format a raw 12.346 becomes 12.35 here. Empty text stands for zero, a
    // non-finite result or a failed format, and gives 0.
    double amount = shown.isEmpty() ? 0 : qv::Val(shown);
    if (amount == 0 || !qIsFinite(amount))
        amount = 0; // no "-0" and no overflow in an amount
    rows[row - 1].Amount = amount;
    state.setValue(row, amount);
    return amount;
}

} // namespace

QString FormatNonZero(double p_Value, const QString &p_Format)
{
    if (p_Value == 0 || !qIsFinite(p_Value))
        return QString();
    try {
        return qv::FormatNumber(p_Value, p_Format);
    } catch (...) {
        return QString();
    }
}

double CalcOneWffs(int p_Index, QList<FYCalcRow> &p_Rows, FYCalcState &p_State, const QString &p_Format)
{
    // Tested before the stored value, so a row without a formula or with a fault returns 0
    // whatever the state holds for it.
    if (p_State.formula(p_Index).isEmpty() || p_State.fault(p_Index) != FYCalcState::Fault::None)
        return 0;
    if (p_State.isComputed(p_Index))
        return p_State.value(p_Index);

    // Depth first over the references, each row evaluated once all it refers to is final. The
    // references hold no loop (the state took those out), so the walk ends.
    struct Frame { int row; qsizetype next; };
    QVector<Frame> stack{{p_Index, 0}};
    while (!stack.isEmpty()) {
        Frame &top = stack.last();
        const QVector<FYCalcState::Operand> &ops = p_State.operands(top.row);
        while (top.next < ops.size()) {
            // The position moves on before the referenced row is pushed, so the referring row
            // resumes at its next operand. If row 3 adds rows 1 and 2, the order is 1, 2, 3.
            const FYCalcState::Operand &op = ops[top.next++];
            if (op.kind == FYCalcState::Operand::Kind::Row && needsEvaluation(p_State, op.row)) {
                stack.append({op.row, 0});
                break;
            }
        }
        Frame &current = stack.last();
        if (current.next < p_State.operands(current.row).size() || needsEvaluation(p_State, current.row) == false)
            if (&current != &top || current.next < ops.size())
                continue;
        evaluateRow(p_Rows, p_State, current.row, p_Format);
        stack.removeLast();
    }
    return p_State.value(p_Index);
}

QList<int> CalcFY_Wffs(QList<FYCalcRow> &p_Rows, const QString &p_Format)
{
    FYCalcState state(p_Rows);
    QList<int> faulty;
    for (int r = 1; r <= state.rowCount(); ++r) {
        if (p_Rows[r - 1].Wffs.isEmpty())
            continue;
        // A faulty row is only listed; its own Amount stays as it came in.
        if (state.fault(r) != FYCalcState::Fault::None) {
            faulty.append(r);
            continue;
        }
        const QString format = p_Rows[r - 1].Name.startsWith(QLatin1Char('*')) ? kStarRowFormat : p_Format;
        CalcOneWffs(r, p_Rows, state, format);
    }
    // One warning covers all faulty rows, after the other formulas have their amounts.
    if (!faulty.isEmpty())
        qv::ui::warn(kFormulaBaseMessage, kFeeMessageTitle);
    return faulty;
}

} // namespace qv::fee
