/*
 * Lets the user match named fields to spreadsheet columns and pick a sheet. The caller sets names
 * and pages, calls ShowModal and reads the results once it returns. ShowModal fills the controls,
 * runs the dialog and clears the names; only OK copies the controls into the stored results, so
 * after any other closing the getters still give those of the last OK. GetUnloadState tells the
 * two cases apart.
 */
#include "frmedit_callexcelsetup.h"

#include "dialogbuttons.h"

#include "foundation/gridsetup.h"
#include "grid/grid.h"
#include "ui/dialogservice.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace qv::mate {

namespace {

constexpr int ColName = 0;
constexpr int ColColumn = 1;
const QString kColumnList = QStringLiteral("|无|A|B|C|D|E|F|G|H|I|J|K|L|M|N|O|P|Q|R|S|T|U|V|W|X|Y|Z");

// Turns a field number from 1 into an array position from 0: 1 gives 0 and 50 gives 49, while 0
// and 51 throw before an array is touched. The message spells out the limit and must be changed
// together with MaxFields.
size_t fieldIndex(int p_Key, const char *p_Member)
{
    if (p_Key < 1 || p_Key > frmEdit_CallExcelSetup::MaxFields)
        throw std::out_of_range(std::string("frmEdit_CallExcelSetup::") + p_Member + ": field " + std::to_string(p_Key)
                                + " outside 1 to 50");
    return size_t(p_Key - 1);
}

} // namespace

frmEdit_CallExcelSetup::frmEdit_CallExcelSetup(QWidget *parent)
    : QDialog(parent)
    , Label1(new QLabel(QStringLiteral("列的对应关系"), this))
    , vsg(new grid::Grid(this))
    , Label2(new QLabel(QStringLiteral("选择Excel页面"), this))
    , lst(new QListWidget(this))
    , Frame1(new QGroupBox(QStringLiteral("设置"), this))
    , chkCallNode(new QCheckBox(QStringLiteral("空编号行按节点导入"), Frame1))
    , chkLockDataBook(new QCheckBox(QStringLiteral("导入后锁定清单项"), Frame1))
{
    setWindowTitle(QStringLiteral("导入Excel设置"));
    vsg->setObjectName(QStringLiteral("vsg"));
    lst->setObjectName(QStringLiteral("lst"));
    Frame1->setObjectName(QStringLiteral("Frame1"));
    chkCallNode->setObjectName(QStringLiteral("chkCallNode"));
    chkLockDataBook->setObjectName(QStringLiteral("chkLockDataBook"));
    Label1->setBuddy(vsg);
    Label2->setBuddy(lst);
    cmdSure = placeDialogButton(this, QStringLiteral("cmdSure"), QStringLiteral("确定"), false, [this] { sure(); });
    cmdCancel = placeDialogButton(this, QStringLiteral("cmdCancel"), QStringLiteral("取消"), true, [this] { cancel(); });
    // Fixing the size keeps the layout from stretching the buttons beyond what placeDialogButton
    // gave them.
    for (QWidget *b : {cmdSure, cmdCancel})
        b->setFixedSize(b->size());

    auto *frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addWidget(chkCallNode);
    frameLayout->addWidget(chkLockDataBook);

    auto *left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(vsg, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(Label2);
    right->addWidget(lst, 1);
    right->addWidget(Frame1);
    auto *top = new QHBoxLayout;
    top->addLayout(left, 3);
    top->addLayout(right, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSure);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    // Each call links one pair, so the calls must follow the order in which Tab should travel.
    setTabOrder(vsg, lst);
    setTabOrder(lst, chkCallNode);
    setTabOrder(chkCallNode, chkLockDataBook);
    setTabOrder(chkLockDataBook, cmdSure);
    setTabOrder(cmdSure, cmdCancel);

    // Only the column choices can be changed.
    connect(vsg, &grid::Grid::afterRowColChange, this,
            [this](int, int, int, int newCol) { SetGridEditable(newCol == ColColumn, *vsg); });
    resize(560, 360);
}

frmEdit_CallExcelSetup::~frmEdit_CallExcelSetup() = default;

frmEdit_CallExcelSetup &frmEdit_CallExcelSetup::shared()
{
    // The object is held by a pointer and never deleted, so no widget is destroyed during static
    // cleanup, after the QApplication may be gone.
    static auto *instance = new frmEdit_CallExcelSetup;
    return *instance;
}

void frmEdit_CallExcelSetup::SetColName(int p_Key, const QString &p_Name)
{
    m_names[fieldIndex(p_Key, "SetColName")] = p_Name;
}

QString frmEdit_CallExcelSetup::GetColWithKey(int p_Key) const
{
    return m_columns[fieldIndex(p_Key, "GetColWithKey")];
}

void frmEdit_CallExcelSetup::ShowModal()
{
    formLoad();
    ui::execDialog(*this);
    unload();
}

void frmEdit_CallExcelSetup::formLoad()
{
    // Set before the window appears, so that closing it without a button counts as cancelled; only
    // sure() changes it to 0.
    m_unloadState = 1;
    // Drops the rows of the previous showing before the current names are added.
    vsg->setRows(1);
    vsg->setCols(2);
    vsg->setFixedRows(1);
    vsg->setFixedCols(1);
    vsg->setTextMatrix(0, ColName, QStringLiteral("名称"));
    vsg->setTextMatrix(0, ColColumn, QStringLiteral("对应Excel列"));
    vsg->setColWidth(ColName, 2000);
    vsg->setColAlignment(ColName, grid::RightCenter);
    vsg->setColAlignment(ColColumn, grid::CenterCenter);
    vsg->setCell(grid::CellProperty::Alignment, 0, ColName, 0, ColColumn, grid::CenterCenter);
    vsg->setExtendLastCol(true);
    vsg->setGridLines(1);
    vsg->setTabKeyNavigation(false); // Tab goes on to the sheet list and the buttons
    // A gap ends the list: with fields 1, 2 and 4 named, only 1 and 2 appear.
    for (int i = 0; i < MaxFields && !m_names[size_t(i)].isEmpty(); ++i) {
        const int r = vsg->rows();
        vsg->setRows(r + 1);
        // Each showing starts from the default letters and not from the last choice: the third
        // field has i = 2, and 64 + 2 + 1 = 67 is C.
        vsg->setTextMatrix(r, ColName, m_names[size_t(i)]);
        // Fields follow the letters from A; the 27th and later take the characters after Z.
        vsg->setTextMatrix(r, ColColumn, QString(QChar(64 + i + 1)));
    }
    vsg->setColComboList(ColColumn, kColumnList);
    if (vsg->rows() > 1) {
        vsg->setCell(grid::CellProperty::FontBold, 1, ColColumn, vsg->rows() - 1, ColColumn, true);
        vsg->select(1, ColColumn);
    }
    // Without a named field there is only the title row, and editing stays off.
    SetGridEditable(vsg->rows() > 1, *vsg);

    lst->clear();
    lst->addItems(m_pages);
    // Preselecting the first sheet makes OK store 1 when the user picks none.
    if (lst->count() > 0)
        lst->setCurrentRow(0);
    // The two ticks are not reset here. They carry over from the last showing, and OK stores them
    // even while the frame is hidden.
    Frame1->setVisible(!m_hideSetup);
    vsg->setFocus();
}

void frmEdit_CallExcelSetup::sure()
{
    vsg->finishEdit(); // a column still being typed counts
    m_unloadState = 0;
    // Row r belongs to field r and is stored at r - 1. Fields not listed this time keep the column
    // from an earlier OK.
    for (int r = 1; r < vsg->rows() && r <= MaxFields; ++r)
        if (!vsg->textMatrix(r, ColName).isEmpty())
            m_columns[size_t(r - 1)] = vsg->textMatrix(r, ColColumn);
    // The third sheet is row 2 and is stored as 3; an empty list has current row -1 and gives 0.
    m_sheetIndex = lst->currentRow() + 1;
    m_lockDataBook = chkLockDataBook->isChecked() ? 1 : 0;
    m_callNode = chkCallNode->isChecked() ? 1 : 0;
    accept();
}

void frmEdit_CallExcelSetup::cancel()
{
    m_unloadState = 1;
    reject();
}

void frmEdit_CallExcelSetup::unload()
{
    // Only the names go; pages, columns and options remain for the next showing until the caller
    // or an OK replaces them.
    m_names.fill(QString());
}

void frmEdit_CallExcelSetup::keyPressEvent(QKeyEvent *event)
{
    // Enter goes to a focused button first; whatever is not taken gets QDialog's usual handling.
    if (!pressFocusedButton(event, this))
        QDialog::keyPressEvent(event);
}

} // namespace qv::mate
