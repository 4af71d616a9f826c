/*
 * The resource grid control: it shows the resources of a work and offers its properties, methods
 * and events to a host through a dispatch table. The host sets the properties, which only fill
 * d->ctx, then calls InitTable for the columns and LoadMate for the rows; LoadMate refuses to run
 * before InitTable. The data live in d->sheet, and the grid is filled from it. d->loading is
 * raised while code fills the grid. What could not be shown is gathered in LoadNotes and told to
 * the user after the work is done.
 */
#include "qvmatetable.h"

#include "aggregaterows.h"
#include "matedispatch.h"
#include "mateerror.h"
#include "mateloader.h"
#include "qvmatetable_p.h"
#include "rowfeatures.h"

#include "bar/bar.h"
#include "com/dispatch.h"
#include "com/eventrelay.h"
#include "com/extender.h"
#include "com/olecolor.h"
#include "com/registry.h"
#include "foundation/failure.h"
#include "foundation/keyinfo.h"
#include "grid/grid.h"
#include "ui/dialogservice.h"
#include "ui/waitcursor.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSet>

using namespace qv::com;

namespace qv::mate {

namespace {

// Bands are found by name later, in LoadMate and lostFocus, so building and lookup share these
// constants.
const QString kPopBand = QStringLiteral("Pop");
const QString kFloatBand = QStringLiteral("FloatForm");

// Module state of the library: one update address for every grid of the process.
QString &moduleURL()
{
    // Created at the first call and kept until the process ends, so it does not depend on the
    // order in which static objects are built.
    static QString url;
    return url;
}

// The two pictures stored with the control: a mix (three stacked materials) and a resource the
// work defined (a figure).
QPixmap drawnPicture(bool mix)
{
    QPixmap pm(16, 16);
    // A new pixmap has undefined contents; without this fill the ground around the figure would be
    // random.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (mix) {
        const QColor colours[3] = {QColor(214, 120, 40), QColor(120, 120, 120), QColor(60, 120, 200)};
        // Three bars, each starting one pixel further right and ending at the same edge: x 2 with
        // width 11, then 3 with 10, then 4 with 9, all reaching 13.
        for (int i = 0; i < 3; ++i) {
            p.setPen(colours[i].darker(130));
            p.setBrush(colours[i]);
            p.drawRect(2 + i, 2 + 4 * i, 11 - i, 3);
        }
    } else {
        p.setPen(QColor(20, 90, 40));
        p.setBrush(QColor(60, 160, 80));
        p.drawEllipse(5, 1, 6, 6);
        p.drawRoundedRect(2, 8, 12, 7, 3, 3);
    }
    return pm;
}

// Sets a property of a control known only through its dispatch interface. A null control is
// ignored; an error of the call goes on to the caller, which is why the constructor calls this
// inside its try blocks.
void put(QWidget *control, const char *member, const QVariant &value)
{
    if (control)
        invoke(control, QString::fromLatin1(member), InvokeKind::PropertyPut, {value});
}

// The popup menu of the grid and the floating band of the machine-mix panel, as stored with the
// control.
void buildBands(qv::bar::Bar &bar)
{
    qv::bar::Band &pop = bar.addBand(kPopBand, qv::bar::Band::Kind::Popup);
    // Name and caption of each entry, in menu order; a null caption makes a separator. Names are
    // lookup keys, as LoadMate shows with Pop_ShowMateCalcCol, so a renamed entry must be changed
    // where it is looked up too.
    const char *const tools[][2] = {
        {"Pop_CallFile", "导入其他价格..."},       {"Pop_CallSaveAsPrice", "导入另存的市场价格..."},
        {"Pop_CallPriceFromExcel", "从Excel中导入价格..."}, {"lie1", nullptr},
        {"Pop_TPrice", "对价格作浮动调整..."},      {"Pop_SaveAsPrice", "市场价格另存..."},
        {"lie2", nullptr},                          {"Pop_FillPrice", "以首行价格向下批量填充"},
        {"Pop_TMS", "替换配比材料中组成..."},       {"Pop_CalcPrice", "计算自采材料单价"},
        {"Pop_MateFY", "调用单价计算程序计算单价..."}, {"Pop_MachMix", "配比材料/机械组成..."},
        {"Pop_ShowMateCalcCol", "显示单价计算列"},   {"Pop_ShowOrHideHJCol", "[显示/隐藏]合价列"},
        {"Pop_ShowRealNumCol", "显示施工用量列"},    {"lie3", nullptr},
        {"Pop_AnalyzeMachPrice", "计算机械市场价"},  {"lie4", nullptr},
        {"Pop_ExternFile", "养路费车船税标准..."},   {"Pop_DelItems", "删除当前材料的单价组成"},
    };
    for (const auto &tool : tools) {
        // Names are plain ASCII, while the captions are Chinese and have to be decoded as UTF-8.
        const QString name = QString::fromLatin1(tool[0]);
        pop.addTool(name, tool[1] ? qv::bar::Tool::Kind::Button : qv::bar::Tool::Kind::Separator,
                    tool[1] ? QString::fromUtf8(tool[1]) : QString());
    }
    // The floating band has a single widget tool as its content. Its band name must stay
    // kFloatBand, because lostFocus hides it by that name.
    bar.addBand(kFloatBand, qv::bar::Band::Kind::Floating, QStringLiteral("复合材料组成"))
        .addTool(QStringLiteral("frmMach"), qv::bar::Tool::Kind::Widget);
}

} // namespace

QvMateTablePrivate::QvMateTablePrivate(QvMateTable *owner) : q(owner) {}

// Shows only texts this control has not told before, together in one box. If one load notes A and
// B and the next B and C, the second box holds C alone.
void QvMateTablePrivate::tell(const LoadNotes &notes)
{
    QStringList fresh;
    for (const QString &note : notes.notes())
        if (!told.contains(note)) {
            // Also removes repeats within one load, since a text is known from its first
            // occurrence on.
            told.insert(note);
            fresh << note;
        }
    if (!fresh.isEmpty())
        qv::ui::warn(QStringLiteral("工料机表已装入, 以下内容未能显示:\n") + fresh.join(QLatin1Char('\n')), QStringLiteral("提示"), q);
}

// Shares its memory with tell(), so a text told by one of them is not told again by the other.
void QvMateTablePrivate::tellOnce(const QString &text)
{
    if (told.contains(text))
        return;
    told.insert(text);
    qv::ui::warn(text, QStringLiteral("提示"), q);
}

// The refresh button's click ends here, so an error is shown to the user instead of leaving the
// event handler.
void QvMateTablePrivate::refresh()
{
    try {
        // LoadMate takes this argument by reference, so it needs a variable, not a literal.
        bool loadNode = true;
        q->LoadMate(loadNode);
    } catch (const std::exception &e) {
        qv::ShowFailure(QStringLiteral("装载工料机"), e, q);
    }
}

// Loads the picture for mixes with a composition of their own, if a row needs it. onlyRow 0 looks
// at all rows, another value at that row alone. Call it before the rows are drawn, as drawing
// takes the pictures from d->pictures.
void QvMateTablePrivate::readEditIcon(LoadNotes &notes, int onlyRow)
{
    bool shown = false;
    // With onlyRow 5 the loop runs from 5 to 5, with 0 from 1 to the last row. It stops at the
    // first row that needs the picture.
    for (int r = onlyRow ? onlyRow : 1; r <= (onlyRow ? onlyRow : sheet.rowCount()) && !shown; ++r)
        shown = sheet.row(r).look.kindPicture == KindPicture::OwnComposition;
    // Without such a row the file is not touched, so a missing icon is not reported needlessly.
    if (!shown)
        return;
    // Emptied first, so that no picture of an earlier load stays when this one fails.
    pictures.edit = QPixmap();
    const QString icon = ctx.appPath + QStringLiteral("System/Ico/Edit/Edit.ico");
    if (!pictures.edit.load(icon))
        notes.add(QStringLiteral("图标文件 %1 无法读取, 自有组成的配比材料以配比图标显示").arg(icon));
}

// Builds the child controls in order: frame, grid, refresh button, bar. The frame and the button
// come from other control libraries and may be missing; grid and bar are created directly and are
// required.
QvMateTable::QvMateTable(QWidget *parent) : Control(parent), d(std::make_unique<QvMateTablePrivate>(this))
{
    d->pictures.mix = drawnPicture(true);
    d->pictures.user = drawnPicture(false);

    auto &registry = ControlRegistry::instance();
    // A failure costs only the frame and a warning in the log. Later uses of d->box therefore test
    // it for null.
    try {
        d->box = registry.create(QStringLiteral("Qv_Head.QvHeadWithClose"), this);
        d->box->setObjectName(QStringLiteral("Box"));
        put(d->box, "Caption", QString());
        put(d->box, "BorderColor", int(rgb(128, 128, 128)));
        put(d->box, "ShowCloseBotton", false);
    } catch (const std::exception &e) {
        qWarning("QvMateTable: the frame Box is left out: %s", e.what());
    }

    d->grid = new qv::grid::Grid(this);
    d->grid->setObjectName(QStringLiteral("F"));
    // One row is the header alone: an empty grid until LoadMate fills it.
    d->grid->setRows(1);

    try {
        // As with the frame, the control works without this button, and later code tests the
        // pointer.
        d->refreshButton = registry.create(QStringLiteral("Qv_Picture.QvPicture"), this);
        d->refreshButton->setObjectName(QStringLiteral("btnRefresh"));
        put(d->refreshButton, "Caption", QStringLiteral("点击此处装载工料机 >>"));
        // A first position in twips; resizeControl moves the button once the header height is
        // known.
        model().place(d->refreshButton, TwipsRect{0, 340, 3000, 300});
        connectEvent(d->refreshButton, QStringLiteral("Click"), this, [this](QVariantList &) { d->refresh(); });
    } catch (const std::exception &e) {
        qWarning("QvMateTable: the refresh button is left out: %s", e.what());
    }

    d->bar = new qv::bar::Bar(this);
    d->bar->setObjectName(QStringLiteral("ab"));
    d->bar->hide();
    buildBands(*d->bar);
    // Cancels the opening of the bar's customise band, so users cannot rearrange the menu; other
    // bands open as usual.
    connect(d->bar, &qv::bar::Bar::bandOpen, this, [](qv::bar::Band *band, bool &cancel) {
        if (band->name() == qv::bar::Bar::CustomizeBand)
            cancel = true;
    });
    // Called only when the grid and the bar exist and the optional controls have been tried.
    d->connectHandlers();
    // Puts the frame behind its siblings, which would otherwise depend on the order of creation.
    if (d->box)
        d->box->lower();
}

QvMateTable::~QvMateTable()
{
    // The grid goes while the state its handlers use is still here.
    delete d->grid;
    // Deleting a child takes it off its parent's list, so the base class does not delete the grid
    // a second time.
    d->grid = nullptr;
}

// Places frame, grid and button in twips, each in a step of its own. The button's step reads the
// grid's box and so has to come after the grid's.
void QvMateTable::resizeControl()
{
    const double w = scaleWidth();
    const double h = scaleHeight();
    step("Box", [&] {
        if (d->box)
            model().place(d->box, TwipsRect{0, 0, w, h});
    });
    step("F", [&] {
        // A width of 15 would give the grid -5, so the placement is given up before the model sees
        // a negative size.
        if (w - 20 < 0 || h - 50 < 0)
            throw std::invalid_argument("too small for the grid"); // the grid keeps its size
        // Leaves 10 free at the left, top and right, and 40 below: at a height of 1000 the grid
        // runs from 10 to 960.
        model().place(d->grid, TwipsRect{10, 10, w - 20, h - 50});
    });
    step("btnRefresh", [&] {
        if (!d->refreshButton)
            return;
        // A height that is not above 0 falls back to 300, the height the constructor gave the
        // button.
        const double height = Extender(d->refreshButton).Height();
        // The top lies 10 below the grid's minimum row height, and the width is that of the grid.
        model().place(d->refreshButton, TwipsRect{0, double(d->grid->rowHeightMin()) + 10,
                                                  twipsModel().box(QStringLiteral("F")).width, height > 0 ? height : 300});
    });
}

void QvMateTable::lostFocus()
{
    step("FloatForm", [&] {
        // Hides the floating band when the control loses the focus; the layout is recalculated so
        // that the bar takes note of it.
        d->bar->band(kFloatBand).setVisible(false);
        d->bar->recalcLayout();
    });
    d->session.checkpoint(); // the edits so far into the file while the user is elsewhere
}

// The setters from here on only store the value. Nothing is reopened or redrawn until InitTable or
// LoadMate passes d->ctx on, so the host may set them in any order before that.
QString QvMateTable::deKey() const { return d->ctx.deKey; }
void QvMateTable::setDeKey(const QString &value) { d->ctx.deKey = value; }
QString QvMateTable::Path_App() const { return d->ctx.appPath; }
void QvMateTable::setPath_App(const QString &value) { d->ctx.appPath = value; }
QString QvMateTable::Path_Data() const { return d->ctx.dataPath; }
void QvMateTable::setPath_Data(const QString &value) { d->ctx.dataPath = value; }
short QvMateTable::WorkID() const { return d->ctx.workID; }
void QvMateTable::setWorkID(short value) { d->ctx.workID = value; }
qint32 QvMateTable::NodeID() const { return d->ctx.nodeID; }
void QvMateTable::setNodeID(qint32 value) { d->ctx.nodeID = value; }
QString QvMateTable::WorkDBFullName() const { return d->ctx.workDBFullName; }
void QvMateTable::setWorkDBFullName(const QString &value) { d->ctx.workDBFullName = value; }
QString QvMateTable::TableClass() const { return d->ctx.tableClass; }
void QvMateTable::setTableClass(const QString &value) { d->ctx.tableClass = value; }
bool QvMateTable::CanEdit() const { return d->canEdit; }

// Takes effect where the flag is next asked for; the grid itself is not touched here.
void QvMateTable::setCanEdit(bool value) { d->canEdit = value; }

void QvMateTable::SetRealNumColState(bool value) { d->ctx.realNumColState = value; }
void QvMateTable::SetURL(const QString &value) { moduleURL() = value; }
QString QvMateTable::updateURL() { return moduleURL(); }

// Builds the columns anew and makes LoadMate possible. The new sheet is kept in a local variable
// until the session is open and the grid has taken the layout, so an error on the way leaves
// d->sheet as it was.
void QvMateTable::InitTable()
{
    MateSheet sheet(BuildMateLayout(d->ctx));
    sheet.setShowHJCol(d->ctx.showHJCol);
    d->session.open(d->ctx);
    {
        // Raised only for this block and put back even when applyLayout throws.
        const QScopedValueRollback<bool> filling(d->loading, true);
        applyLayout(*d->grid, sheet.layout(), d->pictures);
    }
    // Replaces the former sheet with its rows, so a LoadMate has to follow before data are shown
    // again.
    d->sheet = std::move(sheet);
    // The feature index was made for the sheet just replaced.
    d->features.reset();
    d->laidOut = true;
    resizeControl(); // the button lies below the header row, whose height the layout sets
    d->tell(d->sheet.layout().notes);
}

void QvMateTable::LoadPriceCol()
{
    // The price columns are part of the layout, so loading them means the whole of InitTable,
    // including the loss of the loaded rows.
    InitTable();
}

// Empties the grid, loads the rows into d->sheet and shows them. Errors go to the caller;
// refresh() is the variant that shows them to the user.
void QvMateTable::LoadMate(bool &p_LoadNode)
{
    // The menu entry starts unchecked with each load.
    if (qv::bar::Tool *tool = d->bar->band(kPopBand).findTool(QStringLiteral("Pop_ShowMateCalcCol")))
        tool->setChecked(false);
    if (d->refreshButton)
        d->refreshButton->hide();
    // Done before the check below, so even a refused or failed load leaves no old rows on view.
    d->grid->setRows(1);
    if (!d->laidOut)
        throw MateTableError(QStringLiteral("QvMateTable: LoadMate 之前须先调用 InitTable"));

    // Declared outside the block because the button and the messages after it still need the
    // result.
    LoadOutcome outcome;
    {
        // The block ends the wait cursor and the loading flag before a message box can open below.
        const ui::WaitCursor hourglass;
        const QScopedValueRollback<bool> filling(d->loading, true);
        // Dropped before the load, so a failure cannot leave an index of earlier data behind.
        d->features.reset();
        try {
            // Opened again, since the host may have changed the work or its file after InitTable.
            d->session.open(d->ctx);
            outcome = mate::LoadMate(d->sheet, d->ctx, p_LoadNode, d->session.db());
        } catch (...) {
            // The column states are applied even for a failed load, so the header still fits the
            // layout; the error then goes on unchanged.
            applyColumnStates(*d->grid, d->sheet.layout());
            throw;
        }
        d->features = outcome.features;
        d->machines.reset(outcome.machineDefaults);
        // Before fillRows, which draws with the picture read here, and before tell(), which
        // reports a picture that could not be read.
        d->readEditIcon(outcome.notes);
        fillRows(*d->grid, d->sheet, d->pictures);
        // Read-only until the current cell moves and decides.
        d->setEditable(false);
        d->session.checkpoint();
    }
    // The load may leave the rows to the user's request. A click on the button then runs
    // refresh(), which loads with the argument true.
    if (outcome.waitsForButton && d->refreshButton)
        d->refreshButton->show();
    d->tell(outcome.notes);
}

// Works out the features of a single row again, in the sheet first and then in the grid. p_Row has
// to be a data row, counted from 1: readEditIcon takes 0 as all rows.
void QvMateTable::SetRowFeatures(int &p_Row)
{
    // An index made for this call alone; the one kept in d->features is neither used nor changed.
    FeatureIndex index(d->ctx.workDBFullName, d->ctx.workID, d->ctx.appPath);
    LoadNotes notes;
    mate::SetRowFeatures(d->sheet, p_Row, index, notes);
    d->readEditIcon(notes, p_Row);
    refreshRow(*d->grid, d->sheet, p_Row, d->pictures);
    d->tell(notes);
}

QVariant QvMateTable::GetDefaultSLCoe(const QVariant &p_dbWork, short &p_workID)
{
    // Opens the database whose file name the variant holds, apart from d->session, so it answers
    // for a work other than the one shown too.
    return QVariant(mate::GetDefaultSLCoe(qv::OpenDB(p_dbWork.toString()), p_workID));
}

qv::grid::Grid *QvMateTable::grid() const { return d->grid; }
qv::bar::Bar *QvMateTable::bar() const { return d->bar; }
QWidget *QvMateTable::refreshButton() const { return d->refreshButton; }
DispatchTable QvMateTable::dispatchTable()
{
    // Hosts may bind to the numbers as well as the names, so both are part of the interface as
    // written: change neither, and give new members new numbers. put entries can only be written,
    // persist belongs to the property just before it, and the braces at the end of some methods
    // hold defaults for arguments the host leaves out. Events have a numbering of their own.
    return DispatchBuilder<QvMateTable>()
        .property(0x6803036C, QStringLiteral("deKey"), &QvMateTable::deKey, &QvMateTable::setDeKey)
        .property(0x6803036B, QStringLiteral("Path_App"), &QvMateTable::Path_App, &QvMateTable::setPath_App)
        .property(0x6803036A, QStringLiteral("Path_Data"), &QvMateTable::Path_Data, &QvMateTable::setPath_Data)
        .property(0x68030369, QStringLiteral("WorkID"), &QvMateTable::WorkID, &QvMateTable::setWorkID)
        .property(0x68030368, QStringLiteral("NodeID"), &QvMateTable::NodeID, &QvMateTable::setNodeID)
        .property(0x68030367, QStringLiteral("WorkDBFullName"), &QvMateTable::WorkDBFullName, &QvMateTable::setWorkDBFullName)
        .property(0x68030366, QStringLiteral("CanEdit"), &QvMateTable::CanEdit, &QvMateTable::setCanEdit)
        .persist(false, Write::Always) // a control placed anew is read-only until the host says otherwise
        .put(0x68030365, QStringLiteral("SetRealNumColState"), &QvMateTable::SetRealNumColState)
        .property(0x68030364, QStringLiteral("TableClass"), &QvMateTable::TableClass, &QvMateTable::setTableClass)
        .method(0x6003036D, QStringLiteral("InitTable"), &QvMateTable::InitTable)
        .method(0x6003036E, QStringLiteral("LoadPriceCol"), &QvMateTable::LoadPriceCol)
        .method(0x6003037A, QStringLiteral("LoadMate"), &QvMateTable::LoadMate, {false})
        .method(0x6003037E, QStringLiteral("SetRowFeatures"), &QvMateTable::SetRowFeatures)
        .method(MateDispID::ClassMate, QStringLiteral("ClassMate"), &QvMateTable::ClassMate)
        .method(MateDispID::ShowClassForm, QStringLiteral("ShowClassForm"), &QvMateTable::ShowClassForm)
        .method(MateDispID::GetRows, QStringLiteral("GetRows"), &QvMateTable::GetRows)
        .method(MateDispID::HideCol_JG, QStringLiteral("HideCol_JG"), &QvMateTable::HideCol_JG)
        .method(MateDispID::HideCol_SH, QStringLiteral("HideCol_SH"), &QvMateTable::HideCol_SH)
        .method(MateDispID::HideCol_IsZ, QStringLiteral("HideCol_IsZ"), &QvMateTable::HideCol_IsZ)
        .method(MateDispID::HideCol_NoT, QStringLiteral("HideCol_NoT"), &QvMateTable::HideCol_NoT)
        .method(MateDispID::HideCol_ZG, QStringLiteral("HideCol_ZG"), &QvMateTable::HideCol_ZG)
        .method(MateDispID::SetActive, QStringLiteral("SetActive"), &QvMateTable::SetActive)
        .method(MateDispID::GetRow, QStringLiteral("GetRow"), &QvMateTable::GetRow)
        .method(MateDispID::GetMateID_CurRow, QStringLiteral("GetMateID_CurRow"), &QvMateTable::GetMateID_CurRow)
        .method(MateDispID::GetMateKey_CurRow, QStringLiteral("GetMateKey_CurRow"), &QvMateTable::GetMateKey_CurRow)
        .method(MateDispID::ShowOrHideMateCalcCol, QStringLiteral("ShowOrHideMateCalcCol"), &QvMateTable::ShowOrHideMateCalcCol)
        .method(MateDispID::GetPriceColIndex, QStringLiteral("GetPriceColIndex"), &QvMateTable::GetPriceColIndex)
        .put(MateDispID::SetURL, QStringLiteral("SetURL"), &QvMateTable::SetURL)
        .method(MateDispID::ShowOrHideHJCol, QStringLiteral("ShowOrHideHJCol"), &QvMateTable::ShowOrHideHJCol)
        .method(MateDispID::ReSumNum, QStringLiteral("ReSumNum"), &QvMateTable::ReSumNum)
        .method(MateDispID::GetOneRowPrice, QStringLiteral("GetOneRowPrice"), &QvMateTable::GetOneRowPrice, {qint32(0)})
        .method(MateDispID::SetOneRowPrice, QStringLiteral("SetOneRowPrice"), &QvMateTable::SetOneRowPrice)
        .method(MateDispID::SetOnePrice, QStringLiteral("SetOnePrice"), &QvMateTable::SetOnePrice)
        .method(MateDispID::UpdateOneMate, QStringLiteral("UpdateOneMate"), &QvMateTable::UpdateOneMate)
        .method(MateDispID::FillPrice, QStringLiteral("FillPrice"), &QvMateTable::FillPrice)
        .method(MateDispID::TPrice, QStringLiteral("TPrice"), &QvMateTable::TPrice)
        .method(MateDispID::CallOtherPrice, QStringLiteral("CallOtherPrice"), &QvMateTable::CallOtherPrice)
        .method(MateDispID::SaveAsPrice, QStringLiteral("SaveAsPrice"), &QvMateTable::SaveAsPrice)
        .method(MateDispID::CallSaveAsPrice, QStringLiteral("CallSaveAsPrice"), &QvMateTable::CallSaveAsPrice)
        .method(MateDispID::CallPriceFromOtherWork, QStringLiteral("CallPriceFromOtherWork"), &QvMateTable::CallPriceFromOtherWork)
        .method(MateDispID::DelMateCalcItems, QStringLiteral("DelMateCalcItems"), &QvMateTable::DelMateCalcItems)
        .method(MateDispID::RangeCheck, QStringLiteral("RangeCheck"), &QvMateTable::RangeCheck)
        .method(MateDispID::Leach, QStringLiteral("Leach"), &QvMateTable::Leach)
        .method(MateDispID::LeachByNum, QStringLiteral("LeachByNum"), &QvMateTable::LeachByNum)
        .method(MateDispID::OrderArray, QStringLiteral("OrderArray"), &QvMateTable::OrderArray)
        .method(MateDispID::CallMateFY, QStringLiteral("CallMateFY"), &QvMateTable::CallMateFY)
        .method(MateDispID::AnalyzNumInDE, QStringLiteral("AnalyzNumInDE"), &QvMateTable::AnalyzNumInDE)
        .method(MateDispID::CallPriceFromExcel, QStringLiteral("CallPriceFromExcel"), &QvMateTable::CallPriceFromExcel)
        .method(0x600303E0, QStringLiteral("GetDefaultSLCoe"), &QvMateTable::GetDefaultSLCoe)
        .method(MateDispID::ShowMachMixDialog, QStringLiteral("ShowMachMixDialog"), &QvMateTable::ShowMachMixDialog)
        .method(MateDispID::CloseFloatForm, QStringLiteral("CloseFloatForm"), &QvMateTable::CloseFloatForm)
        .method(MateDispID::SetFloatFormSize, QStringLiteral("SetFloatFormSize"), &QvMateTable::SetFloatFormSize, {0, 0})
        .method(MateDispID::SetSubMatePrice, QStringLiteral("SetSubMatePrice"), &QvMateTable::SetSubMatePrice)
        .method(MateDispID::AnalyzeMachPrice, QStringLiteral("AnalyzeMachPrice"), &QvMateTable::AnalyzeMachPrice)
        .method(MateDispID::ShowAnalyzeMachDialog, QStringLiteral("ShowAnalyzeMachDialog"), &QvMateTable::ShowAnalyzeMachDialog)
        .method(MateDispID::CallExternFile_YLF, QStringLiteral("CallExternFile_YLF"), &QvMateTable::CallExternFile_YLF)
        .method(MateDispID::SwapMS, QStringLiteral("SwapMS"), &QvMateTable::SwapMS)
        .event(1, QStringLiteral("ChangeWithFile"), &QvMateTable::ChangeWithFile)
        .event(2, QStringLiteral("DoubleClickMate"), &QvMateTable::DoubleClickMate)
        .event(3, QStringLiteral("RowChange"), &QvMateTable::RowChange)
        .event(4, QStringLiteral("AferEditPrice"), &QvMateTable::AferEditPrice)
        .event(5, QStringLiteral("ChangeNotT"), &QvMateTable::ChangeNotT)
        .event(6, QStringLiteral("CalcOneMate"), &QvMateTable::CalcOneMate)
        .table();
}

namespace {
// Built when the library is loaded. It ties the class's meta object to the function above, so the
// table is found without an instance of the control.
const DispatchRegistration mateTableDispatch(&QvMateTable::staticMetaObject, &QvMateTable::dispatchTable);
} // namespace

} // namespace qv::mate

// Registers the class under the name a host creates it by, in the same way as the constructor
// creates its frame and button from the registry.
QV_COM_CONTROL_LIBRARY(registry)
{
    registry.registerClass<qv::mate::QvMateTable>(QStringLiteral("Qv_MateTable.QvMateTable"));
}
