/*
 * Puts the fee table control's public face over FYTablePrivate, which holds the state, the two
 * grids and the tool bar. Setters mostly store a value there, and most operations forward to the
 * method of the same name, many under a wait cursor. Simple cell lookups are answered here
 * straight from the fee grid. The dispatch table at the end publishes these members by number and
 * name to callers outside, and the library entry registers the class.
 */
#include "qv_fytable.h"

#include "fytableprivate.h"
#include "markrates.h"

#include "bar/bar.h"
#include "com/dispatch.h"
#include "com/registry.h"
#include "foundation/gridsetup.h"
#include "foundation/numbers.h"
#include "grid/grid.h"

#include <stdexcept>

using namespace qv::com;

namespace qv::fytable {

// The grids and the bar are created with the control as parent. That is possible because the
// control sets up its Control base before it makes d, so the parent is already a constructed
// widget here.
FYTablePrivate::FYTablePrivate(Qv_FYTable *p_Owner)
    : q(p_Owner)
    , F(new qv::grid::Grid(p_Owner))
    , FIndex(new qv::grid::Grid(p_Owner))
    , bar(new qv::bar::Bar(p_Owner))
{
}

FYTablePrivate::~FYTablePrivate() = default;

// Builds an empty but usable control. The tool bar comes first, and the column numbers are set
// before InitFYGrid, the same order that LoadMarkTools follows.
Qv_FYTable::Qv_FYTable(QWidget *parent) : Control(parent), d(std::make_unique<FYTablePrivate>(this))
{
    d->F->setObjectName(QStringLiteral("F"));
    d->FIndex->setObjectName(QStringLiteral("FIndex"));
    d->bar->setObjectName(QStringLiteral("bar"));
    // The grids of the design: the fee grid with a single border, editable from its layout on.
    qv::InitGrid(*d->F, true, false);
    qv::InitGrid(*d->FIndex, false, false);
    d->FIndex->hide();
    d->buildToolBar();
    d->SetColNumbers();
    d->InitFYGrid();
}

// Defined here, where FYTablePrivate is a complete type, as the unique_ptr in d needs in order to
// delete it.
Qv_FYTable::~Qv_FYTable() = default;

void Qv_FYTable::resizeControl() { d->Resize(); }

void Qv_FYTable::lostFocus() { d->controlLostFocus(); }

// This setter and those below only record a value; nothing is read or redrawn until a later call
// such as LoadFY. SetQFClass changes m_QFClass and leaves m_CurQFClass, the list that SaveFY
// writes to, as it was.
void Qv_FYTable::SetWorkID(short p_WorkID) { d->m_WorkID = p_WorkID; }
void Qv_FYTable::SetWorkDBFullName(const QString &p_FullName) { d->m_WorkDBFullName = p_FullName; }
void Qv_FYTable::SetQFClass(const QString &p_QFClass) { d->m_QFClass = p_QFClass; }
void Qv_FYTable::SetQFKind(short p_QFKind) { d->m_QFKind = p_QFKind; }
void Qv_FYTable::SetNodeID(qint32 p_NodeID) { d->m_NodeID = p_NodeID; }
void Qv_FYTable::SetFYNodeID(qint32 p_FYNodeID) { d->m_FYNodeID = p_FYNodeID; }
void Qv_FYTable::SetTableClass(const QString &p_TableClass) { d->m_TableClass = p_TableClass; }
void Qv_FYTable::SetAppPath(const QString &p_AppPath) { d->m_AppPath = p_AppPath; }
void Qv_FYTable::SetDataPath(const QString &p_DataPath) { d->m_DataPath = p_DataPath; }

bool Qv_FYTable::ShowBorder() const { return d->m_ShowBorder; }

void Qv_FYTable::setShowBorder(bool p_Show)
{
    d->m_ShowBorder = p_Show;
    d->F->setBorderStyle(p_Show ? 1 : 0);
}

bool Qv_FYTable::ShowBar() const { return d->m_ShowBar; }

// Showing or hiding the bar changes the room left for the grid, so the layout is redone at once.
void Qv_FYTable::setShowBar(bool p_Show)
{
    d->m_ShowBar = p_Show;
    d->bar->setVisible(p_Show);
    d->Resize();
}

bool Qv_FYTable::HideCoeComboBox() const { return d->m_HideCoeComboBox; }

void Qv_FYTable::setHideCoeComboBox(bool p_Hide)
{
    d->m_HideCoeComboBox = p_Hide;
    // Relies on the "Main" band and its Edit_Coe tool, so the tool bar must have been built, which
    // the constructor does.
    d->bar->band(QStringLiteral("Main")).tool(QStringLiteral("Edit_Coe")).setVisible(!p_Hide);
    d->bar->recalcLayout();
}

// The wait cursor object lives until the method returns, so it also ends when the load throws. The
// other methods that declare one work the same way.
void Qv_FYTable::LoadFY()
{
    const WaitCursor wait;
    d->LoadFY();
}

void Qv_FYTable::CalcFY()
{
    const WaitCursor wait;
    d->CalcFY();
}

void Qv_FYTable::CalcFY_One(short &p_startRow, short &p_endRow)
{
    const WaitCursor wait;
    d->CalcFY_One(p_startRow, p_endRow);
}

// Saves every fee row, from 1 to the last, under the current fee list m_CurQFClass. Row 0 is the
// heading and is left out.
void Qv_FYTable::SaveFY()
{
    const WaitCursor wait;
    d->SaveFY_One(1, d->lastRow(), d->m_CurQFClass);
}

void Qv_FYTable::SaveFY_One(short &p_startRow, short &p_endRow, QString &p_QFClass)
{
    const WaitCursor wait;
    d->SaveFY_One(p_startRow, p_endRow, p_QFClass);
}

// The flag has to be set first, because applyHiddenColumns takes no argument that names the
// column.
void Qv_FYTable::HideCol_End()
{
    d->m_HideEnd = true;
    d->applyHiddenColumns();
}

void Qv_FYTable::HideCol_Wffs()
{
    d->m_HideWffs = true;
    d->applyHiddenColumns();
}

void Qv_FYTable::Resize() { d->Resize(); }

void Qv_FYTable::AnalyzInterPolating(QString &p_Text, QString &p_Class, short &p_Row, QString &p_ListText)
{
    const WaitCursor wait;
    d->AnalyzInterPolating(p_Text, p_Class, p_Row, p_ListText);
}

// Checks the cell before doing any work. Column 0 stands for the rate column m_Col.fl, as it does
// in ApplyMarkFL, and feeRow turns the caller's row into the grid row.
void Qv_FYTable::AnalyzOnePatFL(QString &p_Text, QString &p_Class, short &p_Col, short &p_Row, QString &p_ListText)
{
    const int row = d->feeRow(p_Row, "AnalyzOnePatFL");
    const int col = p_Col == 0 ? d->m_Col.fl : p_Col;
    // The resolved column is tested, but the message names the number the caller passed. In a grid
    // of 10 columns 9 is the last one accepted.
    if (col < 0 || col >= d->F->cols())
        throw std::out_of_range(
            QStringLiteral("fee table AnalyzOnePatFL: column %1 is outside the grid").arg(p_Col).toStdString());
    // Opened for this one call, so a missing rate standard ends it with dao::DaoError before the
    // analysis starts. The chosen marks are not read here.
    MarkRates standard(d->m_FLFullName);
    d->AnalyzOnePatFL(p_Text, p_Class, col, row, p_ListText, standard);
}

void Qv_FYTable::AnalyzeGFLCoe(QString &p_Text, QString &p_Class, short &p_ChkTag)
{
    const WaitCursor wait;
    d->AnalyzeGFLCoe(p_Text, p_Class, p_ChkTag);
}

void Qv_FYTable::AddItemCol() { d->AddItemCol(); }
void Qv_FYTable::InsertItemCol() { d->InsertItemCol(); }
void Qv_FYTable::DeleteItemCol() { d->DeleteItemCol(); }
void Qv_FYTable::AddStandarItems() { d->AddStandarItems(); }

// The index of the last column, not the number of columns: a grid of 12 columns gives 11. GetRows
// likewise gives the last row's index.
short Qv_FYTable::GetCols() const { return short(d->F->cols() - 1); }
short Qv_FYTable::GetRows() const { return short(d->lastRow()); }
QString Qv_FYTable::GetCellText(short &p_Row, short &p_Col) const { return d->F->textMatrix(p_Row, p_Col); }
// Writes to the grid cell alone; no recalculation or save is called from here.
void Qv_FYTable::SetCellText(short &p_Row, short &p_Col, QString &p_Value) { d->F->setTextMatrix(p_Row, p_Col, p_Value); }

// Takes the first row whose code equals p_Key exactly, case included. An unknown key gives 0,
// which a caller cannot tell from a price of 0; GetPriceByCalcKey does make that difference.
double Qv_FYTable::GetPriceByKey(QString &p_Key) const
{
    for (int r = 1; r <= d->lastRow(); ++r)
        if (d->F->textMatrix(r, d->m_Col.code) == p_Key)
            return qv::Val(d->F->textMatrix(r, d->m_Col.price));
    return 0;
}

QVariant Qv_FYTable::GetPriceByCalcKey(QString &p_Key) const
{
    const std::optional<double> price = d->priceByCalcKey(p_Key);
    // An invalid QVariant says that there is no price, so a real price of 0 stays distinguishable.
    return price ? QVariant(*price) : QVariant();
}

// Returns the rate as the grid shows it, from the fl column and not the rate key in flKey. The
// first row with that calc key wins, and an unknown key gives empty text.
QString Qv_FYTable::GetFLByCalcKey(QString &p_Key) const
{
    for (int r = 1; r <= d->lastRow(); ++r)
        if (d->F->textMatrix(r, d->m_Col.calcKey) == p_Key)
            return d->F->textMatrix(r, d->m_Col.fl);
    return QString();
}

// Works like GetFLByCalcKey but searches the code column.
QString Qv_FYTable::GetFLByKey(QString &p_Key) const
{
    for (int r = 1; r <= d->lastRow(); ++r)
        if (d->F->textMatrix(r, d->m_Col.code) == p_Key)
            return d->F->textMatrix(r, d->m_Col.fl);
    return QString();
}

// Hands its results back through the two lists; the return value is always an empty QVariant. The
// first list receives the shown rates from the fl column.
QVariant Qv_FYTable::GetFLKeyArray(QStringList &p_arrKey, QList<double> &p_arrPrice) const
{
    const int rows = d->F->rows();
    // Both lists are as long as the grid has rows, heading included, so an index equals its row
    // number. With a heading and two fee rows the length is 3, entries 1 and 2 are filled, and
    // entry 0 stays "" and 0.
    p_arrKey = QStringList(rows);
    p_arrPrice = QList<double>(rows, 0.0);
    for (int r = 1; r < rows; ++r) {
        p_arrKey[r] = d->F->textMatrix(r, d->m_Col.fl);
        p_arrPrice[r] = qv::Val(d->F->textMatrix(r, d->m_Col.price));
    }
    return QVariant();
}

void Qv_FYTable::ClearRows()
{
    // An open cell editor is closed first, while the row it belongs to still exists. Setting one
    // row then leaves just the heading.
    d->F->finishEdit();
    d->F->setRows(1);
}

void Qv_FYTable::FillSelText()
{
    const WaitCursor wait;
    d->FillSelText();
}

void Qv_FYTable::ClearSelText() { d->ClearSelText(); }

void Qv_FYTable::AddRow()
{
    const WaitCursor wait;
    d->AddRow();
}

void Qv_FYTable::DelRow() { d->DelRow(); }

void Qv_FYTable::CallOtherFY() { d->CallOtherFY(); }
void Qv_FYTable::CallDefaultFY() { d->CallDefaultFY(); }
void Qv_FYTable::CallOtherFY_ByFileName(QString &p_FileName, QString &p_QFClass)
{
    d->CallOtherFY_ByFileName(p_FileName, p_QFClass);
}
void Qv_FYTable::OutputLayout() { d->OutputLayout(); }
void Qv_FYTable::InputLayout() { d->InputLayout(); }
void Qv_FYTable::OutputFLData() { d->OutputFLData(); }
void Qv_FYTable::InputFLData() { d->InputFLData(); }
void Qv_FYTable::CallOtherFL(QString &p_FileName, short &p_WorkID) { d->CallOtherFL(p_FileName, p_WorkID); }
void Qv_FYTable::ShowSelFLDialog() { d->ShowSelFLDialog(); }

void Qv_FYTable::HideToolButton_MateFY() { d->HideToolButton_MateFY(); }
// This and the four setters below show or hide one button of the main band by its tool name; true
// makes it visible.
void Qv_FYTable::SetToolState_CallFL(bool &p_State) { d->setMainToolVisible(QStringLiteral("Edit_CallFL"), p_State); }
void Qv_FYTable::SetToolState_OpenFL(bool &p_State) { d->setMainToolVisible(QStringLiteral("Edit_OpenFL"), p_State); }
void Qv_FYTable::SetToolState_SaveFL(bool &p_State) { d->setMainToolVisible(QStringLiteral("Edit_SaveFL"), p_State); }
void Qv_FYTable::SetToolState_OpenFY(bool &p_State) { d->setMainToolVisible(QStringLiteral("Edit_OpenFY"), p_State); }
void Qv_FYTable::SetToolState_SaveFY(bool &p_State) { d->setMainToolVisible(QStringLiteral("Edit_SaveFY"), p_State); }

// Accepts row 0, the heading, up to the last row, and throws std::out_of_range for others. With 5
// rows, 4 is valid and 5 is not.
short Qv_FYTable::GetOneRowLevel(qint32 &p_Row) const
{
    if (p_Row < 0 || p_Row >= d->F->rows())
        throw std::out_of_range(
            QStringLiteral("fee table GetOneRowLevel: row %1 is outside the grid").arg(p_Row).toStdString());
    return short(d->F->rowOutlineLevel(p_Row));
}

// These accessors hand out the control's own objects, which callers must not delete.
qv::grid::Grid *Qv_FYTable::grid() const { return d->F; }
qv::grid::Grid *Qv_FYTable::indexGrid() const { return d->FIndex; }
qv::bar::Bar *Qv_FYTable::toolBar() const { return d->bar; }

// Outside callers may bind to a member by its number instead of its name, so an existing number or
// name must stay with its member; a new member needs a number not yet in the table.
DispatchTable Qv_FYTable::dispatchTable()
{
    // A list in braces gives defaults for the last parameters. AnalyzOnePatFL has five parameters
    // and four defaults, so only p_Text is required, and a column left out arrives as 0, which
    // selects the rate column. The persist call belongs to the property just before it,
    // ShowBorder.
    return DispatchBuilder<Qv_FYTable>()
        .put(0x68030398, QStringLiteral("SetWorkID"), &Qv_FYTable::SetWorkID)
        .put(0x68030397, QStringLiteral("SetWorkDBFullName"), &Qv_FYTable::SetWorkDBFullName)
        .put(0x68030396, QStringLiteral("SetQFClass"), &Qv_FYTable::SetQFClass)
        .put(0x68030395, QStringLiteral("SetQFKind"), &Qv_FYTable::SetQFKind)
        .put(0x68030394, QStringLiteral("SetNodeID"), &Qv_FYTable::SetNodeID)
        .put(0x68030393, QStringLiteral("SetFYNodeID"), &Qv_FYTable::SetFYNodeID)
        .property(0x68030392, QStringLiteral("ShowBorder"), &Qv_FYTable::ShowBorder, &Qv_FYTable::setShowBorder)
        .persist(true, Write::Always)
        .put(0x68030391, QStringLiteral("SetTableClass"), &Qv_FYTable::SetTableClass)
        .property(0x68030390, QStringLiteral("ShowBar"), &Qv_FYTable::ShowBar, &Qv_FYTable::setShowBar)
        .property(0x680303F6, QStringLiteral("HideCoeComboBox"), &Qv_FYTable::HideCoeComboBox,
                  &Qv_FYTable::setHideCoeComboBox)
        .put(0x6803038F, QStringLiteral("SetAppPath"), &Qv_FYTable::SetAppPath)
        .put(0x6803038E, QStringLiteral("SetDataPath"), &Qv_FYTable::SetDataPath)
        .method(0x600303AA, QStringLiteral("HideCol_End"), &Qv_FYTable::HideCol_End)
        .method(0x600303AB, QStringLiteral("HideCol_Wffs"), &Qv_FYTable::HideCol_Wffs)
        .method(0x600303B0, QStringLiteral("LoadFY"), &Qv_FYTable::LoadFY)
        .method(0x600303B6, QStringLiteral("SaveFY"), &Qv_FYTable::SaveFY)
        .method(0x600303B8, QStringLiteral("SaveFY_One"), &Qv_FYTable::SaveFY_One)
        .method(0x600303B9, QStringLiteral("CalcFY"), &Qv_FYTable::CalcFY)
        .method(0x600303BA, QStringLiteral("CalcFY_One"), &Qv_FYTable::CalcFY_One)
        .method(0x600304FE, QStringLiteral("Resize"), &Qv_FYTable::Resize)
        .method(0x60030399, QStringLiteral("AddItemCol"), &Qv_FYTable::AddItemCol)
        .method(0x6003039A, QStringLiteral("InsertItemCol"), &Qv_FYTable::InsertItemCol)
        .method(0x6003039B, QStringLiteral("DeleteItemCol"), &Qv_FYTable::DeleteItemCol)
        .method(0x6003039C, QStringLiteral("GetCols"), &Qv_FYTable::GetCols)
        .method(0x6003039D, QStringLiteral("GetRows"), &Qv_FYTable::GetRows)
        .method(0x6003039E, QStringLiteral("GetCellText"), &Qv_FYTable::GetCellText)
        .method(0x6003039F, QStringLiteral("SetCellText"), &Qv_FYTable::SetCellText)
        .method(0x600303A0, QStringLiteral("GetPriceByKey"), &Qv_FYTable::GetPriceByKey)
        .method(0x600303A1, QStringLiteral("ClearRows"), &Qv_FYTable::ClearRows)
        .method(0x600303A2, QStringLiteral("FillSelText"), &Qv_FYTable::FillSelText)
        .method(0x600303A3, QStringLiteral("ClearSelText"), &Qv_FYTable::ClearSelText)
        .method(0x600303A4, QStringLiteral("AddRow"), &Qv_FYTable::AddRow)
        .method(0x600303A5, QStringLiteral("DelRow"), &Qv_FYTable::DelRow)
        .method(0x600303A6, QStringLiteral("GetPriceByCalcKey"), &Qv_FYTable::GetPriceByCalcKey)
        .method(0x60030435, QStringLiteral("GetFLByCalcKey"), &Qv_FYTable::GetFLByCalcKey)
        .method(0x60030436, QStringLiteral("GetFLByKey"), &Qv_FYTable::GetFLByKey)
        .method(0x600303A7, QStringLiteral("GetFLKeyArray"), &Qv_FYTable::GetFLKeyArray)
        .method(0x600303C3, QStringLiteral("AnalyzInterPolating"), &Qv_FYTable::AnalyzInterPolating,
                {short(0), QString()})
        .method(0x600303C4, QStringLiteral("AnalyzOnePatFL"), &Qv_FYTable::AnalyzOnePatFL,
                {QString(), short(0), short(0), QString()})
        .method(0x600303CF, QStringLiteral("AnalyzeGFLCoe"), &Qv_FYTable::AnalyzeGFLCoe)
        .method(0x600304BE, QStringLiteral("AddStandarItems"), &Qv_FYTable::AddStandarItems)
        .method(0x600303A8, QStringLiteral("CallOtherFY"), &Qv_FYTable::CallOtherFY)
        .method(0x600304BF, QStringLiteral("CallDefaultFY"), &Qv_FYTable::CallDefaultFY)
        .method(0x600303A9, QStringLiteral("CallOtherFY_ByFileName"), &Qv_FYTable::CallOtherFY_ByFileName)
        .method(0x600303E0, QStringLiteral("CallOtherFL"), &Qv_FYTable::CallOtherFL, {short(0)})
        .method(0x600303E1, QStringLiteral("InputFLData"), &Qv_FYTable::InputFLData)
        .method(0x600303E2, QStringLiteral("OutputFLData"), &Qv_FYTable::OutputFLData)
        .method(0x600303E3, QStringLiteral("OutputLayout"), &Qv_FYTable::OutputLayout)
        .method(0x600303E4, QStringLiteral("InputLayout"), &Qv_FYTable::InputLayout)
        .method(0x600303E6, QStringLiteral("ShowSelFLDialog"), &Qv_FYTable::ShowSelFLDialog)
        .method(0x600303F5, QStringLiteral("HideToolButton_MateFY"), &Qv_FYTable::HideToolButton_MateFY)
        .method(0x60030434, QStringLiteral("GetOneRowLevel"), &Qv_FYTable::GetOneRowLevel)
        .method(0x60030478, QStringLiteral("SetToolState_CallFL"), &Qv_FYTable::SetToolState_CallFL)
        .method(0x60030479, QStringLiteral("SetToolState_OpenFL"), &Qv_FYTable::SetToolState_OpenFL)
        .method(0x6003047A, QStringLiteral("SetToolState_SaveFL"), &Qv_FYTable::SetToolState_SaveFL)
        .method(0x6003047B, QStringLiteral("SetToolState_OpenFY"), &Qv_FYTable::SetToolState_OpenFY)
        .method(0x6003047C, QStringLiteral("SetToolState_SaveFY"), &Qv_FYTable::SetToolState_SaveFY)
        .event(1, QStringLiteral("CallFL"), &Qv_FYTable::CallFL)
        .event(2, QStringLiteral("AfterEdit"), &Qv_FYTable::AfterEdit)
        .event(3, QStringLiteral("EditClass"), &Qv_FYTable::EditClass)
        .event(4, QStringLiteral("ReCalc"), &Qv_FYTable::ReCalc)
        .event(5, QStringLiteral("ChangeQFClass"), &Qv_FYTable::ChangeQFClass)
        .table();
}

namespace {
// A constant at namespace scope, so its constructor links the class's meta object to the dispatch
// table while the library is being loaded, without an explicit call.
const DispatchRegistration registration(&Qv_FYTable::staticMetaObject, &Qv_FYTable::dispatchTable);
} // namespace

} // namespace qv::fytable

QV_COM_CONTROL_LIBRARY(registry)
{
    // The text is the name under which clients create the control, so changing it would break
    // those that use it.
    registry.registerClass<qv::fytable::Qv_FYTable>(QStringLiteral("QvFYTable.Qv_FYTable"));
}
