// Calculating a fee list: grid rows handed to the fee engine as records, the fee-base values of
// the stored list substituted and the rates applied, the formulas evaluated, the amounts
// written back, and the total handed to the host.
#include "fytableprivate.h"

#include "fybase.h"
#include "wffscalc.h"
#include "wffsrange.h"

#include "foundation/numbers.h"
#include "grid/grid.h"

#include <stdexcept>

namespace qv::fytable {

void FYTablePrivate::CalcFY()
{
    if (lastRow() < 1)
        return;
    CalcFY_One(1, lastRow());
}

void FYTablePrivate::CalcFY_One(int p_StartRow, int p_EndRow)
{
    const QString feeClass = m_QFKind == 1 ? QString() : text(p_StartRow, m_Col.qfClass);
    const qv::fee::FYBaseList base = qv::fee::CalcFYBase(m_DataPath, m_FLFullName, m_WorkDBFullName, m_WorkID, feeClass,
                                                         m_NodeID, m_TableClass);
    if (lastRow() < 1 || p_StartRow > p_EndRow)
        return;
    if (p_StartRow < 1 || p_EndRow > lastRow())
        throw std::out_of_range(QStringLiteral("fee table: rows %1 to %2 are not fee rows (1 to %3)")
                                    .arg(p_StartRow)
                                    .arg(p_EndRow)
                                    .arg(lastRow())
                                    .toStdString());

    QList<qv::fee::FYCalcRow> rows;
    rows.reserve(p_EndRow - p_StartRow + 1);
    for (int r = p_StartRow; r <= p_EndRow; ++r) {
        qv::fee::FYCalcRow row;
        row.Row = qint16(r);
        row.Key = F->textMatrix(r, m_Col.code);
        row.Name = F->textMatrix(r, m_Col.name);
        row.FL = F->textMatrix(r, m_Col.fl);
        row.FLKey = F->textMatrix(r, m_Col.flKey);
        row.Wffs = F->textMatrix(r, m_Col.wffs);
        // A range is written out; a formula that begins with "..." is passed on as it is.
        if (row.Wffs.indexOf(QLatin1String("...")) >= 1)
            row.Wffs = qv::fee::ExpandWffsRange(row.Wffs);
        rows.append(row);
    }
    qv::fee::ApplyFYBase(rows, base);
    qv::fee::CalcFY_Wffs(rows, QStringLiteral("0.00"));

    for (int r = p_StartRow; r <= p_EndRow; ++r) {
        const double amount = rows[r - p_StartRow].Amount;
        if (amount != 0)
            F->setNumberMatrix(r, m_Col.price, amount, QStringLiteral("0.00"));
        else
            F->setTextMatrix(r, m_Col.price, QString());
    }
    if (p_StartRow > 1)
        F->setNumberMatrix(p_StartRow - 1, m_Col.price, qv::Val(F->textMatrix(p_EndRow, m_Col.price)),
                           QStringLiteral("0.00"));
    if (UpdateQFIndexTotal())
        return;
    double total = priceByCalcKey(QStringLiteral("总合计")).value_or(0);
    emit q->ReCalc(total);
}

} // namespace qv::fytable
