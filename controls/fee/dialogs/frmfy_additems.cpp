/*
 * Lets the user select fee items to add and tick the existing fee rows they are computed from,
 * then keeps both choices for the caller. The caller sets the item string and the work file, then
 * adds its rows with AddFYItems; the first such call, or else the show, fills the list, its keys
 * and the grid header through ensureLoaded. List entries and m_keys grow in pairs and must stay in
 * step, the keys being shifted by one. Sure copies the choices into the result members, while done
 * clears the chosen names and keys on any other close and makes the next use load again.
 */
#include "frmfy_additems.h"

#include "frmfy_additems_user.h"

#include "com/twips.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "foundation/text.h"
#include "grid/grid.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::fee {

namespace {

using grid::Alignment;
using grid::CellProperty;
using grid::Tick;

constexpr int kColNumber = 0, kColTick = 1, kColName = 2, kColOperate = 3;
constexpr int kHeaderColor = 0xF0F0F0; // RGB(240, 240, 240)
// Red is the lowest byte: 0xE6 is 230, and the two 0xF0 bytes are green and blue at 240.
constexpr int kTickColor = 0xF0F0E6;   // RGB(230, 240, 240)

bool ticked(const grid::Grid &p_Grid, int p_Row)
{
    return p_Grid.cell(CellProperty::Checked, p_Row, kColTick).toInt() == int(Tick::Checked);
}

} // namespace

frmFY_AddItems::frmFY_AddItems(QWidget *parent) : FeeDialog(parent)
{
    setWindowTitle(QStringLiteral("标准费用项"));
    auto *label = new QLabel(QStringLiteral("标准费用项"), this);
    label->setObjectName(QStringLiteral("Label1"));
    lst = new QListWidget(this);
    lst->setObjectName(QStringLiteral("lst"));
    lst->setSelectionMode(QAbstractItemView::MultiSelection);
    auto *frame = new QGroupBox(QStringLiteral("选择新添费用项参与计取的费用项"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    F = new grid::Grid(frame);
    F->setObjectName(QStringLiteral("F"));
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(F);

    auto *cmdDefine = new QPushButton(QStringLiteral("自定义费用项..."), this);
    cmdDefine->setObjectName(QStringLiteral("cmdDefine"));
    auto *cmdSure = new QPushButton(QStringLiteral("确定"), this);
    cmdSure->setObjectName(QStringLiteral("cmdSure"));
    auto *cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // QDialog lets Enter click an auto-default button; with that off, Enter is left to
    // enterPressed, which calls Sure.
    for (QPushButton *button : {cmdDefine, cmdSure, cmdCancel})
        button->setAutoDefault(false);
    connect(cmdDefine, &QPushButton::clicked, this, &frmFY_AddItems::DefineItem);
    connect(cmdSure, &QPushButton::clicked, this, &frmFY_AddItems::Sure);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(F, &grid::Grid::rowColChange, this, &frmFY_AddItems::cellMoved);
    connect(F, &grid::Grid::afterEdit, this, &frmFY_AddItems::cellEdited);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(lst, 2);
    layout->addWidget(frame, 3);
    layout->addLayout(buttonRow({cmdDefine}, {cmdSure, cmdCancel}));
    resize(com::pixelFromTwips(9000), com::pixelFromTwips(7800));
}

frmFY_AddItems::~frmFY_AddItems() = default;

// Reached from each AddFYItems and again from formLoad. The early return matters there: a second
// load would run setUpGrid, which cuts the grid to its header and would lose the rows the caller
// has just added.
void frmFY_AddItems::ensureLoaded()
{
    if (m_loaded)
        return;
    lst->clear();
    // The empty filler at index 0 makes list entry k find its key at k + 1.
    m_keys = QStringList{QString()};
    const int count = GetStrItemCount(m_standardItems, QLatin1Char('|'));
    // Items and fields count from 1. "A,K1|B,K2" gives list entry 0 the text "A" and m_keys[1] the
    // value "K1", then entry 1 "B" and m_keys[2] "K2".
    for (int i = 1; i <= count; ++i) {
        const QString item = GetStrItem(m_standardItems, QLatin1Char('|'), i);
        lst->addItem(GetStrItem(item, QLatin1Char(','), 1));
        m_keys << GetStrItem(item, QLatin1Char(','), 2);
    }
    if (!m_workFile.isEmpty()) {
        // Every change-order work of the database stands for its amount, "<[" ID "]>".
        const dao::Database work = OpenDB(m_workFile);
        for (dao::Recordset rs = work.openRecordset(
                 QStringLiteral("SELECT ID, Name FROM WorkStruct WHERE Kind=? ORDER BY OCode"), {QStringLiteral("变更")});
             !rs.eof(); rs.moveNext()) {
            // The name is shown and the ID goes into the key: a work with ID 12 gets "<[12]>".
            lst->addItem(dao::text(rs.value(1)));
            m_keys << QStringLiteral("<[") + dao::text(rs.value(0)) + QStringLiteral("]>");
        }
    }
    setUpGrid();
    // Set last, so that a read error above leaves it false and the next call starts again from a
    // cleared list.
    m_loaded = true;
}

void frmFY_AddItems::setUpGrid()
{
    F->setRows(1);
    F->setCols(4);
    F->setFixedRows(1);
    F->setFixedCols(0);
    F->setRowHeight(0, 380);
    const struct { const char *title; int width; int alignment; } columns[4] = {
        {"序号", 600, Alignment::CenterCenter},
        {"计取", 600, Alignment::CenterCenter},
        {"费用项", 4600, Alignment::LeftCenter},
        {"计取方式[+/-]", 1800, Alignment::CenterCenter}};
    for (int c = 0; c < 4; ++c) {
        F->setTextMatrix(0, c, QString::fromUtf8(columns[c].title));
        F->setColWidth(c, columns[c].width);
        F->setColAlignment(c, columns[c].alignment);
    }
    F->setCell(CellProperty::BackColor, 0, 0, 0, 3, kHeaderColor);
    F->setCell(CellProperty::Alignment, 0, 0, 0, 3, int(Alignment::CenterCenter));
    F->setCell(CellProperty::FontBold, 0, 0, 0, 3, true);
    F->setColComboList(kColOperate, QStringLiteral("+|-"));
    F->setOutlineCol(kColName);
    // Tab leaves the list for the buttons; the arrows move between cells.
    F->setTabKeyNavigation(false);
    // Editing starts switched off; cellMoved turns it on for the columns that allow it.
    F->setEditable(grid::EditMode::None);
}

void frmFY_AddItems::AddFYItems(QString &p_Name, short &p_Row, short &p_Level)
{
    // Must come before rows() is read: a first load resets the grid to its header, so the first
    // fee row lands at 1.
    ensureLoaded();
    const int r = F->rows();
    F->setRows(r + 1);
    F->setTextMatrix(r, kColName, p_Name);
    // The caller's own number travels as row data, apart from the running number shown in the
    // grid. A first call with p_Row 7 fills grid row 1, displays "1" and reports "7" in
    // GetWithRowList when ticked.
    F->setRowData(r, int(p_Row));
    F->setTextMatrix(r, kColNumber, QString::number(r));
    F->setCell(CellProperty::FontBold, r, kColNumber, true);
    F->setCell(CellProperty::FontItalic, r, kColNumber, true);
    F->setIsSubtotal(r, true);
    F->setRowOutlineLevel(r, p_Level);
    F->setCell(CellProperty::Checked, r, kColTick, int(Tick::Unchecked));
    F->setCell(CellProperty::Alignment, r, kColTick, int(Alignment::CenterCenter));
    F->setCell(CellProperty::BackColor, r, kColTick, kTickColor);
}

void frmFY_AddItems::formLoad()
{
    ensureLoaded();
}

// The edit mode belongs to the whole grid, so it is switched each time the current cell changes.
// This keeps the number and name columns read-only while the tick and the operation can be edited.
void frmFY_AddItems::cellMoved()
{
    const int col = F->col();
    F->setEditable(col == kColTick || col == kColOperate ? grid::EditMode::KeyboardMouse : grid::EditMode::None);
}

void frmFY_AddItems::cellEdited(int p_Row, int p_Col)
{
    if (p_Row < 1)
        return;
    // Ticking a row that has no operation supplies "+", so that it does not reach Sure with an
    // empty one; a "-" chosen earlier stays. Unticking keeps the operation and only takes the bold
    // off the name.
    const bool on = ticked(*F, p_Row);
    if (p_Col == kColTick && on && F->textMatrix(p_Row, kColOperate).isEmpty())
        F->setTextMatrix(p_Row, kColOperate, QStringLiteral("+"));
    F->setCell(CellProperty::FontBold, p_Row, kColName, on);
}

void frmFY_AddItems::DefineItem()
{
    frmFY_AddItems_User &user = SharedDialog<frmFY_AddItems_User>();
    user.ShowModal();
    // An empty name is the user dialog's sign for cancelled, so it is tested before the list or
    // the keys change.
    const QString name = user.GetName();
    if (name.isEmpty())
        return;
    lst->addItem(name);
    // The amount as typed takes the place of a base key. It is appended together with the list
    // entry, or every later key would belong to the wrong item.
    m_keys << user.GetPrice();
    QListWidgetItem *item = lst->item(lst->count() - 1);
    lst->setCurrentItem(item);
    // Selected explicitly after becoming current, so the new entry is part of the choice whatever
    // the change of current item did to the selection.
    item->setSelected(true);
}

void frmFY_AddItems::Sure()
{
    QStringList names, keys;
    // Collected in list order, not in the order the user selected them.
    for (int k = 0; k < lst->count(); ++k) {
        if (lst->item(k)->isSelected()) {
            names << lst->item(k)->text();
            keys << m_keys.value(k + 1);
        }
    }
    // Both lists grow together, so the nth operation belongs to the nth row: caller rows 7 with
    // "+" and 9 with "-" give "7,9" and "+,-".
    QStringList rows, operations;
    for (int r = 1; r < F->rows(); ++r) {
        if (ticked(*F, r)) {
            rows << F->rowData(r).toString();
            operations << F->textMatrix(r, kColOperate);
        }
    }
    // Stored before accept, which ends in done; with the Accepted result done leaves them alone.
    m_chosenNames = names;
    m_chosenKeys = keys;
    m_rowList = rows.join(QLatin1Char(','));
    m_operateList = operations.join(QLatin1Char(','));
    accept();
}

// Accept and reject both end here, so this one place covers every button and Esc. Emptying the
// names is what makes GetAddCount return 0.
void frmFY_AddItems::done(int result)
{
    if (result != QDialog::Accepted) {
        m_chosenNames.clear();
        m_chosenKeys.clear();
    }
    // Closing unloads the form: the next use lists and fills it afresh.
    m_loaded = false;
    FeeDialog::done(result);
}

QString frmFY_AddItems::GetAddBaseKey(short &p_Index) const
{
    // Unlike m_keys, the chosen lists have no filler entry, so index 1 reads element 0.
    return p_Index >= 1 && p_Index <= m_chosenKeys.size() ? m_chosenKeys.at(p_Index - 1) : QString();
}

QString frmFY_AddItems::GetAddName(short &p_Index) const
{
    return p_Index >= 1 && p_Index <= m_chosenNames.size() ? m_chosenNames.at(p_Index - 1) : QString();
}

} // namespace qv::fee
