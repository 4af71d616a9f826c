/*
 * Computes the interest of each loan instalment by itself and adds the results up. An edit in one
 * of the calculation columns runs calcRow, which writes the interest of that row and then calls
 * calcTotal. Opening shows the stored interests and adds them without computing them again. The
 * popup commands insert, remove and paste rows; renumber must follow each of these because the
 * first column holds the row's position.
 */
#include "frmother_loan.h"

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

// The order must match the column list in formLoad. The edit handler also needs Price to SumPrice
// to be adjacent, and enterInEditor needs SM to be last.
enum Col { XH = 0, Name = 1, Price = 2, Rate = 3, Year = 4, RateTag = 5, SumPrice = 6, SM = 7 };

// A stored text that is exactly "0" shows as an empty cell.
QString blankZeroText(const QVariant &p_Value)
{
    // The comparison is on text, so "0.0" would stay visible.
    const QString text = dao::text(p_Value);
    return text == QLatin1String("0") ? QString() : text;
}

} // namespace

FrmOther_Loan::FrmOther_Loan(QWidget *parent) : LoanForm(SM, parent)
{
    setWindowTitle(QStringLiteral("建设期贷款利息"));
    resize(int(com::pixelsFromTwips(9900)), int(com::pixelsFromTwips(5700)));
    // Name and remark do not affect the interest. SumPrice is in the range, so an interest typed
    // by hand is replaced by the computed one.
    connect(m_grid, &qv::grid::Grid::afterEdit, this, [this](int r, int c) {
        if (c >= Price && c <= SumPrice)
            calcRow(r);
    });
}

FrmOther_Loan &FrmOther_Loan::shared() { return sharedForm<FrmOther_Loan>(); }

void FrmOther_Loan::formLoad()
{
    using namespace qv::grid;
    layoutGrid({{"序号", 460, CenterCenter, -1},
                {"名称", 2000, LeftCenter, -1},
                {"分期贷款额", 1200, RightCenter, -1},
                {"年利率(%)", 1000, RightCenter, -1},
                {"计息年", 900, RightCenter, -1},
                {"当年计息", 800, CenterCenter, -1},
                {"利息额", 1100, RightCenter, -1},
                {"备注", -1, LeftCenter, -1}});
    // The sequence number is not read from the record; renumber fills it in once the rows are
    // there.
    loadStoredRows([this](const dao::Recordset &rs, int r) {
        m_grid->setTextMatrix(r, Name, dao::text(rs.value(QStringLiteral("Name"))));
        m_grid->setTextMatrix(r, Price, StoredNumberText(rs.value(QStringLiteral("Price")), true));
        m_grid->setTextMatrix(r, Rate, StoredNumberText(rs.value(QStringLiteral("Rate")), true));
        m_grid->setTextMatrix(r, Year, StoredNumberText(rs.value(QStringLiteral("Year")), true));
        m_grid->setTextMatrix(r, RateTag, blankZeroText(rs.value(QStringLiteral("RateTag"))));
        m_grid->setTextMatrix(r, SumPrice, StoredNumberText(rs.value(QStringLiteral("SumPrice")), true));
        m_grid->setTextMatrix(r, SM, dao::text(rs.value(QStringLiteral("SM"))));
    });
    renumber();
    m_grid->setColComboList(RateTag, QStringLiteral("是|否"));
    calcTotal();
}

// Stores each interest as it stands in the grid, which is what lets formLoad show it without
// calculating. The sequence number is left out because it follows from the row order.
void FrmOther_Loan::saveInputs(const dao::Database &p_DB)
{
    replaceRows(p_DB, [this](dao::Recordset &rs, int r) {
        rs.setValue(QStringLiteral("Name"), m_grid->textMatrix(r, Name));
        rs.setValue(QStringLiteral("Price"), Val(m_grid->textMatrix(r, Price)));
        rs.setValue(QStringLiteral("Rate"), Val(m_grid->textMatrix(r, Rate)));
        rs.setValue(QStringLiteral("Year"), Val(m_grid->textMatrix(r, Year)));
        rs.setValue(QStringLiteral("RateTag"), m_grid->textMatrix(r, RateTag));
        rs.setValue(QStringLiteral("SumPrice"), Val(m_grid->textMatrix(r, SumPrice)));
        rs.setValue(QStringLiteral("SM"), m_grid->textMatrix(r, SM));
    });
}

void FrmOther_Loan::layoutForm()
{
    // The grid keeps its height; only its left, top and width follow the form.
    const double w = widthTwips(this);
    placeTwips(m_grid, 10, 10, std::max(0.0, w - 20), kGridHeight);
    // The total line starts at 10 + 4700 + 200 = 4910 twips, whatever the height of the form.
    placeTotalLine(10 + kGridHeight + 200, w);
}

// Row 0 is the heading, so a data row's number equals its grid index. With the heading alone the
// loop does nothing.
void FrmOther_Loan::renumber()
{
    for (int r = 1; r < m_grid->rows(); ++r)
        m_grid->setTextMatrix(r, XH, QString::number(r));
}

// On overflow the user is warned, the row gets interest 0 and the total is still updated, so no
// outdated interest stays in the sum.
void FrmOther_Loan::calcRow(int p_Row)
{
    const std::optional<double> interest =
        InstalmentInterest(Val(m_grid->textMatrix(p_Row, Price)), Val(m_grid->textMatrix(p_Row, Rate)),
                           Val(m_grid->textMatrix(p_Row, Year)), m_grid->textMatrix(p_Row, RateTag), m_sumKind);
    if (!interest)
        ui::warn(kOverflow, kTitle, this);
    m_grid->setTextMatrix(p_Row, SumPrice, NumberText(interest.value_or(0)));
    calcTotal();
}

// A zero sum shows as an empty label. The amount is read back from the shown text, so label and
// result stay in step.
void FrmOther_Loan::calcTotal()
{
    const double sum = columnSum(SumPrice);
    const QString shown = sum == 0 ? QString() : NumberText(sum);
    m_lblSubTotal->setText(shown);
    m_amount = Val(shown);
}

// Enter moves one column to the right, and from the remark to the name in the next row: from row
// 2, column 7 to row 3, column 1. The key code is cleared only after a move; in the remark of the
// last row it stays as it was.
void FrmOther_Loan::enterInEditor(int p_Row, int p_Col, int &p_KeyCode)
{
    if (p_KeyCode != 13)
        return;
    if (p_Col < SM)
        m_grid->setCol(p_Col + 1);
    else if (p_Row < m_grid->rows() - 1)
        m_grid->select(p_Row + 1, Name);
    else
        return;
    p_KeyCode = 0;
}

// The current row is read once, before an insertion or removal can change it. An unknown command
// does nothing.
void FrmOther_Loan::command(const QString &p_Tool)
{
    const int current = m_grid->row();
    if (p_Tool == QLatin1String("Pop_AddRow")) {
        // With -1 the new row goes to the end; this covers an empty grid and a current row that is
        // no data row.
        insertRow(isDataRow(current) && dataRows() > 0 ? current : -1);
        renumber();
    } else if (p_Tool == QLatin1String("Pop_DelRow")) {
        if (dataRows() < 1 || !isDataRow(current))
            return;
        m_grid->removeItem(current);
        renumber();
        // The interest of a row does not depend on other rows, so adding up again is enough after
        // a removal.
        calcTotal();
    } else if (p_Tool == QLatin1String("Pop_CopyRow")) {
        copyCurrentRow();
    } else if (p_Tool == QLatin1String("Pop_PasteRow")) {
        if (dataRows() < 1 || !isDataRow(current))
            return;
        insertRow(current);
        renumber();
        if (!hasCopy()) {
            ShowNothingCopied(QStringLiteral("没有复制内容"), this);
            return;
        }
        // The inserted row now has the index current and the former one has moved down, so the
        // copy does not overwrite existing data.
        pasteInto(current);
        calcTotal();
    }
}

} // namespace qv::calcmode
