/*
 * Shows a work's information rows in a grid and publishes the control to its hosts through a
 * dispatch table. LoadWorkInfo remembers the databases, work and class, seeds a work that has no
 * rows, then turns each row into a grid row and adds the price-file groups. Grid, button and date
 * picker signals run through one error handler into the private class, which shares that
 * remembered context. The hidden code and ID columns tie a grid row to its table row. The table
 * name and data folder have to be set before loading, as they are read at that moment.
 */
#include "qvworkinfo.h"

#include "folderpath.h"
#include "frmselectprice_info.h"
#include "infotable.h"
#include "pricebinding.h"
#include "qvworkinfo_p.h"
#include "workinfoerror.h"

#include "com/dispatch.h"
#include "com/registry.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "dao/transaction.h"
#include "foundation/keyinfo.h"
#include "foundation/library.h"
#include "foundation/text.h"
#include "grid/grid.h"
#include "ui/datepicker.h"
#include "ui/waitcursor.h"

#include <QDate>
#include <QEvent>
#include <QKeyEvent>
#include <QToolButton>

using namespace qv::com;
using qv::grid::CellProperty;
using qv::grid::Grid;

namespace qv::workinfo {

namespace {

// These names are used both to declare the frame lines and to colour them, so the two uses must
// keep the same strings.
const QString kLeft = QStringLiteral("shpLeft");
const QString kTop = QStringLiteral("shpTop");
const QString kRight = QStringLiteral("shpRight");
const QString kBottom = QStringLiteral("shpBottom");

constexpr OleColor kTitleBack = rgb(240, 240, 240);
constexpr int kTableTitleHeight = 260;
constexpr int kAddedTitleHeight = 250;

} // namespace

// The initialisers of DT and imgMore read F, so F must be declared before both in the class. As
// children of the grid they move with it and are deleted with it.
QvWorkInfoPrivate::QvWorkInfoPrivate(QvWorkInfo *owner)
    : q(owner), F(new Grid(owner)), DT(new ui::DatePicker(F)), imgMore(new QToolButton(F))
{
}

// Sets up what does not depend on a loaded work. Editing starts switched off.
void QvWorkInfoPrivate::applyLook()
{
    F->setFixedRows(0);
    F->setFixedCols(0);
    F->setCols(ColCount);
    F->setAppearance(0);
    F->setBorderStyle(0);
    F->setGridLines(1);
    F->setExtendLastCol(true);
    F->setWordWrapCells(true);
    F->setTabKeyNavigation(true);
    F->setEditable(grid::EditMode::None);
    // Zero width hides the code and ID columns while their cells stay readable; they identify a
    // row when it is loaded, given a default or collapsed.
    F->setColWidth(ColCode, 0);
    F->setColWidth(ColID, 0);
    F->setColAlignment(ColTitle, grid::RightCenter);
    F->setColAlignment(ColText, grid::LeftCenter);
    F->setColWidth(ColTitle, colWidth0);
    F->setOutlineCol(ColTitle);
    // Works together with the merge flag and the doubled text that appendTitle gives a title row.
    F->setMergeCells(1);
}

QvWorkInfo::QvWorkInfo(QWidget *parent) : Control(parent), d(std::make_unique<QvWorkInfoPrivate>(this))
{
    d->F->setObjectName(QStringLiteral("F"));
    d->DT->setObjectName(QStringLiteral("DT"));
    d->DT->hide();
    // Lets eventFilter see Enter and Escape before the picker handles them itself.
    d->DT->installEventFilter(this);
    d->imgMore->setObjectName(QStringLiteral("imgMore"));
    d->imgMore->setText(QStringLiteral("▼"));
    d->imgMore->setToolTip(QStringLiteral("选择日期"));
    // Without a focus policy, clicking the button does not take the focus away from the grid or
    // the picker.
    d->imgMore->setFocusPolicy(Qt::NoFocus);
    d->imgMore->setAutoRaise(true);
    d->imgMore->resize(16, 16);
    d->imgMore->hide();

    declareFrame(kLeft, kTop, kRight, kBottom);
    declareCorners();
    d->applyLook();
    setFocusProxy(d->F);

    // Each connection names its action for the error message and runs through handle, since an
    // exception must not escape from a slot into Qt's event loop.
    connect(d->F, &Grid::rowColChange, this, [this] { d->handle(QStringLiteral("切换行"), [this] { d->rowChanged(); }); });
    connect(d->F, &Grid::afterEdit, this,
            [this](int row, int) { d->handle(QStringLiteral("保存工程信息"), [this, row] { d->afterEdit(row); }); });
    connect(d->F, &Grid::dblClick, this, [this] { d->handle(QStringLiteral("展开标题"), [this] { d->doubleClicked(); }); });
    connect(d->F, &Grid::cellButtonClick, this, [this](int row, int col) {
        d->handle(QStringLiteral("编辑工程信息"), [this, row, col] { d->cellButton(row, col); });
    });
    connect(d->F, &Grid::keyDown, this, [this](int &keyCode, int shift) {
        if (keyCode == 115 && shift == 0) { // F4: the button of the cell
            keyCode = 0;
            d->handle(QStringLiteral("编辑工程信息"), [this] { d->pressF4(); });
        }
    });
    connect(d->imgMore, &QAbstractButton::clicked, this,
            [this] { d->handle(QStringLiteral("选择日期"), [this] { d->dateButtonClicked(); }); });
    // QDateEdit emits dateChanged for a date set by code as well as by the user, unless its
    // signals are blocked.
    connect(d->DT, &QDateEdit::dateChanged, this,
            [this] { d->handle(QStringLiteral("保存日期"), [this] { d->dateChanged(); }); });
    resize(300, 400);
}

QvWorkInfo::~QvWorkInfo()
{
    // The grid goes while the state its handlers use is still here.
    delete d->F;
}

// Turns a std::exception thrown by step into a message headed by what. The public methods do not
// pass through here when called directly, so their errors reach the caller.
void QvWorkInfoPrivate::handle(const QString &what, const std::function<void()> &step)
{
    try {
        step();
    } catch (const std::exception &e) {
        ShowFailure(what, e, q);
    }
}

void QvWorkInfo::resizeControl()
{
    const double w = scaleWidth();
    const double h = scaleHeight();
    step("shp", [&] { layoutFrame(); });
    // In twips: the grid starts 10 in from the left and top and is 30 smaller than the control,
    // which leaves 20 free at the right and bottom. A width of 3000 gives 2970; a width of 20
    // gives 0 instead of a negative size.
    step("F", [&] { model().place(d->F, TwipsRect{10, 10, std::max(0.0, w - 30), std::max(0.0, h - 30)}); });
    step("Angle", [&] { layoutCorners(); });
}

// Acts on key presses in the date picker; other events go on to the base class.
bool QvWorkInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d->DT && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter takes the sheet one row down; the row change puts the picker away.
            if (d->F->row() >= 0 && d->F->row() < d->F->rows() - 1)
                d->F->setRow(d->F->row() + 1);
            // Enter is consumed on the last row too, where there is no row to move to, so the
            // picker never gets it.
            return true;
        }
        if (key == Qt::Key_Escape) {
            // The picker is put away first, then the grid gets the keyboard back, so the user can
            // go on moving through the rows.
            d->hideDateEntry();
            d->F->setFocus();
            return true;
        }
    }
    return Control::eventFilter(watched, event);
}

// ---------------------------------------------------------------- properties

void QvWorkInfo::SetAppPath(const QString &p_Path) { d->appPath = FolderPath(p_Path); }
// The final separator that FolderPath supplies is needed: appendPriceGroups appends the library
// folder's name directly to this path.
void QvWorkInfo::SetDataPath(const QString &p_Path) { d->dataPath = FolderPath(p_Path); }

OleColor QvWorkInfo::BorderColor() const { return d->borderColor; }

void QvWorkInfo::setBorderColor(OleColor p_Color)
{
    // Colouring comes first because it can throw for an invalid colour; the stored value then
    // still matches what is shown.
    colorLines({kLeft, kTop, kRight, kBottom}, p_Color);
    d->borderColor = p_Color;
}

short QvWorkInfo::RowHeight() const { return d->rowHeight; }
void QvWorkInfo::setRowHeight(short p_Height) { d->rowHeight = p_Height; }

short QvWorkInfo::ColWidth0() const { return d->colWidth0; }

void QvWorkInfo::setColWidth0(short p_Width)
{
    d->colWidth0 = p_Width;
    d->F->setColWidth(ColTitle, p_Width);
}

QString QvWorkInfo::TableName() const { return d->tableName; }
void QvWorkInfo::setTableName(const QString &p_Name) { d->tableName = p_Name; }

void QvWorkInfo::setAllowEdit(bool p_Allow) { d->allowEdit = p_Allow; }

Grid *QvWorkInfo::grid() const { return d->F; }
ui::DatePicker *QvWorkInfo::datePicker() const { return d->DT; }
QAbstractButton *QvWorkInfo::dateButton() const { return d->imgMore; }

// ---------------------------------------------------------------- load

void QvWorkInfoPrivate::appendTitle(const QString &code, const QString &title, int height)
{
    // The new row goes to the end, so its index is the row count from before it was added.
    const int r = F->rows();
    F->setRows(r + 1);
    F->setTextMatrix(r, ColTitle, title);
    // The title stands in both visible columns because merging joins neighbouring cells of equal
    // text; with the row's merge flag it reads as one wide cell.
    F->setTextMatrix(r, ColText, title);
    F->setTextMatrix(r, ColCode, code);
    F->setMergeRow(r, true);
    F->setRowHeight(r, height);
    F->setCell(CellProperty::Alignment, r, 0, r, ColCount - 1, int(grid::LeftCenter));
    F->setCell(CellProperty::BackColor, r, 0, r, ColCount - 1, kTitleBack);
    F->setCell(CellProperty::FontBold, r, 0, r, ColCount - 1, true);
    F->setIsSubtotal(r, true);
    // Level 0 makes the row an outline node. The level 1 rows that follow, up to the next title,
    // fold under it.
    F->setRowOutlineLevel(r, 0);
}

// The kind decides the look: a title, a price row with a "..." button, a remark of double height,
// or a plain value. A kind of "标题信息*" marks a title that starts collapsed.
void QvWorkInfoPrivate::appendRow(const InfoRow &row)
{
    if (row.kind == QStringLiteral("标题信息") || row.kind == QStringLiteral("标题信息*")) {
        appendTitle(row.kind.endsWith(QLatin1Char('*')) ? kCollapsedTitleCode : kTitleCode, row.title, kTableTitleHeight);
        // The code cell of a title holds the title marker instead of the row's own code, so the
        // table row is kept through its ID.
        F->setTextMatrix(F->rows() - 1, ColID, QString::number(row.id));
        return;
    }
    const int r = F->rows();
    F->setRows(r + 1);
    F->setTextMatrix(r, ColTitle, row.title);
    F->setTextMatrix(r, ColText, row.text);
    F->setTextMatrix(r, ColCode, row.code);
    F->setTextMatrix(r, ColID, QString::number(row.id));
    if (row.kind == QStringLiteral("地区价格")) {
        F->setRowHeight(r, rowHeight);
        F->setColComboList(ColText, QStringLiteral("..."));
    } else {
        // Any kind ending in ".备注" gets two lines: with a row height of 300 that is 600 twips.
        const bool remark = row.kind.endsWith(QStringLiteral(".备注"));
        F->setRowHeight(r, remark ? 2 * int(rowHeight) : int(rowHeight));
        // A remark longer than its two lines shows its beginning; the editor shows it whole.
        if (remark)
            F->setCell(CellProperty::Alignment, r, ColText, int(grid::LeftTop));
    }
    F->setIsSubtotal(r, true);
    F->setRowOutlineLevel(r, 1);
}

// The first WithItem name of the row's code is its default; a code without names gives "".
QString QvWorkInfoPrivate::defaultText(const dao::Database &tmpl, int r) const
{
    const QStringList names = WithItemNames(tmpl, F->textMatrix(r, ColCode));
    if (names.isEmpty())
        return {};
    // "*Date" is a marker, not a value. It becomes today's date, written in the date picker's own
    // long format.
    if (names.first() == QStringLiteral("*Date"))
        return QDate::currentDate().toString(ui::DatePicker::longDateFormat());
    return names.first();
}

// Each DEIndex row holds parallel "|"-lists: keys, titles and file names at the same position
// describe one price column.
void QvWorkInfoPrivate::appendPriceGroups(const dao::Database &work)
{
    dao::Recordset rs = work.openRecordset(
        QStringLiteral("SELECT DEKey, WithPriceKey, WithPriceTitle, WithPriceName FROM DEIndex WHERE WorkID=? ORDER BY ID"),
        {workID});
    const QChar sep = QLatin1Char('|');
    for (; !rs.eof(); rs.moveNext()) {
        const QString deKey = dao::text(rs.value(0));
        const QString keys = dao::text(rs.value(1));
        const QString titles = dao::text(rs.value(2));
        const QString names = dao::text(rs.value(3));
        // The library is searched for by its key under "定额库/" on each load; an empty result means
        // it was not found.
        const QString library = FindLibraryFile(dataPath + QStringLiteral("定额库/"), QStringLiteral(".KXDE"), deKey);
        // A library missing from the data folder is said on its own title; the other groups follow.
        const QString title = library.isEmpty()
                                  ? QStringLiteral("对应价格文件[未找到定额库：%1]").arg(deKey)
                                  : QStringLiteral("对应价格文件[%1]").arg(GetKeyInfo(OpenDB(library), QStringLiteral("ShortName")));
        appendTitle(kTitleCode, title, kAddedTitleHeight);
        // The key list sets the number of rows, so surplus titles or names are ignored.
        const int count = GetStrItemCount(keys, sep);
        for (int i = 1; i <= count; ++i) {
            // The code joins library key and price key with a comma: library "D1" and column "P2"
            // give the prefix followed by "D1,P2". The three values are named variables because
            // AddOneInfo takes non-const references.
            QString code = kPricePrefix + deKey + QLatin1Char(',') + GetStrItem(keys, sep, i);
            QString caption = GetStrItem(titles, sep, i);
            QString text = ShownPriceName(GetStrItem(names, sep, i));
            q->AddOneInfo(code, caption, text);
        }
    }
}

void QvWorkInfo::LoadWorkInfo(QString &p_WorkDBName, short &p_WorkID, QString &p_SystemDBName, QString &p_Class)
{
    const ui::WaitCursor wait;
    // A value still being typed is stored before its row goes.
    d->F->finishEdit();
    d->hideDateEntry();
    // The context changes only after the open edit is finished; otherwise the typed value would be
    // stored against the new work.
    d->workDBName = p_WorkDBName;
    d->systemDBName = p_SystemDBName;
    d->workID = p_WorkID;
    d->templateClass = p_Class;

    // The old rows go before the databases are opened, so a failed open leaves an empty sheet
    // rather than rows of another work under the new context.
    d->F->setRows(0);
    d->F->setOutlineCol(ColTitle);
    d->F->setMergeCells(1);

    const dao::Database work = OpenDB(d->workDBName);
    const dao::Database tmpl = OpenDB(d->systemDBName);
    std::vector<InfoRow> rows = ReadWorkRows(work, d->tableName, d->workID);
    if (rows.empty()) {
        // Seeded whole or not at all: a work with some rows is never seeded again.
        const SeedSource source = SeedSourceOf(work, d->workID, d->templateClass);
        // The template database is read with the same table name as the work database.
        const std::vector<TemplateRow> seed = ReadTemplateRows(tmpl, d->tableName, source.templateClass);
        dao::Transaction transaction(work);
        AddWorkRows(work, d->tableName, d->workID, seed, source.workName);
        transaction.commit();
        // Read back because the template rows carry no ID, and the sheet needs the IDs to store
        // values later.
        rows = ReadWorkRows(work, d->tableName, d->workID);
    }
    for (const InfoRow &row : rows) {
        d->appendRow(row);
        const int r = d->F->rows() - 1;
        // Rows with a value are left alone. Title rows repeat their title in this column, so a
        // title with text gets no default.
        if (d->F->textMatrix(r, ColText).isEmpty()) {
            d->F->setTextMatrix(r, ColText, d->defaultText(tmpl, r));
            d->saveRow(work, r);
        }
    }
    // Collapsing waits until the table rows are in place, because a title has no rows under it at
    // the moment it is appended. The price groups come later and start open.
    for (int r = 0; r < d->F->rows(); ++r)
        if (d->F->textMatrix(r, ColCode) == kCollapsedTitleCode)
            d->F->setIsCollapsed(r, int(grid::OutlineState::Collapsed));
    // Any value other than exactly "1" leaves the price groups out.
    if (GetKeyInfo(work, QStringLiteral("CanEditWithPriceFileName")) == QStringLiteral("1"))
        d->appendPriceGroups(work);
    d->applyRowState();
}

void QvWorkInfo::AddOneTitle(QString &p_TitleCode, QString &p_TitleName)
{
    d->appendTitle(p_TitleCode, p_TitleName, kAddedTitleHeight);
}

void QvWorkInfo::AddOneInfo(QString &p_Code, QString &p_Name, QString &p_Text)
{
    // The ID cell is not filled, unlike in appendRow: that is how a row without a table row
    // differs from a stored one. Price-file rows are made here as well.
    const int r = d->F->rows();
    d->F->setRows(r + 1);
    d->F->setTextMatrix(r, ColCode, p_Code);
    d->F->setTextMatrix(r, ColTitle, p_Name);
    d->F->setTextMatrix(r, ColText, p_Text);
    d->F->setRowHeight(r, d->rowHeight);
    d->F->setIsSubtotal(r, true);
    d->F->setRowOutlineLevel(r, 1);
}

// ---------------------------------------------------------------- interface

DispatchTable QvWorkInfo::dispatchTable()
{
    // Each persist belongs to the property just before it. Hosts may be bound to the numbers as
    // well as the names, so an existing entry must keep both, and a new one needs a number of its
    // own.
    return DispatchBuilder<QvWorkInfo>()
        .put(0x6803002D, QStringLiteral("SetAppPath"), &QvWorkInfo::SetAppPath)
        .put(0x6803004C, QStringLiteral("SetDataPath"), &QvWorkInfo::SetDataPath)
        .property(0x68030032, QStringLiteral("BorderColor"), &QvWorkInfo::BorderColor, &QvWorkInfo::setBorderColor)
        .persist(OleColor(0), Write::Always)
        .property(0x68030031, QStringLiteral("RowHeight"), &QvWorkInfo::RowHeight, &QvWorkInfo::setRowHeight)
        .persist(short(300))
        .property(0x68030030, QStringLiteral("ColWidth0"), &QvWorkInfo::ColWidth0, &QvWorkInfo::setColWidth0)
        .persist(short(1200))
        .property(0x6803002F, QStringLiteral("TableName"), &QvWorkInfo::TableName, &QvWorkInfo::setTableName)
        .persist(QStringLiteral("WorkInfo"))
        .put(0x6803002E, QStringLiteral("AllowEdit"), &QvWorkInfo::setAllowEdit)
        .method(0x60030033, QStringLiteral("LoadWorkInfo"), &QvWorkInfo::LoadWorkInfo)
        .method(0x60030034, QStringLiteral("AddOneTitle"), &QvWorkInfo::AddOneTitle)
        .method(0x60030035, QStringLiteral("AddOneInfo"), &QvWorkInfo::AddOneInfo)
        .method(0x60030036, QStringLiteral("SetOneInfo"), &QvWorkInfo::SetOneInfo)
        .method(0x60030037, QStringLiteral("GetOneInfo"), &QvWorkInfo::GetOneInfo)
        .method(0x60030038, QStringLiteral("ClearPriceInfo"), &QvWorkInfo::ClearPriceInfo)
        .method(0x60030039, QStringLiteral("RefreshWorkInfo"), &QvWorkInfo::RefreshWorkInfo)
        .method(0x60030045, QStringLiteral("ChangeCellCombolist"), &QvWorkInfo::ChangeCellCombolist)
        .method(0x60030047, QStringLiteral("UpdateRow"), &QvWorkInfo::UpdateRow)
        .method(0x60030048, QStringLiteral("CopyInfo"), &QvWorkInfo::CopyInfo)
        .method(0x60030049, QStringLiteral("PastInfo"), &QvWorkInfo::PastInfo)
        .method(0x6003004A, QStringLiteral("EditLinkWorkInfo"), &QvWorkInfo::EditLinkWorkInfo)
        .method(0x6003004B, QStringLiteral("GetDataKind"), &QvWorkInfo::GetDataKind)
        .event(2, QStringLiteral("ChangeWithPrice"), &QvWorkInfo::ChangeWithPrice)
        .event(1, QStringLiteral("WorkInfoRowChange"), &QvWorkInfo::WorkInfoRowChange)
        .table();
}

namespace {
// Nothing refers to this object; it exists for its constructor, which ties the class to its
// dispatch table when the library is loaded.
const DispatchRegistration registration(&QvWorkInfo::staticMetaObject, &QvWorkInfo::dispatchTable);
} // namespace

} // namespace qv::workinfo

// The string is the ProgID by which a host asks for the control, so changing it breaks hosts that
// create it by name.
QV_COM_CONTROL_LIBRARY(registry)
{
    registry.registerClass<qv::workinfo::QvWorkInfo>(QStringLiteral("Qv_WorkInfo.QvWorkInfo"));
}
