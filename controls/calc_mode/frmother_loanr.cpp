/*
 * Computes loan interest over consecutive construction years, where earlier years influence later
 * ones. For that reason an edited loan or rate sends all rows through calcYears, which writes the
 * interests into a hidden column and ends in calcTotal. Opening adds up the stored interests
 * without that pass. Row order is year order, so inserting or removing a row must be followed by
 * labelYears.
 */
#include "frmother_loanr.h"

#include "calcamounts.h"
#include "calccells.h"
#include "calcmessages.h"

#include "com/twips.h"
#include "dao/text.h"
#include "foundation/numbers.h"
#include "grid/grid.h"
#include "ui/dialogservice.h"

#include <QLabel>

namespace qv::calcmode {

namespace {

constexpr double kGridHeight = 4700;

// Must match the column list in formLoad. SumPrice stands behind SM so that the visible columns
// are adjacent for enterInEditor.
enum Col { Year = 0, Price = 1, Rate = 2, SM = 3, SumPrice = 4 };

} // namespace

FrmOther_LoanR::FrmOther_LoanR(QWidget *parent)
    : LoanForm(SM, parent)
    , m_lblSM(new QLabel(QStringLiteral("建设期贷款利息：按交通部 JTG B06-2007编制办法 P31 相关规定计算"), this))
{
    setWindowTitle(QStringLiteral("建设期贷款利息"));
    m_lblSM->setObjectName(QStringLiteral("lblSM"));
    resize(int(com::pixelsFromTwips(7800)), int(com::pixelsFromTwips(6300)));
    // Only loan and rate enter the calculation; editing a remark leaves the interests alone.
    connect(m_grid, &qv::grid::Grid::afterEdit, this, [this](int, int c) {
        if (c == Price || c == Rate)
            calcYears();
    });
}

FrmOther_LoanR &FrmOther_LoanR::shared() { return sharedForm<FrmOther_LoanR>(); }

void FrmOther_LoanR::formLoad()
{
    using namespace qv::grid;
    // The interest column has width 0: it is not shown, yet it holds the values that calcTotal
    // adds and saveInputs stores.
    layoutGrid({{"施工年度", 1200, LeftCenter, LeftCenter},
                {"付息贷款额(元)", 1800, RightCenter, CenterCenter},
                {"年利率(%)", 1200, RightCenter, CenterCenter},
                {"备注", -1, LeftCenter, -1},
                {"利息额", 0, -1, -1}});
    // The year label is not taken from the record, because labelYears derives it from the row
    // position.
    loadStoredRows([this](const dao::Recordset &rs, int r) {
        m_grid->setTextMatrix(r, Price, StoredNumberText(rs.value(QStringLiteral("Price")), true));
        m_grid->setTextMatrix(r, Rate, StoredNumberText(rs.value(QStringLiteral("Rate")), true));
        m_grid->setTextMatrix(r, SM, dao::text(rs.value(QStringLiteral("SM"))));
        m_grid->setTextMatrix(r, SumPrice, StoredNumberText(rs.value(QStringLiteral("SumPrice")), true));
    });
    labelYears();
    calcTotal(); // the stored interests as they were saved
}

// The hidden interests are saved along with the input, since formLoad totals them without
// calculating.
void FrmOther_LoanR::saveInputs(const dao::Database &p_DB)
{
    replaceRows(p_DB, [this](dao::Recordset &rs, int r) {
        rs.setValue(QStringLiteral("Price"), Val(m_grid->textMatrix(r, Price)));
        rs.setValue(QStringLiteral("Rate"), Val(m_grid->textMatrix(r, Rate)));
        rs.setValue(QStringLiteral("SM"), m_grid->textMatrix(r, SM));
        rs.setValue(QStringLiteral("SumPrice"), Val(m_grid->textMatrix(r, SumPrice)));
    });
}

void FrmOther_LoanR::layoutForm()
{
    // The grid keeps its height; only its left, top and width follow the form.
    const double w = widthTwips(this);
    placeTwips(m_lblSM, 100, 100, std::max(0.0, w - 200), 300);
    const double top = 100 + 300 + 120;
    placeTwips(m_grid, 10, top, std::max(0.0, w - 20), kGridHeight);
    // The grid starts at 100 + 300 + 120 = 520, which puts the total line at 520 + 4700 + 200 =
    // 5420 twips.
    placeTotalLine(top + kGridHeight + 200, w);
}

// Numbers the years from 1 by grid row, so row 3 reads "第3年度"; removing a year moves the later
// labels up.
void FrmOther_LoanR::labelYears()
{
    for (int r = 1; r < m_grid->rows(); ++r)
        m_grid->setTextMatrix(r, Year, QStringLiteral("第%1年度").arg(r));
}

// Hands over all years in one list, because a year's interest also depends on what was borrowed
// before it. There is one result for the whole list: an overflow gives one warning and sets every
// row to 0.
void FrmOther_LoanR::calcYears()
{
    QList<LoanYear> years;
    for (int r = 1; r < m_grid->rows(); ++r)
        years << LoanYear{Val(m_grid->textMatrix(r, Price)), Val(m_grid->textMatrix(r, Rate))};
    const std::optional<QList<double>> interests = YearInterests(years, m_sumKind);
    if (!interests)
        ui::warn(kOverflow, kTitle, this);
    // Row 0 is the heading, so grid row r belongs to list entry r - 1.
    for (int r = 1; r < m_grid->rows(); ++r)
        m_grid->setTextMatrix(r, SumPrice, NumberText(interests ? interests->at(r - 1) : 0));
    calcTotal();
}

// Here the sum is rounded by the sum kind before it is shown. If rounding yields no value, the
// amount becomes 0.
void FrmOther_LoanR::calcTotal()
{
    m_amount = RoundBySumKind(columnSum(SumPrice), m_sumKind).value_or(0);
    m_lblSubTotal->setText(NumberText(m_amount));
}

// Enter goes from loan to rate to remark and then to the loan of the next row, passing over the
// hidden interest and the year label. Elsewhere, and in the last remark, the key code stays
// unchanged.
void FrmOther_LoanR::enterInEditor(int p_Row, int p_Col, int &p_KeyCode)
{
    if (p_KeyCode != 13)
        return;
    if (p_Col == Price || p_Col == Rate)
        m_grid->setCol(p_Col + 1);
    else if (p_Col == SM && p_Row < m_grid->rows() - 1)
        m_grid->select(p_Row + 1, Price);
    else
        return;
    p_KeyCode = 0;
}

void FrmOther_LoanR::addRow()
{
    const int current = m_grid->row();
    insertRow(isDataRow(current) && dataRows() > 0 ? current : -1);
    labelYears();
}

void FrmOther_LoanR::command(const QString &p_Tool)
{
    if (p_Tool == QLatin1String("Pop_AddRow")) {
        addRow();
    } else if (p_Tool == QLatin1String("Pop_DelRow")) {
        const int current = m_grid->row();
        if (dataRows() < 1 || !isDataRow(current))
            return;
        m_grid->removeItem(current);
        labelYears();
        // The years after the removed one carried its loan and interest, so a new total alone
        // would be wrong.
        calcYears();
    } else if (p_Tool == QLatin1String("Pop_CopyRow")) {
        copyCurrentRow();
    } else if (p_Tool == QLatin1String("Pop_PasteRow")) {
        // Going through addRow makes pasting work in a grid without data rows too, where the new
        // row is appended.
        addRow();
        if (!hasCopy()) {
            ShowNothingCopied(kNothingCopied, this);
            return;
        }
        // The row is asked for again after the insertion, as it need not be the one that was
        // current before.
        if (isDataRow(m_grid->row())) {
            pasteInto(m_grid->row());
            calcYears();
        }
    }
}

} // namespace qv::calcmode
