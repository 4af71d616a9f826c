/*
 * Offers pairs of a library material and a sheet row, and hands back the ticked ones. A caller
 * runs Load, AddItem for each pair, ShowModal, and then the getters with an index from 1. The
 * pairs wait in m_pairs until ShowModal writes them into the grid; sure reads the ticked rows back
 * from the grid, not from m_pairs, into m_taken and sets m_count. Cancel leaves m_count at the 0
 * that Load gave it.
 */
#include "frmselectfromexceldata.h"

#include "dialogbuttons.h"

#include "com/olecolor.h"
#include "com/twips.h"
#include "foundation/gridsetup.h"
#include "foundation/numbers.h"
#include "grid/grid.h"
#include "ui/dialogservice.h"

#include <QKeyEvent>

#include <stdexcept>

namespace qv::mate {

namespace {

// These positions index kColumns and also fix the order of the texts built in fillRows, so the
// three must change together.
constexpr int ColCount = 10;
constexpr int ColNumber = 0, ColCode = 1, ColName = 2, ColUnit = 3, ColPrice = 4;
constexpr int ColSheetName = 5, ColSheetUnit = 6, ColSheetPrice = 7, ColTick = 8, ColMateKey = 9;

struct Column
{
    const char *title;
    int width;
    grid::Alignment align;
};

// One entry per column, in the order of the Col constants. The last, ColMateKey, has width 0: it
// carries the material key for sure without showing it.
const Column kColumns[ColCount] = {
    {"", 400, grid::CenterCenter},          {"编号", 1000, grid::CenterCenter},
    {"名称", 2600, grid::LeftCenter},       {"单位", 700, grid::CenterCenter},
    {"单价", 1000, grid::RightCenter},      {"对应材料名称", 2600, grid::LeftCenter},
    {"单位", 700, grid::CenterCenter},      {"单价", 1000, grid::RightCenter},
    {"选择", 800, grid::CenterCenter},      {"", 0, grid::LeftCenter},
};

} // namespace

frmSelectFromExcelData::frmSelectFromExcelData(QWidget *parent) : QDialog(parent), F(new grid::Grid(this))
{
    setWindowTitle(QStringLiteral("选择"));
    F->setObjectName(QStringLiteral("F"));
    cmdSure = placeDialogButton(this, QStringLiteral("cmdSure"), QStringLiteral("确定"), false, [this] { sure(); });
    cmdCancel = placeDialogButton(this, QStringLiteral("cmdCancel"), QStringLiteral("取消"), true, [this] { reject(); });
    setTabOrder(F, cmdSure);
    setTabOrder(cmdSure, cmdCancel);
    // Only the tick boxes can be changed.
    connect(F, &grid::Grid::afterRowColChange, this,
            [this](int, int, int, int newCol) { SetGridEditable(newCol == ColTick, *F); });
    resize(800, 460);
}

frmSelectFromExcelData::~frmSelectFromExcelData() = default;

// Built at the first call, so a QApplication must exist by then. The instance is deliberately left
// undeleted and has no parent, which keeps a widget from being destroyed during static
// destruction, after the application object is gone.
frmSelectFromExcelData &frmSelectFromExcelData::shared()
{
    static auto *instance = new frmSelectFromExcelData;
    return *instance;
}

// Starts a new list. m_taken is not cleared here; m_count is what tells how many entries belong to
// the latest OK.
void frmSelectFromExcelData::Load()
{
    m_count = 0;
    m_pairs.clear();
    layoutGrid();
}

void frmSelectFromExcelData::layoutGrid()
{
    // The common setup comes first, so that the settings below override it where they differ.
    // Setting the row count to 1 leaves just the header row from an earlier list.
    InitGrid_Edit(*F);
    F->setTabKeyNavigation(false); // one column to change: Tab goes on to the buttons
    F->setRows(1);
    F->setCols(ColCount);
    F->setFixedRows(1);
    F->setFixedCols(1);
    for (int c = 0; c < ColCount; ++c) {
        F->setColWidth(c, kColumns[c].width);
        F->setColAlignment(c, kColumns[c].align);
        F->setTextMatrix(0, c, QString::fromUtf8(kColumns[c].title));
    }
    F->setCell(grid::CellProperty::Alignment, 0, ColCode, 0, ColMateKey, grid::CenterCenter);
    F->setCell(grid::CellProperty::FontBold, 0, ColCode, 0, ColMateKey, true);
    F->setEditable(grid::EditMode::None);
}

void frmSelectFromExcelData::AddItem(const QString &p_Code, const QString &p_Name, const QString &p_Unit, double p_Price,
                                     const QString &p_MateKey, qint32 p_MateID, const QString &p_MateName,
                                     const QString &p_MateUnit, double p_MatePrice)
{
    // Kept in memory only; a pair added after ShowModal has filled the grid does not appear in
    // that showing.
    m_pairs.push_back({p_Code, p_Name, p_Unit, p_Price, p_MateKey, p_MateID, p_MateName, p_MateUnit, p_MatePrice});
}

void frmSelectFromExcelData::fillRows()
{
    const int n = int(m_pairs.size());
    F->setRows(1 + n);
    // Without pairs there is no row 1, and the ranges below would run from row 1 to row 0.
    if (n == 0)
        return;
    std::vector<QString> texts;
    // Eight texts per row, ColNumber to ColSheetPrice, laid out row after row. With two pairs that
    // makes 16, and texts[15] is the sheet price in grid row 2.
    texts.reserve(size_t(n) * (ColTick - ColNumber));
    for (int i = 0; i < n; ++i) {
        const Pair &p = m_pairs[size_t(i)];
        // The order must follow the columns: number, code, then the library's name, unit and
        // price, then the sheet's name, unit and price.
        for (const QString &t : {QString::number(i + 1), p.code, p.mateName, p.mateUnit, NumberText(p.matePrice),
                                 p.name, p.unit, NumberText(p.price)})
            texts.push_back(t);
    }
    F->setTextRange(1, ColNumber, n, ColSheetPrice, texts);
    // The key and the material ID travel with the row, so sure can build its result from the grid
    // alone.
    for (int i = 0; i < n; ++i) {
        F->setTextMatrix(i + 1, ColMateKey, m_pairs[size_t(i)].mateKey);
        F->setRowData(i + 1, m_pairs[size_t(i)].mateID);
    }
    F->setCell(grid::CellProperty::BackColor, 1, ColSheetName, n, ColSheetPrice, int(com::rgb(240, 240, 240)));
    F->setCell(grid::CellProperty::FontBold, 1, ColSheetPrice, n, ColSheetPrice, true);
    F->setCell(grid::CellProperty::ForeColor, 1, ColSheetPrice, n, ColSheetPrice, int(com::rgb(255, 0, 0)));
    // Every pair starts ticked; the user takes out the ones not wanted.
    F->setCell(grid::CellProperty::Checked, 1, ColTick, n, ColTick, int(grid::Tick::Checked));
    F->setCell(grid::CellProperty::Alignment, 1, ColTick, n, ColTick, grid::CenterCenter);
}

void frmSelectFromExcelData::ShowModal()
{
    fillRows();
    if (F->rows() > 1)
        F->select(1, ColTick);
    // Set explicitly because selecting a cell that is already current may not report a cell
    // change, and the grid was left read-only by layoutGrid.
    SetGridEditable(F->rows() > 1, *F);
    F->setFocus();
    ui::execDialog(*this);
}

void frmSelectFromExcelData::sure()
{
    // Completes an edit still open in the grid, so the ticks read below are the ones the user
    // sees.
    F->finishEdit();
    int count = 0;
    for (int r = 1; r < F->rows(); ++r) {
        if (F->cell(grid::CellProperty::Checked, r, ColTick).toInt() != int(grid::Tick::Checked))
            continue;
        // The price is parsed back from the displayed text, so the caller gets it with whatever
        // precision NumberText wrote.
        const Taken t{F->rowData(r).toInt(), F->textMatrix(r, ColMateKey), Val(F->textMatrix(r, ColSheetPrice))};
        // Earlier entries are overwritten from the front and the vector grows only when needed.
        // With rows 1 and 3 ticked, they land in m_taken[0] and m_taken[1], and count ends at 2.
        if (size_t(count) < m_taken.size())
            m_taken[size_t(count)] = t;
        else
            m_taken.push_back(t);
        ++count;
    }
    m_count = count;
    accept();
}

// Shared lookup of the getters: index 1 is m_taken[0], and 0 or anything past the vector's size
// throws. p_Member only names the calling getter in the error text.
const frmSelectFromExcelData::Taken &frmSelectFromExcelData::taken(int p_Index, const char *p_Member) const
{
    if (p_Index < 1 || size_t(p_Index) > m_taken.size())
        throw std::out_of_range(std::string("frmSelectFromExcelData::") + p_Member + ": index " + std::to_string(p_Index)
                                + " outside the pairs kept");
    return m_taken[size_t(p_Index - 1)];
}

qint32 frmSelectFromExcelData::GetCallMateID(int p_Index) const { return taken(p_Index, "GetCallMateID").mateID; }
QString frmSelectFromExcelData::GetCallMateKey(int p_Index) const { return taken(p_Index, "GetCallMateKey").mateKey; }
double frmSelectFromExcelData::GetCallPrice(int p_Index) const { return taken(p_Index, "GetCallPrice").price; }

void frmSelectFromExcelData::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // In twips: the grid over the whole width and the height less 800; OK 200 below it with
    // Cancel 100 to its right and 400 from the right edge.
    const int w = int(com::twipsFromPixels(width()));
    const int h = int(com::twipsFromPixels(height()));
    // A dialog lower than 800 twips gets a grid of height 0 rather than a negative one, and the
    // buttons stay at 200.
    const int gridHeight = std::max(0, h - 800);
    placeTwips(F, 0, 0, w, gridHeight);
    // Reserves both button widths plus 400. The gap of 100 between the buttons comes out of that
    // 400, so the right edge of Cancel lies 300 from the dialog's edge.
    const int sureLeft = w - kButtonWidth - 400 - kButtonWidth;
    placeTwips(cmdSure, sureLeft, gridHeight + 200, kButtonWidth, kButtonHeight);
    placeTwips(cmdCancel, sureLeft + kButtonWidth + 100, gridHeight + 200, kButtonWidth, kButtonHeight);
}

void frmSelectFromExcelData::keyPressEvent(QKeyEvent *event)
{
    // The focused button gets the key first; QDialog's own handling, such as Escape for reject,
    // applies to keys not used that way.
    if (!pressFocusedButton(event, this))
        QDialog::keyPressEvent(event);
}

} // namespace qv::mate
