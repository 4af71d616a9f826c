#include "formularates.h"

#include "fyrate.h"
#include "wffstext.h"

#include "foundation/evalexpression.h"
#include "foundation/numbers.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <cmath>

namespace qv::fytable {

namespace {

// One cell being computed: its operands and the values found for them so far.
struct Frame
{
    int row = 0;
    QList<qv::fee::WffsOperand> operands;
    QStringList values;
    bool onLoop = false;
};

// The value a computed rate text gives a formula: "x%" counts x, anything else its number x 100.
QString operandValue(const QString &p_Rate)
{
    if (p_Rate.endsWith(QLatin1Char('%')))
        return p_Rate.chopped(1);
    return qv::NumberText(qv::Val(p_Rate) * 100);
}

// The formula with each operand replaced where it stands, a negative value as "(0" value ")".
QString formulaResult(const Frame &p_Frame, const QString &p_Formula)
{
    QString text;
    qsizetype at = 0;
    for (qsizetype i = 0; i < p_Frame.operands.size(); ++i) {
        const qv::fee::WffsOperand &o = p_Frame.operands[i];
        const QString &v = p_Frame.values[i];
        text += QStringView(p_Formula).mid(at, o.start - at);
        text += v.startsWith(QLatin1Char('-')) ? QLatin1String("(0") + v + QLatin1Char(')') : v;
        at = o.start + o.length;
    }
    text += QStringView(p_Formula).mid(at);
    text.remove(QChar(0xFF08)).remove(QChar(0xFF09)); // full-width brackets only delimit operands
    if (text.startsWith(QLatin1Char('-')))
        text.prepend(QLatin1Char('0'));
    const double x = qv::EvalExpression(text);
    if (x == 0 || !std::isfinite(x))
        return QString();
    return qv::fee::FormatFL(qv::NumberText(x), 3, false) + QLatin1Char('%');
}

} // namespace

QStringList CalcFormulaRates(const QStringList &p_Codes, const QStringList &p_Formulas, QStringList p_Cells)
{
    const int n = int(std::min({p_Codes.size(), p_Formulas.size(), p_Cells.size()}));
    QHash<QString, int> firstRow;
    for (int r = 0; r < n; ++r)
        if (!firstRow.contains(p_Codes[r]))
            firstRow.insert(p_Codes[r], r);
    // The row an operand names: the code as written, else the code inside its brackets.
    auto rowOf = [&](const QString &p_Operand) -> int {
        auto found = firstRow.constFind(p_Operand);
        if (found == firstRow.constEnd())
            found = firstRow.constFind(qv::fee::StripKeyBrackets(p_Operand));
        return found == firstRow.constEnd() ? -1 : *found;
    };

    // Walked with an explicit stack, so a long chain of formula rates needs no deep recursion.
    QList<bool> active(n, false);
    for (int start = 0; start < n; ++start) {
        if (p_Cells[start] != kPendingRate)
            continue;
        QList<Frame> stack;
        // The result of the frame that finished last, handed to the one below it.
        QString result;
        bool resultReady = false;
        auto open = [&](int row) -> bool {
            const QString &formula = p_Formulas[row];
            if (formula.isEmpty())
                return false;
            Frame f{row, qv::fee::SplitWffsOperands(formula), {}, false};
            for (const qv::fee::WffsOperand &o : std::as_const(f.operands))
                if (o.length > 0 && rowOf(formula.mid(o.start, o.length)) == row)
                    return false;
            active[row] = true;
            stack.append(f);
            return true;
        };
        if (!open(start))
            continue;
        while (!stack.isEmpty()) {
            Frame &top = stack.last();
            if (resultReady) {
                top.values.append(operandValue(result));
                resultReady = false;
            }
            if (top.values.size() < top.operands.size()) {
                const qv::fee::WffsOperand &o = top.operands[top.values.size()];
                const QString operand = p_Formulas[top.row].mid(o.start, o.length);
                const int row = operand.isEmpty() ? -1 : rowOf(operand);
                if (row < 0) {
                    // A number keeps its value; a code no row has counts 0.
                    if (operand.isEmpty())
                        top.values.append(QString());
                    else if (qv::fee::IsReferenceOperand(operand))
                        top.values.append(QStringLiteral("0"));
                    else
                        top.values.append(qv::NumberText(qv::Val(operand)));
                    continue;
                }
                if (p_Cells[row] != kPendingRate) {
                    top.values.append(operandValue(p_Cells[row]));
                    continue;
                }
                if (active[row]) {
                    // A loop: every cell from that row up to this one keeps "...".
                    for (qsizetype i = stack.size() - 1; i >= 0; --i) {
                        stack[i].onLoop = true;
                        if (stack[i].row == row)
                            break;
                    }
                    top.values.append(QStringLiteral("0"));
                    continue;
                }
                if (!open(row)) {
                    result.clear();
                    resultReady = true;
                }
                continue;
            }
            const Frame done = stack.takeLast();
            active[done.row] = false;
            result.clear();
            if (!done.onLoop) {
                result = formulaResult(done, p_Formulas[done.row]);
                p_Cells[done.row] = result;
            }
            resultReady = true;
        }
    }
    return p_Cells;
}

} // namespace qv::fytable
