// Loading of the catalogue view: Load, the class click, LoadData, the row fillers and search,
// and the price columns the fillers refill.
#include "frmpub_find.h"
#include "qvview_p.h"

#include "com/dispatch.h"
#include "com/olecolor.h"
#include "dao/rowreader.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "foundation/paths.h"
#include "foundation/wholenumber.h"
#include "grid/grid.h"
#include "ui/dialogservice.h"
#include "ui/richtextbox.h"
#include "ui/waitcursor.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

using namespace qv::com;

namespace qv::view {

namespace {

// Columns 0 to 9 belong to the view itself; price columns start at index 10, each keyed by the
// full name of its price file.
constexpr int kFixedCols = 10;
// Values bound to one price query; far below the engine's limit.
constexpr int kIdsPerQuery = 500;

const QString kPriceFormat = QStringLiteral("0.00");
const OleColor kErratumColor = rgb(250, 0, 0);
const QString kErratum = QStringLiteral("勘误");

// The table holding the class tree of a style. The null string for Other is what makes classClick
// return without a query.
QString indexTable(Style p_Style)
{
    switch (p_Style) {
    case Style::Mate: return QStringLiteral("MateIndex");
    case Style::DE: return QStringLiteral("DMIndex");
    case Style::DataBook: return QStringLiteral("QDIndex");
    case Style::Other: break;
    }
    return QString();
}

void callBar(QWidget *bar, int dispid) { invoke(bar, dispid, InvokeKind::Method); }

} // namespace

QString QvViewPrivate::dataFolder() const { return GetParentPath(GetFilePath(m_DBFullName)); }

// Opens a library in a fixed order: grid, per-library state, class tree, tool buttons, first
// class, price column, layout. The tree must be loaded before a node can be selected, and
// classClick reads m_DBFullName, so that is set early.
void QvView::Load(QString &p_dbFullName)
{
    const ui::WaitCursor wait;
    d->initViewGrid();
    d->m_DBFullName = p_dbFullName;
    d->m_QuotaLibraries.clear();
    d->m_Noted.clear();
    const Style s = d->style();
    if (s != Style::Other) {
        QVariantList args{p_dbFullName, indexTable(s)};
        invoke(d->tree, treeId::LoadTree, InvokeKind::Method, args);
        const bool quotas = s == Style::DE;
        // Materials and quotas both get the index and price tools, the data book gets neither, and
        // the link tool is for quotas alone.
        const bool library = s != Style::DataBook;
        callBar(d->QvBar, library ? barId::ShowTool_Index : barId::HideTool_Index);
        callBar(d->QvBar, library ? barId::ShowTool_WithPrice : barId::HideTool_WithPrice);
        callBar(d->QvBar, quotas ? barId::ShowTool_Link : barId::HideTool_Link);
    }
    // Node 2 is the one opened at the start, so a tree with fewer than two nodes loads no rows
    // here.
    if (invoke(d->tree, treeId::GetNodeCount, InvokeKind::Method).toInt() >= 2) {
        QObject *node = invoke(d->tree, treeId::GetNode, InvokeKind::Method, {short(2)}).value<QObject *>();
        if (node)
            invoke(node, QStringLiteral("Selected"), InvokeKind::PropertyPut, {true});
        d->classClick(invoke(d->tree, treeId::GetSelectedNodeID, InvokeKind::Method).value<short>());
    }
    // A column index below kFixedCols means that this price file has no column yet. Coming after
    // the class is loaded, the new column finds its rows already in the grid.
    if (!d->m_PriceDBFullPath.isEmpty() && d->F->colIndex(d->m_PriceDBFullPath) < kFixedCols)
        d->addPriceColumn(d->m_PriceDBFullPath);
    d->layout();
}

// Shows one class of the given library without touching the tree or m_DBFullName.
void QvView::LoadData(QString &p_dbFullName, QString &p_Class)
{
    const ui::WaitCursor wait;
    d->loadData(p_dbFullName, p_Class);
}

void QvViewPrivate::classClick(short p_NodeID)
{
    const QString table = indexTable(style());
    if (table.isEmpty())
        return;
    QString cls;
    {
        // The inner scope closes the database before loadData opens the same file again.
        const dao::Database db = OpenDB(m_DBFullName);
        const dao::Recordset rs = db.openRecordset(QStringLiteral("SELECT Class FROM %1 WHERE ID=?").arg(table), {p_NodeID});
        // A node ID without a row leaves the grid as it is.
        if (rs.eof())
            return;
        cls = dao::text(rs.value(0));
    }
    const ui::WaitCursor wait;
    loadData(m_DBFullName, cls);
}

void QvViewPrivate::loadData(const QString &p_dbFullName, const QString &p_Class)
{
    const Style s = style();
    if (s == Style::Other)
        return;
    // The old rows go before the database is opened, so a failure to open does not leave another
    // class on display.
    F->setRows(1);
    const dao::Database db = OpenDB(p_dbFullName);
    if (s == Style::Mate)
        m_MateKey = GetKeyInfo(db, QStringLiteral("Key"));
    fillRows(db, classRowsSql(s, p_Class));
}

void QvView::FindOne()
{
    frmPub_Find dialog(this);
    dialog.ShowModal();
    // A state other than 0 means the dialog was left without a search; the present rows stay.
    if (dialog.GetUnloadState() != 0)
        return;
    const Style s = d->style();
    if (s == Style::Other)
        return;
    const ui::WaitCursor wait;
    const dao::Database db = OpenDB(d->m_DBFullName);
    // The search covers the whole library, not just the selected class, and its hits replace the
    // rows in the grid.
    d->fillRows(db, searchRowsSql(s, dialog.GetRangeKind(), dialog.GetFindKind(), dialog.GetFindName()));
}

// Runs the query to its end, replaces the grid's rows with the result, then marks the quotas with
// errata and refills the price columns. The query must return Code, Name, Unit and ID first, in
// that order.
void QvViewPrivate::fillRows(const dao::Database &db, const CatalogueSql &query)
{
    const Style s = style();
    // Read whole first, then written into the grid a rectangle at a time.
    std::vector<QString> cells; // Code, Name, Unit, ID of each row
    std::vector<int> errata;    // rows of quotas with erratum records
    {
        dao::RowReader rows(db, query.sql, query.params);
        while (rows.next()) {
            for (int c = 0; c < 4; ++c)
                cells.push_back(rows.text(c));
            // Column 4 exists in the quota query alone. The row's four cells are already stored,
            // so the division gives its grid row: 12 cells mean row 3, as row 0 is the header.
            if (s == Style::DE && rows.integer(4) != 0)
                errata.push_back(int(cells.size() / 4));
        }
    }
    const int n = int(cells.size() / 4);
    // Shrinking to the header first discards the old rows with their colours and marks, which a
    // plain resize would keep for rows that remain.
    F->setRows(1);
    F->setRows(1 + n);
    // With no hits the range would run from row 1 to row 0.
    if (n > 0) {
        F->setTextRange(1, QvView::Code, n, QvView::ID, cells);
        if (s != Style::Mate) {
            for (int r = 1; r <= n; ++r) {
                F->setIsSubtotal(r, true);
                F->setRowOutlineLevel(r, 0);
            }
        }
        if (s == Style::DataBook)
            F->setCell(grid::CellProperty::Text, 1, QvView::RowKind, n, QvView::RowKind, QStringLiteral("DataBook"));
    }
    // Row r has its Name at index (r - 1) * 4 + 1, so row 3 reads cell 9.
    for (const int r : errata) {
        // The mark the click on column Other answers with CallDEEditRecord.
        F->setTextMatrix(r, QvView::Name, cells[size_t(r - 1) * 4 + 1] + QStringLiteral(" [") + kErratum + QLatin1Char(']'));
        F->setCell(grid::CellProperty::ForeColor, r, QvView::Name, int(kErratumColor));
        F->setTextMatrix(r, QvView::Other, kErratum);
        F->setCell(grid::CellProperty::ForeColor, r, QvView::Other, int(kErratumColor));
    }
    if (s != Style::DataBook)
        fillPriceColumns();
}

void QvViewPrivate::fillPriceColumns()
{
    for (int c = kFixedCols; c < F->cols(); ++c)
        fillPriceColumn(c);
}

void QvViewPrivate::addPriceColumn(const QString &p_FileFullName)
{
    // A price file that is gone is passed over without a message.
    if (!QFileInfo(p_FileFullName).isFile())
        return;
    // The file name is the column key, so a second column for one file is refused with a warning.
    for (int c = kFixedCols; c < F->cols(); ++c) {
        if (F->colKey(c) == p_FileFullName) {
            ui::warn(QStringLiteral("价格已经存在！"), QStringLiteral("提示"), q);
            return;
        }
    }
    const int col = F->cols();
    F->setCols(col + 1);
    F->setColWidth(col, 1000);
    F->setColKey(col, p_FileFullName);
    F->setColAlignment(col, grid::RightCenter);
    {
        // Closed at the end of this scope, before fillPriceColumn opens the same file.
        const dao::Database price = OpenDB(p_FileFullName);
        F->setTextMatrix(0, col, GetKeyInfo(price, QStringLiteral("ShortName")));
    }
    fillPriceColumn(col);
}

// Looks up the prices of the rows now in the grid, in batches of IDs. Rows whose ID has no price
// record are not written, so their cells keep what they hold.
void QvViewPrivate::fillPriceColumn(int p_Col)
{
    const Style s = style();
    if (s != Style::Mate && s != Style::DE)
        return;
    // Rows by ID, so that one query serves every row of a batch of IDs.
    QHash<qint32, QList<int>> rowsOf;
    for (int r = 1; r < F->rows(); ++r) {
        const qint32 id = idOf(r);
        // Quota rows need a positive ID to be priced; material rows are taken with whatever ID
        // they have.
        if (s == Style::Mate || id > 0)
            rowsOf[id] << r;
    }
    const dao::Database price = OpenDB(F->colKey(p_Col));
    const QString select = s == Style::Mate ? QStringLiteral("SELECT MateID, Price FROM Price WHERE MateID IN (%1) ORDER BY MateID, rowid")
                                            : QStringLiteral("SELECT DMID, CorePrice FROM DMPrice WHERE DMID IN (%1) ORDER BY DMID, rowid");
    const QList<qint32> ids = rowsOf.keys();
    // The order of the hash keys does not matter, as results are matched by ID. For 1200 IDs the
    // batches are 500, 500 and 200.
    for (qsizetype from = 0; from < ids.size(); from += kIdsPerQuery) {
        const qsizetype n = std::min<qsizetype>(kIdsPerQuery, ids.size() - from);
        QVariantList params;
        params.reserve(n);
        for (qsizetype i = 0; i < n; ++i)
            params << ids[from + i];
        // One mark per bound value: n = 3 gives "?,?,?". The loop condition ensures that n is at
        // least 1.
        QString marks = QStringLiteral("?");
        marks += QStringLiteral(",?").repeated(n - 1);
        dao::Recordset rs = price.openRecordset(select.arg(marks), params);
        // The flag is needed beside last because 0 can be a material's ID; without it that ID's
        // first price would pass for a repeat.
        qint32 last = 0;
        bool any = false;
        for (; !rs.eof(); rs.moveNext()) {
            const qint32 id = rs.value(0).toInt();
            // The first price row of an ID counts, whatever its other keys.
            if (any && id == last)
                continue;
            any = true;
            last = id;
            const double value = Val(dao::text(rs.value(1)));
            for (int r : rowsOf.value(id))
                F->setNumberMatrix(r, p_Col, value, kPriceFormat);
        }
    }
}

} // namespace qv::view
