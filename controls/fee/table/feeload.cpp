// Loading a fee list: the fee-class box, the rows of the list in the grid with each rate cell
// resolved from the work's own values, the rate standard by the chosen marks or the stored
// rate, then the calculation.
#include "fytableprivate.h"

#include "markrates.h"
#include "projectrates.h"

#include "fybase.h"
#include "fyrate.h"
#include "ratestandard.h"

#include "bar/bar.h"
#include "com/olecolor.h"
#include "dao/daoerror.h"
#include "dao/recordset.h"
#include "dao/rowreader.h"
#include "dao/transaction.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "foundation/text.h"
#include "grid/grid.h"

#include <algorithm>
#include <vector>

namespace qv::fytable {

using qv::grid::CellProperty;

namespace {

// In class mode 2 a percentage fee starts with an empty rate for this class, just as for an empty
// class name; resolveRates makes that exception.
const QString kZeroClass = QStringLiteral("0费率");
constexpr int kRateKeyShade = qv::com::rgb(238, 255, 255);

// Only the last character counts: "5%" is a percentage, while "5% " with a trailing blank is not.
bool isPercent(const QString &p_Text) { return p_Text.endsWith(QLatin1Char('%')); }

// Keys with one of these prefixes take their value from the rate standard, but only in class mode
// 1.
bool isMarkKey(const QString &p_Key)
{
    return p_Key.startsWith(QLatin1String("FL_")) || p_Key.startsWith(QLatin1String("XS_"));
}

// Restores the filling flag however a fill ends.
struct Filling
{
    // The destructor sets the flag to false, not to its earlier value, so two of these on one flag
    // must not nest: the inner one would end the outer one's protection.
    explicit Filling(bool &p_Flag) : flag(p_Flag) { flag = true; }
    ~Filling() { flag = false; }
    bool &flag;
};

} // namespace

// The class box is filled first and then asked what it shows, because the list that is loaded must
// match the box and not the class that was requested.
void FYTablePrivate::LoadFY()
{
    m_WffsLocked = 1;
    m_CurQFClass = m_QFClass;
    // The rate standard opened by the first list stays open for the lists after it.
    m_KeepRates = true;
    // The destructor runs on the early return and on an exception too, so a later load never
    // inherits the kept rate standard.
    struct Release
    {
        FYTablePrivate &d;
        ~Release()
        {
            d.m_KeepRates = false;
            d.m_LoadRates.reset();
        }
    } release{*this};
    FillQFClassCombo(m_CurQFClass);
    const qv::dao::Database work = qv::OpenDB(m_WorkDBFullName);
    if (m_HideCoeComboBox)
        m_Coe = 1;
    else
        LoadFYCoe(work);
    // A true result ends the load here: the class box is already filled, but LoadFYList is not
    // called.
    if (LoadQFIndex(work))
        return;
    // The requested class may be absent from the box's entries. The first entry is then chosen,
    // and its class becomes the current one.
    const QString shown = bar->band(QStringLiteral("Main")).tool(QStringLiteral("Edit_Kind")).text();
    if (shown != m_CurQFClass)
        m_CurQFClass = shown;
    LoadFYList(m_CurQFClass, work);
}

// The entries come from the work's class list, or are just the current class when m_QFKind is 1 or
// the list is empty.
void FYTablePrivate::FillQFClassCombo(const QString &p_QFClass)
{
    // comboChange returns at once while this flag is set, so filling the box and choosing an entry
    // cannot start another load.
    Filling filling(m_Filling);
    QString list = qv::fee::GetQFClassList(m_WorkDBFullName, m_WorkID, m_NodeID, m_TableClass);
    if (m_QFKind == 1 || list.isEmpty())
        list = m_CurQFClass;

    qv::bar::Tool &box = bar->band(QStringLiteral("Main")).tool(QStringLiteral("Edit_Kind"));
    box.clearEntries();
    const QChar sep(QLatin1Char('|'));
    const int n = qv::GetStrItemCount(list, sep);
    // Stays 0 when no entry matches, which selects the first one.
    int chosen = 0;
    int widest = 0;
    // List items count from 1 but box entries from 0: in "A|B|C" the class B is found at i = 2 and
    // chosen becomes 1.
    for (int i = 1; i <= n; ++i) {
        const QString entry = qv::GetStrItem(list, sep, i);
        box.addEntry(entry);
        if (entry == p_QFClass)
            chosen = i - 1;
        widest = std::max(widest, GetTextWidth(entry));
    }
    // A widest entry of 8 columns gives max(1200, 1100) = 1200 and so a width of 80.
    box.setWidth(GetComboWidth(widest) / 15);
    if (n > 0)
        box.setListIndex(chosen);
    bar->recalcLayout();
}

// Reads m_CurQFClass, not a parameter, so the current class must be set before a load gets here.
void FYTablePrivate::LoadFLFileName(const qv::dao::Database &p_Work)
{
    m_FLFileName = qv::fee::GetFLFileName(p_Work, m_WorkID, m_CurQFClass);
    // Only a plain file name joins the data folder's "System/".
    m_FLFullName = qv::fee::RateStandardPath(m_DataPath, m_FLFileName);
}

void FYTablePrivate::LoadFYList(const QString &p_QFClass)
{
    LoadFYList(p_QFClass, qv::OpenDB(m_WorkDBFullName));
}

// The order matters: the file name decides which rate standard is open, the texts must be in the
// grid before the rates are resolved, and the stored values are committed before anything is
// calculated.
void FYTablePrivate::LoadFYList(const QString &p_QFClass, const qv::dao::Database &work)
{
    // LoadFY passes m_CurQFClass itself by reference; the copy keeps the whole load on one class
    // even if the member changes meanwhile.
    const QString c = p_QFClass;
    const Filling loading(m_Loading);
    m_MarkKeys.clear();
    // The mark choices and first rate values a load stores land together, before the calculation
    // reads the work database through its own handle.
    qv::dao::Transaction writes(work);
    LoadFLFileName(work);
    // The rate standard is opened once for the whole load.
    struct Release
    {
        FYTablePrivate &d;
        // Under LoadFY the flag is set and the standard survives this load; when kindChosen starts
        // the load it is dropped here.
        ~Release()
        {
            if (!d.m_KeepRates)
                d.m_LoadRates.reset();
        }
    } release{*this};
    // An open standard is reused only while its file name still matches, since another class may
    // name another file.
    if (!m_LoadRates || m_LoadRates->fileName() != m_FLFullName)
        m_LoadRates = std::make_unique<MarkRates>(m_FLFullName);
    MarkRates &marks = *m_LoadRates;
    LoadMarkTools(c, work, marks);
    if (m_NodeID == 0)
        AddClassCols(work);
    // Class mode: project classes of any work make it 2.
    m_ClassMode = work.openRecordset(QStringLiteral("SELECT 1 FROM Class LIMIT 1")).eof() ? 1 : 2;
    const QString nodeClass = GetNodeFLClass(work);

    // Only the heading row remains, so an empty list leaves no rows of the previous class behind.
    F->setRows(1);
    ProjectRates values(work, m_WorkID);
    {
        // The block ends the reader's life before the transaction is committed.
        qv::dao::RowReader rows(work,
                                QStringLiteral("SELECT * FROM FY WHERE WorkID=? AND QFClass=? AND NodeID=? ORDER BY Code"),
                                {m_WorkID, c, m_FYNodeID});
        const int idCol = rows.fieldIndex(QStringLiteral("ID"));
        const int keyCol = rows.fieldIndex(QStringLiteral("Key"));
        const int nameCol = rows.fieldIndex(QStringLiteral("Name"));
        const int flCol = rows.fieldIndex(QStringLiteral("FL"));
        const int smCol = rows.fieldIndex(QStringLiteral("SM"));
        const int wffsCol = rows.fieldIndex(QStringLiteral("Wffs"));
        const int calcKeyCol = rows.fieldIndex(QStringLiteral("CalcKey"));
        const int levelCol = rows.fieldIndex(QStringLiteral("Level"));
        // Level is left out of this check on purpose: it is optional, and without it the rows
        // simply get no outline.
        for (const auto &[field, index] : {std::pair{"ID", idCol}, std::pair{"Key", keyCol}, std::pair{"Name", nameCol},
                                           std::pair{"FL", flCol}, std::pair{"SM", smCol}, std::pair{"Wffs", wffsCol},
                                           std::pair{"CalcKey", calcKeyCol}})
            if (index < 0)
                throw qv::dao::DaoError(m_WorkDBFullName, QStringLiteral("FY"),
                                        QStringLiteral("the column %1 is missing").arg(QLatin1String(field)));

        // The rows are read first and written to the grid in one block.
        const int cols = F->cols();
        // One flat block, row after row: with 12 columns, column 3 of the second fee is element 12
        // + 3 = 15.
        std::vector<QString> cells;
        QList<int> levels;
        int n = 0;
        while (rows.next()) {
            ++n;
            const size_t at = cells.size();
            cells.resize(at + size_t(cols));
            // Taken anew for each row, because the resize above may move the whole block.
            QString *row = cells.data() + at;
            row[0] = QString::number(n);
            row[m_Col.code] = rows.text(keyCol);
            row[m_Col.name] = rows.text(nameCol);
            row[m_Col.fl] = rows.text(flCol);
            // Both columns start with the stored FL text. resolveRates then overwrites the fl cell
            // with a value, while flKey keeps the text that is later saved as FL and used to find
            // the key.
            row[m_Col.flKey] = rows.text(flCol);
            row[m_Col.sm] = rows.text(smCol);
            row[m_Col.wffs] = rows.text(wffsCol);
            row[m_Col.id] = rows.text(idCol);
            row[m_Col.qfClass] = c;
            row[m_Col.calcKey] = rows.text(calcKeyCol);
            if (levelCol >= 0)
                levels << std::clamp(int(qv::RoundHalfEven(qv::Val(rows.text(levelCol)), 0)), 0, 32767);
        }
        if (n > 0) {
            F->setRows(n + 1);
            F->setTextRange(1, 0, n, cols - 1, cells);
        }
        // Runs after the block is written, because resolveRates reads its inputs from the grid's
        // cells.
        for (int r = 1; r <= n; ++r) {
            resolveRates(r, c, nodeClass, marks, values);
            if (levelCol >= 0) {
                F->setIsSubtotal(r, true);
                F->setRowOutlineLevel(r, levels[r - 1]);
            }
        }
    }

    writes.commit();

    if (MarkFormulaFL())
        CalcFormulaFL();
    // In class mode 2 the mark boxes go away. The table of node 0 then holds rates per class and
    // no prices, so it is not calculated and its price column is hidden.
    if (m_ClassMode == 2) {
        removeRateTools();
        bar->recalcLayout();
        if (m_NodeID != 0)
            CalcFY();
        else
            F->setColHidden(m_Col.price, true);
    } else {
        CalcFY();
    }
    QString loaded = c;
    emit q->ChangeQFClass(loaded);
}

// Turns the stored FL text of one row into the value shown, once for each rate column at node 0
// and otherwise once for the node's own class.
void FYTablePrivate::resolveRates(int p_Row, const QString &p_QFClass, const QString &p_NodeClass, MarkRates &p_Marks,
                                  ProjectRates &p_Values)
{
    const QString shown = F->textMatrix(p_Row, m_Col.fl);
    const QString s = shown.isEmpty() ? F->textMatrix(p_Row, m_Col.code) : shown;
    if (s.isEmpty())
        return;
    // A fee without FL or with a percentage is keyed by its code, any other by its FL text: code
    // "A1" with "5%" gives "A1", with "FL_x" it gives "FL_x". rateKey must choose the same way, or
    // saved values would not be found again.
    const QString k = shown.isEmpty() || isPercent(shown) ? F->textMatrix(p_Row, m_Col.code) : shown;

    // The value of one rate cell for project class p: the work's own, a percentage's first
    // value (stored now), the rate standard's by the marks, or a plain number.
    auto resolve = [&](const QString &p) -> QString {
        // The work's own value comes first, so a rate the user changed wins over the percentage
        // and the rate standard.
        if (const std::optional<QString> stored = p_Values.value(k, p, p_QFClass))
            return *stored;
        if (isPercent(shown)) {
            QString v = shown;
            if ((p == kZeroClass || p.isEmpty()) && m_ClassMode == 2)
                v.clear();
            // An empty value is saved as well.
            p_Values.save(k, p, v, p_QFClass);
            return v;
        }
        if (isMarkKey(k) && m_ClassMode == 1)
            return p_Marks.rate(k, QString());
        // A key that reaches this point has no leading number, so it falls through to an empty
        // cell.
        if (qv::Val(shown) != 0)
            return m_NodeID == 0 ? qv::NumberText(qv::Val(shown)) : shown;
        return QString();
    };

    if (m_NodeID == 0) {
        // Column 0 in this list stands for the fl column; the others are real grid columns.
        for (int j : rateColumns()) {
            const QString p = columnClass(j);
            const QString v = qv::fee::FormatFL(resolve(p), 3, false);
            F->setTextMatrix(p_Row, j == 0 ? m_Col.fl : j, v);
        }
        // Tested on flKey, because the fl cell already holds the resolved value. Rows keyed by
        // their code and those whose FL ends in "*" stay untinted.
        const QString stored = F->textMatrix(p_Row, m_Col.flKey);
        if (!stored.isEmpty() && !isPercent(stored) && !stored.endsWith(QLatin1Char('*')))
            F->setCell(CellProperty::BackColor, p_Row, 1, p_Row, F->cols() - 1, kRateKeyShade);
    } else {
        F->setTextMatrix(p_Row, m_Col.fl, resolve(p_NodeClass));
    }
}

} // namespace qv::fytable
