// Particular rates of a fee row: a figure interpolated over the rate standard's points, a rate
// chosen by its value, each times the work coefficient, written into the row's rate cells and
// stored; and every rate of the list recomputed when the coefficient changes.
#include "fytableprivate.h"

#include "markrates.h"
#include "projectrates.h"
#include "raterules.h"

#include "fyrate.h"
#include "particularrates.h"
#include "ratestandard.h"

#include "bar/bar.h"
#include "dao/rowreader.h"
#include "dao/transaction.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "grid/grid.h"

#include <QFileInfo>
#include <QHash>

namespace qv::fytable {

namespace {

// A formula rate is known by the "*" that ends its key; an empty key gives false, so callers test
// for emptiness themselves.
bool isFormulaRate(const QString &p_Stored) { return p_Stored.endsWith(QLatin1Char('*')); }

// A rate the standard gives times the coefficient, rounded to 3 decimals, as a plain number;
// p_Percent tells whether the standard wrote it with "%".
QString scaledRate(const QString &p_Rate, double p_Coe, bool &p_Percent)
{
    p_Percent = p_Rate.endsWith(QLatin1Char('%'));
    // The "%" is cut off before Val and the figure stays in percent units: "4%" with coefficient
    // 1.1 gives "4.4" and p_Percent true, and the caller puts the sign back.
    return qv::NumberText(qv::RoundHalfEven(qv::Val(p_Percent ? p_Rate.chopped(1) : p_Rate) * p_Coe, 3));
}

} // namespace

// A rate of exactly zero becomes an empty cell instead of "0%".
QString FYTablePrivate::shownRate(double p_Rate)
{
    if (p_Rate == 0)
        return QString();
    return qv::fee::FormatFL(qv::NumberText(p_Rate), 3, false) + QLatin1Char('%');
}

// Writes the grid cell only; storing and recalculating are left to the caller. The rate is
// multiplied by m_Coe, so that must hold the coefficient in force before the call. When the
// standard lacks the rate or no value can be interpolated, the cell keeps its text.
void FYTablePrivate::AnalyzOnePatFL(const QString &p_Text, const QString &p_Class, int p_Col, int p_Row,
                                    const QString &p_ListText, MarkRates &p_Standard)
{
    const QString key = F->textMatrix(p_Row, m_Col.flKey);
    const qint64 rateID = p_Standard.rateID(key);
    if (rateID == 0)
        return;
    const qint64 listID = p_Standard.listID(rateID, p_ListText);
    const double divisor = qv::Val(p_Standard.particularCoe(key, kOpenEnd));
    const std::optional<double> rate = InterpolateRate(p_Standard.valueRows(rateID, p_Class), listID, p_Text, divisor);
    if (!rate)
        return;
    F->setTextMatrix(p_Row, p_Col, shownRate(*rate * m_Coe));
}

// Unlike AnalyzOnePatFL, a rate that is not found empties the cell; only an empty p_Text leaves it
// as it was.
void FYTablePrivate::AnalyzOneGFLCoe(const QString &p_Text, const QString &p_Class, int p_ChkTag, int p_Col, int p_Row,
                                     MarkRates &p_Standard)
{
    if (p_Text.isEmpty())
        return;
    const qint64 rateID = p_Standard.rateID(F->textMatrix(p_Row, m_Col.flKey));
    const std::optional<double> chosen =
        rateID == 0 ? std::nullopt : ChosenRate(p_Standard.valueRows(rateID, p_Class), p_Text, p_ChkTag == 1);
    const double rate = chosen ? *chosen * m_Coe : 0;
    // A chosen rate of 2.5 with coefficient 1.2 is written as "3%".
    F->setTextMatrix(p_Row, p_Col,
                     rate - 0.00001 <= 0 ? QString() : qv::NumberText(qv::RoundHalfEven(rate, 3)) + QLatin1Char('%'));
}

void FYTablePrivate::AnalyzInterPolating(const QString &p_Text, const QString &p_Class, int p_Row,
                                         const QString &p_ListText)
{
    const int row = feeRow(p_Row, "AnalyzInterPolating");
    {
        MarkRates standard(m_FLFullName);
        // A node's list has a single rate column, filled for p_Class without a list entry. The
        // whole work's list takes the class from each column and ignores p_Class.
        if (m_NodeID != 0) {
            AnalyzOnePatFL(p_Text, p_Class, m_Col.fl, row, QString(), standard);
        } else {
            for (const RateCell &cell : classRateCells())
                AnalyzOnePatFL(p_Text, cell.cls, cell.col, row, p_ListText, standard);
        }
    }
    // The order matters: formula rates derive from the cells just written, storeRowRates reads its
    // values back from the grid, and the amounts need both.
    refreshFormulaRates();
    storeRowRates(row);
    if (amountsShown())
        CalcFY();
    emit q->AfterEdit();
}

void FYTablePrivate::AnalyzeGFLCoe(const QString &p_Text, const QString &p_Class, int p_ChkTag)
{
    const int row = feeRow(0, "AnalyzeGFLCoe");
    {
        MarkRates standard(m_FLFullName);
        if (m_NodeID != 0) {
            AnalyzOneGFLCoe(p_Text, p_Class, p_ChkTag, m_Col.fl, row, standard);
        } else {
            for (const RateCell &cell : classRateCells())
                AnalyzOneGFLCoe(p_Text, cell.cls, p_ChkTag, cell.col, row, standard);
        }
    }
    refreshFormulaRates();
    storeRowRates(row);
    if (amountsShown())
        CalcFY();
    emit q->AfterEdit();
}

// Stores what the grid shows, so the cells must be final before the call. A row without a rate key
// saves no value of its own, but the formula rates of each column are still saved. All of it goes
// into one transaction.
void FYTablePrivate::storeRowRates(int p_Row)
{
    const qv::dao::Database work = qv::OpenDB(m_WorkDBFullName);
    const QStringList formulaKeys = GetFormulaFLKeys(work);
    // A node's list has its one rate column, whose values the loader reads under the node's class.
    const QList<RateCell> cells =
        m_NodeID != 0 ? QList<RateCell>{{m_Col.fl, GetNodeFLClass(work)}} : classRateCells();
    const QString key = rateKey(p_Row);
    ProjectRates values(work, m_WorkID);
    qv::dao::Transaction writes(work);
    for (const RateCell &cell : cells) {
        if (!key.isEmpty())
            values.save(key, cell.cls, F->textMatrix(p_Row, cell.col), m_CurQFClass);
        if (!formulaKeys.isEmpty())
            SaveStarFL(values, formulaKeys, cell.cls, cell.col);
    }
    writes.commit();
}

void FYTablePrivate::coeEntered(qv::bar::Tool *p_Tool)
{
    if (m_WorkDBFullName.isEmpty() || !QFileInfo(m_WorkDBFullName).isFile())
        return;
    const double c = qv::Val(p_Tool->text());
    // The figure is stored as typed, while the calculation falls back to 1 for zero or less:
    // entering "0" stores 0 and works with 1. LoadFYCoe applies the same rule, so a reload gives
    // the same coefficient.
    qv::fee::SaveFYCoe(m_WorkDBFullName, m_WorkID, c);
    m_Coe = c - 0.000001 > 0 ? c : 1;
    RecalcRatesByCoe(m_ClassMode, m_Coe);
}

// Starts from the standard's rates and not from the cells, so successive coefficients do not
// compound: "4%" becomes "4.4%" at 1.1 and then "4.8%" at 1.2. The particular rates use m_Coe
// instead of p_Coe, so the caller sets m_Coe to the same value first.
void FYTablePrivate::RecalcRatesByCoe(short p_ClassMode, double p_Coe)
{
    const WaitCursor wait;
    const qv::dao::Database work = qv::OpenDB(m_WorkDBFullName);
    MarkRates standard(m_FLFullName);
    standard.readChosenMarks(work, m_WorkID, m_CurQFClass);
    // The inputs of the particular rates the work keeps: Value and Coe by PatCoe key.
    QHash<QString, QPair<QString, QString>> inputs;
    {
        qv::dao::RowReader rows(work,
                                QStringLiteral("SELECT \"Key\", \"Value\", Coe FROM PatCoe WHERE WorkID=? ORDER BY rowid"),
                                {m_WorkID});
        // The first row of a key wins; later duplicates are ignored.
        while (rows.next())
            if (!inputs.contains(rows.text(0)))
                inputs.insert(rows.text(0), {rows.text(1), rows.text(2)});
    }
    const bool classColumns = p_ClassMode == 2 && m_NodeID == 0;
    const QString nodeClass = classColumns ? QString() : GetNodeFLClass(work);
    ProjectRates values(work, m_WorkID);
    qv::dao::Transaction writes(work);
    QList<int> recomputed;
    for (int i = 1; i <= lastRow(); ++i) {
        const QString key = F->textMatrix(i, m_Col.flKey);
        if (key.isEmpty() || isFormulaRate(key))
            continue;
        if (classColumns) {
            for (const RateCell &cell : classRateCells()) {
                QString r;
                if (standard.isParticular(key)) {
                    // The analyses write the cell themselves, with the coefficient they read.
                    // The distance rate goes by the region division the form keeps beside it.
                    if (key == qv::fee::kRateGDZY)
                        AnalyzOnePatFL(inputs.value(qv::fee::kGDZYResult).first, cell.cls, cell.col, i,
                                       inputs.value(qv::fee::kGDZYList).first, standard);
                    else if (key == qv::fee::kRateZFSBT)
                        AnalyzOnePatFL(inputs.value(qv::fee::kZFSBTResult).first, cell.cls, cell.col, i, QString(),
                                       standard);
                    else if (key == qv::fee::kRateGLF)
                        AnalyzOneGFLCoe(inputs.value(qv::fee::kGLF).first, cell.cls,
                                        qv::RoundHalfEven(qv::Val(inputs.value(qv::fee::kGLF).second), 0) == 1 ? 1 : 0,
                                        cell.col, i, standard);
                } else {
                    r = standard.rate(key, cell.cls);
                }
                // Particular rates always arrive here with r empty, which keeps the cell their
                // analysis wrote. Their row still joins the recomputed ones and is stored by
                // SaveFYRows.
                if (r.isEmpty())
                    continue;
                bool percent = false;
                const QString v = scaledRate(r, p_Coe, percent);
                // A percentage that rounds to zero is shown and saved as empty, while a rate
                // without "%" keeps its figure, even "0".
                const QString shown = !percent ? v : qv::Val(v) - 0.000001 > 0 ? v + QLatin1Char('%') : QString();
                F->setTextMatrix(i, cell.col, shown);
                values.save(key, cell.cls, shown, m_CurQFClass);
            }
        } else {
            const QString r = standard.rate(key, nodeClass);
            if (!r.isEmpty()) {
                bool percent = false;
                const QString v = scaledRate(r, p_Coe, percent);
                F->setTextMatrix(i, m_Col.fl, percent ? v + QLatin1Char('%') : v);
            }
        }
        recomputed.append(i);
    }
    // Runs after the loop because a formula rate may depend on rows further down.
    refreshFormulaRates();
    if (p_ClassMode == 2) {
        // Every recomputed row is stored, so a node's rates survive the next load.
        SaveFYRows(work, recomputed);
        writes.commit();
        // A node's list shows its amounts, which follow the new rates.
        if (amountsShown())
            CalcFY();
        return;
    }
    // Nothing has been written in this mode, since values are saved only for class columns, which
    // need mode 2. The transaction ends here because SaveFY_One stores the list in its own.
    writes.commit();
    if (lastRow() < 1)
        return;
    // Calculated before saving, so the stored rows carry the amounts of the new rates.
    CalcFY_One(1, lastRow());
    SaveFY_One(1, lastRow(), F->textMatrix(1, m_Col.qfClass), work);
}

} // namespace qv::fytable
