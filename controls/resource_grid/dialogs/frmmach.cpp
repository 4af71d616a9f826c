/*
 * Lists the resources behind machine costs with a file price and an editable used price, and hands
 * the accepted IDs and prices to the caller. The setters must supply paths, keys and the work ID
 * before ShowModal(), which calls fill() to rebuild the grid from three databases and then runs
 * the dialog. The grid holds the edits; sure() copies them into m_ids and m_prices, and
 * GetArrayMateInfo() returns them. The coefficient rows at the end carry a row marker, because
 * their prices are not rounded like the others.
 */
#include "frmmach.h"

#include "dialogbuttons.h"
#include "loadsupport.h"
#include "mixcomposition.h"

#include "com/olecolor.h"
#include "com/twips.h"
#include "dao/rowreader.h"
#include "foundation/failure.h"
#include "foundation/gridsetup.h"
#include "foundation/keyinfo.h"
#include "foundation/mateprice.h"
#include "foundation/numbers.h"
#include "foundation/workdb.h"
#include "grid/grid.h"
#include "ui/dialogservice.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace qv::mate {

namespace {
// ColCount takes in the row header column 0 and an untitled last column 7, so the named columns
// are 1 to 6.
constexpr int ColCode = 1, ColName = 2, ColUnit = 3, ColFilePrice = 4, ColPrice = 5, ColMateID = 6, ColCount = 8;
constexpr int KindRow = 1; // the row marker of the coefficient rows
}

frmMach::frmMach(QWidget *parent)
    : QDialog(parent), F(new grid::Grid(this)), Frame1(new QGroupBox(this)),
      optAll(new QRadioButton(QStringLiteral("计算所有机械"), Frame1)),
      optCur(new QRadioButton(QStringLiteral("仅计算用到的机械"), Frame1))
{
    setWindowTitle(QStringLiteral("调整机械组成材料的价格"));
    F->setObjectName(QStringLiteral("F"));
    optAll->setObjectName(QStringLiteral("optAll"));
    optCur->setObjectName(QStringLiteral("optCur"));
    auto *options = new QHBoxLayout(Frame1);
    options->addWidget(optCur);
    options->addWidget(optAll);
    cmdSure = placeDialogButton(this, QStringLiteral("cmdSure"), QStringLiteral("确定"), false, [this] { sure(); });
    cmdCancel = placeDialogButton(this, QStringLiteral("cmdCancel"), QStringLiteral("取消"), true, [this] { reject(); });
    // The whole grid switches between editable and read-only as the current cell moves, which
    // leaves the used price as the one column open to typing.
    connect(F, &grid::Grid::afterRowColChange, this, [this](int, int, int, int newCol) { SetGridEditable(newCol == ColPrice, *F); });
    connect(F, &grid::Grid::afterEdit, this, [this](int row, int col) { edited(row, col); });
    resize(620, 480);
}

frmMach::~frmMach() = default;

frmMach &frmMach::shared()
{
    // Created at the first call, without a parent, and never deleted, so inputs and results last
    // from one showing to the next.
    static auto *instance = new frmMach;
    return *instance;
}

void frmMach::GetArrayMateInfo(std::vector<qint32> &p_IDs, std::vector<double> &p_Prices) const
{
    p_IDs = m_ids;
    p_Prices = m_prices;
}

void frmMach::SetRowFeater(int p_Row)
{
    // Numbers are compared, not texts, so "1.5" and "1.50" count as equal and an empty cell counts
    // as 0.
    const bool differs = Val(F->textMatrix(p_Row, ColFilePrice)) != Val(F->textMatrix(p_Row, ColPrice));
    F->setCell(grid::CellProperty::FontBold, p_Row, ColPrice, differs);
    F->setCell(grid::CellProperty::ForeColor, p_Row, ColPrice, int(differs ? com::rgb(255, 0, 0) : com::rgb(0, 0, 0)));
}

// Builds the grid anew, dropping earlier edits. Database errors pass through to ShowModal(), which
// reports them.
void frmMach::fill()
{
    InitGrid(*F, true, false);
    F->setAppearance(2);
    F->setRows(1);
    F->setCols(ColCount);
    F->setFixedRows(1);
    F->setFixedCols(1);
    const struct
    {
        const char *title;
        int width;
        grid::Alignment align;
    } cols[ColCount] = {{"", 400, grid::CenterCenter},       {"代号", 1000, grid::LeftCenter},
                        {"名称", 2600, grid::LeftCenter},     {"单位", 1000, grid::CenterCenter},
                        {"单价", 1200, grid::RightCenter},    {"预算价", 1200, grid::RightCenter},
                        {"MateID", 0, grid::LeftCenter},      {"", -1, grid::LeftCenter}};
    for (int c = 0; c < ColCount; ++c) {
        F->setColWidth(c, cols[c].width);
        F->setColAlignment(c, cols[c].align);
        F->setTextMatrix(0, c, QString::fromUtf8(cols[c].title));
    }

    const dao::Database library = OpenMateLibrary(m_dataPath, m_mateKey);
    // The folder is joined without a separator, so m_dataPath must already end in one.
    const dao::Database calcKey = OpenDB(m_dataPath + QStringLiteral("System/CalcKey.mdb"));
    const dao::Database work = OpenDB(m_workFileName);
    std::vector<qint32> listed;
    {
        dao::RowReader reader(calcKey, QStringLiteral("SELECT MateID FROM MachIndex WHERE MateKey=? ORDER BY rowid"), {m_mateKey});
        while (reader.next())
            listed.push_back(idAt(reader, 0));
    }
    // With no indexed resources the coefficient rows are left out too. The grid then has its
    // header only, and sure() takes no prices.
    if (listed.empty())
        return;
    const bool generalVAT = IsGeneralVAT(work, m_workID);
    const QString priceRoot = m_dataPath + QStringLiteral("材料价格文件/");
    const QString marketFile = GetPriceFileName_SC(work, m_workID, m_deKey);
    // Looks up the price the work uses. The NoPrice marker becomes 0 here, so it can't enter the
    // VAT sum or the grid as if it were a price.
    auto workPrice = [&](qint32 id) {
        const double p = FindMatePrice(work, m_workID, id, m_mateKey, m_deKey, priceRoot, marketFile, QStringLiteral("SC"));
        return p == NoPrice ? 0 : p;
    };
    for (const qint32 id : listed) {
        dao::RowReader mate(library, QStringLiteral("SELECT Code, Name, Unit, SLCoe FROM Mate WHERE ID=? ORDER BY rowid LIMIT 1"), {id});
        // An ID listed in MachIndex but absent from the library gets no row.
        if (!mate.next())
            continue;
        const int r = F->rows();
        F->setRows(r + 1);
        F->setTextMatrix(r, ColCode, mate.text(0));
        F->setTextMatrix(r, ColName, mate.text(1));
        F->setTextMatrix(r, ColUnit, mate.text(2));
        F->setTextMatrix(r, ColMateID, QString::number(id));
        double used = 0;
        // Without a market file the price used stays 0, though a stored VAT price below can still
        // replace it.
        if (!marketFile.isEmpty()) {
            F->setTextMatrix(r, ColFilePrice, FormatNumber(GetMatePrice_Lib(priceRoot, marketFile, id, m_mateKey), u"0.00"));
            used = workPrice(id);
        } else {
            F->setTextMatrix(r, ColFilePrice, QStringLiteral("0.00"));
        }
        if (generalVAT) {
            // The price with VAT: the work's stored one, else the price used raised by the rate.
            dao::RowReader stored(work,
                                  QStringLiteral("SELECT HaveSJPrice FROM MatePrice WHERE PriceKey='SC' AND WorkID=? AND MateKey=? "
                                                 "AND MateID=? ORDER BY rowid LIMIT 1"),
                                  {m_workID, m_mateKey, id});
            // A stored price is taken as it stands. Otherwise a price of 200 with an SLCoe of 9
            // becomes 200 * 1.09 = 218.
            used = stored.next() ? numberAt(stored, 0) : used * (1 + numberAt(mate, 3) / 100);
        }
        F->setTextMatrix(r, ColPrice, FormatNumber(used, u"0.00"));
        SetRowFeater(r);
    }
    // At most one row is added for each kind, the first in rowid order. The file price column
    // stays empty, and the price is written without the two-decimal format.
    for (const QString &kind : {QStringLiteral("QX_A"), QStringLiteral("QX_B")}) {
        dao::RowReader mate(library, QStringLiteral("SELECT ID, OCode, Name, Unit FROM Mate WHERE Kind=? ORDER BY rowid LIMIT 1"), {kind});
        if (!mate.next())
            continue;
        const qint32 id = idAt(mate, 0);
        const int r = F->rows();
        F->setRows(r + 1);
        F->setTextMatrix(r, ColCode, mate.text(1));
        F->setTextMatrix(r, ColName, mate.text(2));
        F->setTextMatrix(r, ColUnit, mate.text(3));
        F->setTextMatrix(r, ColPrice, NumberText(workPrice(id)));
        F->setTextMatrix(r, ColMateID, QString::number(id));
        F->setCell(grid::CellProperty::FontBold, r, 1, r, ColCount - 1, true);
        F->setCell(grid::CellProperty::BackColor, r, 1, r, ColCount - 1, int(com::rgb(233, 220, 220)));
        // edited() looks for this marker to leave the typed decimals alone.
        F->setRowData(r, KindRow);
    }
}

void frmMach::ShowModal()
{
    // Set before fill(), so a failed load also reads as "not accepted" and the caller keeps clear
    // of older results.
    m_unloadState = 1;
    try {
        fill();
    } catch (const std::exception &e) {
        ShowFailure(QStringLiteral("读取机械组成材料及其价格"), e, this);
        return;
    }
    optCur->setChecked(true);
    if (F->rows() > 1)
        F->select(1, ColPrice);
    ui::execDialog(*this);
}

void frmMach::edited(int row, int col)
{
    if (row < 1 || col != ColPrice)
        return;
    // A material price of 12.346 becomes 12.35, while a coefficient of 0.1234 keeps its digits.
    if (F->rowData(row).toInt() != KindRow)
        F->setTextMatrix(row, col, FormatNumber(Val(F->textMatrix(row, col)), u"0.00"));
    // Runs after the rounding, so the colour reflects the value that sure() will take.
    SetRowFeater(row);
}

void frmMach::sure()
{
    // Commits a price still in the cell editor; without this the loop would read the old text.
    F->finishEdit();
    if (F->rows() > 1) {
        // The vectors are as long as the grid has rows: three rows give size 3, with the data at 1
        // and 2.
        m_ids.assign(size_t(F->rows()), 0);
        m_prices.assign(size_t(F->rows()), 0);
        for (int r = 1; r < F->rows(); ++r) {
            m_ids[size_t(r)] = WholeNumber<qint32>(Val(F->textMatrix(r, ColMateID)));
            m_prices[size_t(r)] = Val(F->textMatrix(r, ColPrice));
        }
        m_unloadState = 0;
    }
    // The range is recorded and the dialog accepted even when the grid has no data rows, but the
    // unload state then stays 1.
    m_range = optCur->isChecked() ? QStringLiteral("Cur") : QStringLiteral("All");
    accept();
}

void frmMach::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int w = int(com::twipsFromPixels(width())), h = int(com::twipsFromPixels(height()));
    // The strip below the grid takes the button height plus 300 twips; a window lower than that
    // gives a grid of height 0, not a negative one.
    const int gridHeight = std::max(0, h - kButtonHeight - 300);
    placeTwips(F, 0, 0, w, gridHeight);
    placeTwips(Frame1, 100, gridHeight + 20, 4200, kButtonHeight + 240);
    placeTwips(cmdCancel, w - kButtonWidth - 100, gridHeight + 100, kButtonWidth, kButtonHeight);
    // Counts from the right edge: two button widths, the 100 margin and a 50 gap to the cancel
    // button.
    placeTwips(cmdSure, w - 2 * kButtonWidth - 150, gridHeight + 100, kButtonWidth, kButtonHeight);
}

} // namespace qv::mate
