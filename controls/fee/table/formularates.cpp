#include "formularates.h"

#include "fytableprivate.h"

#include "fyrate.h"
#include "wffstext.h"

#include "dao/rowreader.h"
#include "foundation/evalexpression.h"
#include "foundation/numbers.h"
#include "grid/grid.h"

#include <QHash>
#include <QList>

#include <algorithm>

namespace qv::fytable {

namespace {

// One cell being computed: its operands and the values found for them so far.
struct Frame
{
    int row = 0;
    QStringList operands;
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

QString formulaResult(const Frame &p_Frame, const QString &p_Formula)
{
    QString text = p_Formula;
    for (qsizetype i = 0; i < p_Frame.operands.size(); ++i)
        text = qv::fee::ReplaceRef(text, p_Frame.operands[i], p_Frame.values[i]);
    const double x = qv::EvalExpression(text);
    if (x == 0)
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
            Frame f{row, qv::fee::SplitWffs(formula), {}, false};
            if (f.operands.contains(p_Codes[row]))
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
                const auto ref = firstRow.constFind(top.operands[top.values.size()]);
                if (ref == firstRow.constEnd()) {
                    top.values.append(QStringLiteral("0"));
                    continue;
                }
                const int row = *ref;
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

// ---------------------------------------------------------------- the fee grid's formula rates

namespace qv::fytable {

namespace {

bool isFormulaRate(const QString &p_Stored) { return p_Stored.endsWith(QLatin1Char('*')); }

} // namespace

QList<int> FYTablePrivate::formulaRateColumns() const
{
    if (m_NodeID != 0)
        return {m_Col.fl};
    QList<int> columns = rateColumns();
    if (columns == QList<int>{0})
        columns = {m_Col.fl};
    return columns;
}

bool FYTablePrivate::MarkFormulaFL()
{
    QList<int> formulaRows;
    for (int r = 1; r <= lastRow(); ++r)
        if (isFormulaRate(F->textMatrix(r, m_Col.flKey)))
            formulaRows << r;
    if (formulaRows.isEmpty())
        return false;
    for (int r : std::as_const(formulaRows))
        for (int c : formulaRateColumns())
            F->setTextMatrix(r, c, kPendingRate);
    return true;
}

void FYTablePrivate::CalcFormulaFL()
{
    QStringList codes, formulas;
    for (int r = 1; r <= lastRow(); ++r) {
        codes << F->textMatrix(r, m_Col.code);
        formulas << F->textMatrix(r, m_Col.wffs);
    }
    for (int c : formulaRateColumns()) {
        QStringList cells;
        for (int r = 1; r <= lastRow(); ++r)
            cells << F->textMatrix(r, c);
        const QStringList computed = CalcFormulaRates(codes, formulas, cells);
        for (int r = 1; r <= lastRow(); ++r)
            if (computed[r - 1] != cells[r - 1])
                F->setTextMatrix(r, c, computed[r - 1]);
    }
}

QStringList FYTablePrivate::GetFormulaFLKeys(const qv::dao::Database &p_Work) const
{
    QStringList keys;
    qv::dao::RowReader rows(p_Work,
                            QStringLiteral("SELECT FL FROM FY WHERE QFClass=? AND WorkID=? AND NodeID=? ORDER BY rowid"),
                            {m_CurQFClass, m_WorkID, m_FYNodeID});
    while (rows.next()) {
        const QString fl = rows.text(0);
        if (isFormulaRate(fl))
            keys << fl;
    }
    return keys;
}

} // namespace qv::fytable
