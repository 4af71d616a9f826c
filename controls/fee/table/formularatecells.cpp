// The formula rates of the fee grid: their cells marked "..." and computed column by column, and
// the stored rate texts of the list that are formula rates.
#include "fytableprivate.h"

#include "formularates.h"

#include "dao/rowreader.h"
#include "grid/grid.h"

namespace qv::fytable {

namespace {

bool isFormulaRate(const QString &p_Stored) { return p_Stored.endsWith(QLatin1Char('*')); }

} // namespace

QList<int> FYTablePrivate::formulaRateColumns() const
{
    if (m_NodeID != 0)
        return {m_Col.fl};
    QList<int> columns = rateColumns();
    // rateColumns() answers {0} for a grid without class columns; that 0 is a placeholder, so the
    // plain rate column replaces it before any cell is written.
    if (columns == QList<int>{0})
        columns = {m_Col.fl};
    return columns;
}

// Rows are recognised by their stored rate, not the shown one. A caller that changes cells marks
// first and calls CalcFormulaFL afterwards, so the results follow the new rates; false means no
// cell was touched.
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

void FYTablePrivate::refreshFormulaRates()
{
    if (MarkFormulaFL())
        CalcFormulaFL();
}

void FYTablePrivate::CalcFormulaFL()
{
    QStringList codes, formulas;
    for (int r = 1; r <= lastRow(); ++r) {
        codes << F->textMatrix(r, m_Col.code);
        formulas << F->textMatrix(r, m_Col.wffs);
    }
    // Each column is computed alone: a formula on B1 takes B1's rate in this column, never another
    // class's.
    for (int c : formulaRateColumns()) {
        QStringList cells;
        for (int r = 1; r <= lastRow(); ++r)
            cells << F->textMatrix(r, c);
        const QStringList computed = CalcFormulaRates(codes, formulas, cells);
        // Grid row r sits at index r - 1; unmarked cells come back as they went in and are not
        // rewritten.
        for (int r = 1; r <= lastRow(); ++r)
            if (computed[r - 1] != cells[r - 1])
                F->setTextMatrix(r, c, computed[r - 1]);
    }
}

// Reads the database, not the grid, so unsaved edits do not count; a rate stored in two rows is
// listed twice.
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
