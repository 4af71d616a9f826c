// The tool bar of the fee table and the handlers of its children: the fee-class box, the rate
// mark boxes, the coefficient box, the tool "导入", the floating band and the index grid's row
// change. Every handler runs guarded: a failure is shown to the user and goes no further.
#include "fytableprivate.h"

#include "fytablemessages.h"
#include "markrates.h"

#include "bar/bar.h"
#include "com/twips.h"
#include "dao/database.h"
#include "file/folderpath.h"
#include "foundation/keyinfo.h"
#include "foundation/workdb.h"
#include "grid/grid.h"

#include <QApplication>
#include <QDebug>
#include <QHash>
#include <QStyle>

namespace qv::fytable {

using qv::bar::Tool;

namespace {

const QString kMain = QStringLiteral("Main");
const QString kPop = QStringLiteral("Pop");

// The tools of band "Main", left to right; the rate tools stand behind them.
struct ToolDesign
{
    const char *name;
    Tool::Kind kind;
    const char *caption;
    const char *description;
};
// Tools added later go behind these, and removeRateTools relies on that: it keeps the first
// kFixedTools entries and removes whatever follows.
const ToolDesign kMainTools[] = {
    {"Edit_Call", Tool::Kind::Button, "选择费用", "打开其他取费文件"},
    {"Edit_Kind", Tool::Kind::Combo, "专业类别：", ""},
    {"Edit_Coe", Tool::Kind::Text, "系数：", "输入\"调整系数\"按 \"回车键\" 进行调整"},
    {"|", Tool::Kind::Separator, "", ""},
    {"Edit_OpenFY", Tool::Kind::Button, "调用", "调用其他费用文件"},
    {"Edit_SaveFY", Tool::Kind::Button, "另存", "费用文件另存"},
    {"Edit_CallFL", Tool::Kind::Button, "导入", "从其他工程中导入费率"},
    {"Edit_OpenFL", Tool::Kind::Button, "费率模板", "导入费率模板"},
    {"Edit_SaveFL", Tool::Kind::Button, "费率另存", "费率另存为..."},
    {"|", Tool::Kind::Separator, "", ""},
    {"Edit_FLFile", Tool::Kind::Button, "", "选择费率标准"},
};
// Separators count as tools, which makes 11 here. Taken from the table, the number follows any
// change to it.
constexpr int kFixedTools = int(std::size(kMainTools));

// The right-click menu of the fee grid, top to bottom.
const ToolDesign kPopTools[] = {
    {"Pop_AddStandarItems", Tool::Kind::Button, "添加标准费用项", ""},
    {"Pop_Add", Tool::Kind::Button, "添项", ""},
    {"Pop_Del", Tool::Kind::Button, "删项", ""},
    {"|", Tool::Kind::Separator, "", ""},
    {"Pop_CallOtherFY", Tool::Kind::Button, "选择取费文件...", ""},
    {"Pop_CallDefaultFY", Tool::Kind::Button, "重新装载默认费用", ""},
    {"|", Tool::Kind::Separator, "", ""},
    {"Pop_Output", Tool::Kind::Button, "另存费用(&S)...", ""},
    {"Pop_Input", Tool::Kind::Button, "导入费用(&O)...", ""},
    {"|", Tool::Kind::Separator, "", ""},
    {"Edit_SaveFL", Tool::Kind::Button, "当前费率另存...", "费率另存为..."},
    {"Edit_OpenFL", Tool::Kind::Button, "导入另存的费率文件...", ""},
    {"|", Tool::Kind::Separator, "", ""},
    {"Pop_AddCol", Tool::Kind::Button, "追加类别", ""},
    {"Pop_InsertCol", Tool::Kind::Button, "插入类别", ""},
    {"Pop_DelCol", Tool::Kind::Button, "删除类别", ""},
    {"Pop_InputColValue", Tool::Kind::Button, "导入某列数据...", ""},
    {"|", Tool::Kind::Separator, "", ""},
    {"Pop_FillText", Tool::Kind::Button, "填充文本", ""},
    {"Pop_ClearText", Tool::Kind::Button, "清空文本", ""},
    {"|", Tool::Kind::Separator, "", ""},
    {"Edit_FLFile", Tool::Kind::Button, "选择其他费率标准...", "选择费率文件"},
};

// The column tools of the popup, shown only for a work's list with project classes.
const char *const kColumnTools[] = {"Pop_AddCol", "Pop_InsertCol", "Pop_DelCol", "Pop_InputColValue"};

// p_End is one past the last entry. Captions and descriptions hold Chinese text and are read as
// UTF-8, while the names are plain ASCII.
void addTools(qv::bar::Band &p_Band, const ToolDesign *p_First, const ToolDesign *p_End)
{
    for (const ToolDesign *t = p_First; t != p_End; ++t) {
        Tool &tool = p_Band.addTool(QString::fromLatin1(t->name), t->kind, QString::fromUtf8(t->caption));
        tool.setDescription(QString::fromUtf8(t->description));
    }
}

} // namespace

// Qt stacks override cursors, so waits may nest; each one must be undone exactly once, which the
// destructor ensures even after an exception.
WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

// Runs a handler and turns whatever it throws into a message naming the action p_What. Handlers
// are called from Qt signals, and an exception must not travel back through Qt's event handling.
void FYTablePrivate::guarded(const QString &p_What, const std::function<void()> &p_Handler)
{
    try {
        p_Handler();
    } catch (const std::exception &e) {
        ShowHandlerFailure(p_What, e, q);
    } catch (...) {
        const std::runtime_error unknown("unknown error");
        ShowHandlerFailure(p_What, unknown, q);
    }
}

// Builds the docked, popup and floating bands before it connects the signals, so no handler can
// run while a band it looks up is still absent.
void FYTablePrivate::buildToolBar()
{
    qv::bar::Band &main = bar->addBand(kMain, qv::bar::Band::Kind::Docked);
    addTools(main, std::begin(kMainTools), std::end(kMainTools));
    main.tool(QStringLiteral("Edit_Coe")).setWidth(60);
    // The rate-standard button has no caption: its picture says what it does.
    main.tool(QStringLiteral("Edit_FLFile")).setPicture(q->style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    // The popup's Pop_Input and Pop_Output reach the same two commands.
    main.tool(QStringLiteral("Edit_OpenFY")).setVisible(false);
    main.tool(QStringLiteral("Edit_SaveFY")).setVisible(false);
    qv::bar::Band &pop = bar->addBand(kPop, qv::bar::Band::Kind::Popup);
    addTools(pop, std::begin(kPopTools), std::end(kPopTools));
    // gridMouseDown shows them once class mode 2 is known and the table belongs to node 0.
    for (const char *name : kColumnTools)
        pop.tool(QLatin1String(name)).setVisible(false);
    bar->addBand(kFloatBand, qv::bar::Band::Kind::Floating, QStringLiteral("费率设置"))
        .addTool(kFloatTool, Tool::Kind::Widget);

    // With q as context object Qt drops these connections when q is destroyed, so the captured
    // pointer is not used after that.
    QObject::connect(bar, &qv::bar::Bar::comboChange, q, [this](Tool *tool) { comboChange(tool); });
    QObject::connect(bar, &qv::bar::Bar::toolClick, q, [this](Tool *tool) { toolClick(tool); });
    // The customisation band is never opened.
    QObject::connect(
        bar, &qv::bar::Bar::bandOpen, q,
        [](qv::bar::Band *band, bool &cancel) {
            // cancel is the sender's own variable; the direct connection sets it before the signal
            // returns, in time for the bar to read it.
            if (band && band->name() == qv::bar::Bar::CustomizeBand)
                cancel = true;
        },
        Qt::DirectConnection);
    QObject::connect(bar, &qv::bar::Bar::textKeyDown, q, [this](Tool *tool, int keyCode, int) {
        // Typing alone changes nothing: the coefficient is taken over only with the Return key,
        // code 13.
        if (tool && tool->name() == QLatin1String("Edit_Coe") && keyCode == 13)
            guarded(QStringLiteral("按系数调整费率"), [this, tool] { coeEntered(tool); });
    });
    QObject::connect(bar, &qv::bar::Bar::bandClose, q, [this](qv::bar::Band *band) { floatBandClosed(band); });
    QObject::connect(F, &qv::grid::Grid::mouseDown, q, [this](int button, int, double x, double y) {
        if (button == 2)
            guarded(QStringLiteral("打开右键菜单"), [this, x, y] { gridMouseDown(2, x, y); });
    });
    // Not wrapped here because indexRowChanged guards its own work, after its cheap checks.
    QObject::connect(FIndex, &qv::grid::Grid::afterRowColChange, q,
                     [this](int oldRow, int, int newRow, int) { indexRowChanged(oldRow, newRow); });
    connectGridHandlers();
}

// Does nothing when the band is absent or already hidden, so it may be called at any time.
void FYTablePrivate::hideFloatForm()
{
    qv::bar::Band *band = bar->findBand(kFloatBand);
    if (band && band->isVisible()) {
        band->setVisible(false);
        bar->recalcLayout();
    }
}

// Takes the mark tools off band "Main" and hides the floating band. The layout is left to the
// caller, as LoadFYList does right after it.
void FYTablePrivate::removeRateTools()
{
    hideFloatForm();
    qv::bar::Band &main = bar->band(kMain);
    // Removing from the end keeps the remaining positions valid: with 14 tools, positions 13, 12
    // and 11 go.
    while (main.count() > kFixedTools)
        main.removeTool(main.count() - 1);
}

// Measures in columns, not pixels: ASCII counts 1 and everything else 2, so "0费率" is 1 + 2 + 2 =
// 5.
int FYTablePrivate::GetTextWidth(const QString &p_Text)
{
    int width = 0;
    for (const QChar ch : p_Text)
        width += ch.unicode() > 0x7F ? 2 : 1;
    return width;
}

// The lower limit holds up to 9 columns, where 100 * 9 + 300 is exactly 1200; 12 columns give
// 1500.
int FYTablePrivate::GetComboWidth(int p_Width) { return std::max(1200, 100 * p_Width + 300); }

// Sorts a changed box by name: the fee-class box loads another list, and any other box is treated
// as a rate mark. Changes made by a running fill are ignored.
void FYTablePrivate::comboChange(Tool *p_Tool)
{
    if (m_Filling || !p_Tool)
        return;
    if (p_Tool->name() == QLatin1String("Edit_Kind"))
        guarded(QStringLiteral("载入专业类别“%1”的费用").arg(p_Tool->text()), [this, p_Tool] { kindChosen(p_Tool); });
    else
        guarded(QStringLiteral("按费率标志调整费率"), [this] { markChosen(); });
}

// Maps a click to a command of the public class by the tool's name alone. A name that is neither
// in the table nor handled on its own does nothing.
void FYTablePrivate::toolClick(Tool *p_Tool)
{
    if (!p_Tool)
        return;
    const QString name = p_Tool->name();
    // One command per name, whichever band the tool sits in.
    using Command = void (Qv_FYTable::*)();
    // Built at the first click and kept. The text beside each command is what guarded names in its
    // failure message.
    static const QHash<QString, QPair<Command, const char *>> commands{
        {QStringLiteral("Pop_Add"), {&Qv_FYTable::AddRow, "添加费用项"}},
        {QStringLiteral("Pop_Del"), {&Qv_FYTable::DelRow, "删除费用项"}},
        {QStringLiteral("Pop_CallOtherFY"), {&Qv_FYTable::CallOtherFY, "选择取费文件"}},
        {QStringLiteral("Edit_Call"), {&Qv_FYTable::CallOtherFY, "选择取费文件"}},
        {QStringLiteral("Pop_CallDefaultFY"), {&Qv_FYTable::CallDefaultFY, "重新装载默认费用"}},
        {QStringLiteral("Pop_ClearText"), {&Qv_FYTable::ClearSelText, "清空文本"}},
        {QStringLiteral("Pop_FillText"), {&Qv_FYTable::FillSelText, "填充文本"}},
        {QStringLiteral("Pop_AddCol"), {&Qv_FYTable::AddItemCol, "追加类别"}},
        {QStringLiteral("Pop_InsertCol"), {&Qv_FYTable::InsertItemCol, "插入类别"}},
        {QStringLiteral("Pop_DelCol"), {&Qv_FYTable::DeleteItemCol, "删除类别"}},
        {QStringLiteral("Pop_Input"), {&Qv_FYTable::InputLayout, "导入费用文件"}},
        {QStringLiteral("Edit_OpenFY"), {&Qv_FYTable::InputLayout, "导入费用文件"}},
        {QStringLiteral("Pop_Output"), {&Qv_FYTable::OutputLayout, "另存费用文件"}},
        {QStringLiteral("Edit_SaveFY"), {&Qv_FYTable::OutputLayout, "另存费用文件"}},
        {QStringLiteral("Edit_FLFile"), {&Qv_FYTable::ShowSelFLDialog, "选择费率标准"}},
        {QStringLiteral("Edit_OpenFL"), {&Qv_FYTable::InputFLData, "导入费率文件"}},
        {QStringLiteral("Edit_SaveFL"), {&Qv_FYTable::OutputFLData, "费率另存"}},
        {QStringLiteral("Pop_AddStandarItems"), {&Qv_FYTable::AddStandarItems, "添加标准费用项"}},
    };
    // The import itself is left to whoever receives CallFL; AfterEdit follows once directly
    // connected receivers have returned.
    if (name == QLatin1String("Edit_CallFL")) {
        emit q->CallFL();
        emit q->AfterEdit();
    } else if (name == kPatFLButton) {
        guarded(QStringLiteral("打开费率设置"), [this] { ShowPatFLForm(); });
    } else if (name == QLatin1String("Pop_InputColValue")) {
        guarded(QStringLiteral("导入某列数据"), [this] { FillClassColFromClass(); });
    } else if (const auto it = commands.constFind(name); it != commands.cend()) {
        guarded(QString::fromUtf8(it->second), [this, command = it->first] { (q->*command)(); });
    }
}

// Prepares the popup for the current state and opens it at the pointer. The position arrives in
// twips and must become pixels before it is mapped to the screen.
void FYTablePrivate::gridMouseDown(int p_Button, double p_X, double p_Y)
{
    if (p_Button != 2)
        return;
    // A block of cells stays selected for the fill and clear tools; one cell follows the pointer.
    if (F->rowSel() == F->row() && F->colSel() == F->col() && F->mouseRow() >= 1)
        F->setRow(F->mouseRow());
    qv::bar::Band &pop = bar->band(kPop);
    // Without a data folder neither database is opened, and the menu appears with its tools as
    // they stand.
    if (!m_DataPath.isEmpty()) {
        // The same condition under which SaveFY_One stores a value for each class column.
        if (m_ClassMode == 2 && m_NodeID == 0) {
            for (const char *name : kColumnTools)
                pop.tool(QLatin1String(name)).setVisible(true);
            bar->recalcLayout();
        }
        const qv::dao::Database work = qv::OpenDB(m_WorkDBFullName);
        // The configuration decides by the work's edit kind whether there are standard items to
        // offer; an empty entry takes the tool out of the menu.
        const qv::dao::Database config = qv::OpenDB(qv::file::folderPath(m_AppPath) + QStringLiteral("System/Config.mdb"));
        // Once hidden, the tool stays hidden while the control lives.
        if (qv::GetKeyInfo(config, QStringLiteral("StandarFYItems_") + qv::GetEditKind(work)).isEmpty())
            pop.tool(QStringLiteral("Pop_AddStandarItems")).setVisible(false);
    }
    const QPoint at(int(qv::com::pixelsFromTwips(p_X)), int(qv::com::pixelsFromTwips(p_Y)));
    bar->popupMenu(kPop, F->mapToGlobal(at));
}

// Takes away the class, coefficient and rate tools. Edit_FLFile stands in both bands and so has to
// be hidden twice.
void FYTablePrivate::HideToolButton_MateFY()
{
    qv::bar::Band &main = bar->band(kMain);
    for (const char *name : {"Edit_Kind", "Edit_Coe", "Edit_CallFL", "Edit_FLFile"})
        main.tool(QLatin1String(name)).setVisible(false);
    qv::bar::Band &pop = bar->band(kPop);
    for (const char *name : {"Pop_AddCol", "Pop_InsertCol", "Pop_DelCol", "Pop_FillText", "Pop_ClearText", "Edit_FLFile"})
        pop.tool(QLatin1String(name)).setVisible(false);
    bar->recalcLayout();
}

void FYTablePrivate::setMainToolVisible(const QString &p_Name, bool p_Visible)
{
    bar->band(kMain).tool(p_Name).setVisible(p_Visible);
    bar->recalcLayout();
}

// Loads the list of the class chosen in the box and moves the index grid along with it.
// m_CurQFClass is set before the load because LoadFLFileName reads it.
void FYTablePrivate::kindChosen(Tool *p_Tool)
{
    const WaitCursor wait;
    m_CurQFClass = p_Tool->text();
    m_MarkKeys.clear();
    const int i = p_Tool->listIndex();
    // The index grid's last row is left out, as it is in indexRowChanged, and i is negative when
    // nothing is chosen.
    if (!FIndex->isHidden() && i >= 0 && i < FIndex->rows() - 1) {
        // indexRowChanged reacts only to rows whose data is 1. Setting 0 around the move keeps it
        // from choosing the class a second time; the 1 afterwards makes the row respond to the
        // user again.
        FIndex->setRowData(i, 0);
        FIndex->setRow(i);
        FIndex->setRowData(i, 1);
    }
    LoadFYList(p_Tool->text());
}

// Applies changed rate marks to the rows on screen, without loading the list again. The marks are
// stored first, then the rates are applied, then the prices follow.
void FYTablePrivate::markChosen()
{
    const WaitCursor wait;
    const qv::dao::Database work = qv::OpenDB(m_WorkDBFullName);
    SaveFYMark(work);
    {
        // The block closes the rate standard before the calculation and the saving begin.
        const std::unique_ptr<MarkRates> rates = openMarkRates(work);
        ApplyMarkFL(*rates);
    }
    // Class mode 2 stores only the current row, with the formula rates that depend on it; class
    // mode 1 calculates first and then rewrites the stored list from the grid.
    if (m_ClassMode == 2) {
        if (MarkFormulaFL())
            CalcFormulaFL();
        // Row 0 is the heading and has no record.
        if (F->row() >= 1)
            SaveFYRow(F->row());
        if (m_NodeID != 0)
            CalcFY();
    } else {
        CalcFY();
        if (lastRow() > 1)
            SaveFY_One(1, lastRow(), m_CurQFClass, work);
    }
    // Gives the keyboard back to the grid after the choice in the box; a hidden grid is left
    // alone.
    if (F->isVisible())
        F->setFocus();
    emit q->AfterEdit();
}

// Passes a row change in the index grid on to the class box. Moves within a row, rows out of range
// and the last row are ignored.
void FYTablePrivate::indexRowChanged(int p_OldRow, int p_NewRow)
{
    if (p_NewRow == p_OldRow || p_NewRow < 0 || p_NewRow >= FIndex->rows() - 1)
        return;
    // Rows that kindChosen is just moving to carry 0 here, which breaks the circle between box and
    // index grid.
    if (FIndex->rowData(p_NewRow).toInt() != 1)
        return;
    guarded(QStringLiteral("切换专业类别"), [this, p_NewRow] {
        Tool &kind = bar->band(kMain).tool(QStringLiteral("Edit_Kind"));
        // Index row and box entry share one position. A row beyond the entries has no class to
        // choose, and the list itself is loaded by kindChosen, not here.
        if (p_NewRow < kind.entries().size())
            kind.setListIndex(p_NewRow);
    });
}

} // namespace qv::fytable
