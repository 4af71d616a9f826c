/*
 * Keeps loan rows in a grid and moves them to and from the LoanRate table. Row 0 holds the titles,
 * so each loop over the data starts at row 1. The row loops, keys and order numbers are handled
 * here, while p_Fill callbacks transfer the remaining fields of each row. The work and class must
 * be set before rows are loaded or replaced, because both select the records.
 */
#include "loanform.h"

#include "gridpopup.h"

#include "bar/bar.h"
#include "foundation/gridsetup.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "grid/grid.h"

#include <QLabel>
#include <QPushButton>

namespace qv::calcmode {

LoanForm::LoanForm(int p_CopyLast, QWidget *parent)
    : CalcForm(parent)
    , m_grid(new qv::grid::Grid(this))
    , m_label1(new QLabel(QStringLiteral("利息合计："), this))
    , m_lblSubTotal(new QLabel(this))
    , m_copyLast(p_CopyLast)
{
    m_grid->setObjectName(QStringLiteral("F"));
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_lblSubTotal->setObjectName(QStringLiteral("lblSubTotal"));
    // command and enterInEditor are pure virtual here; the lambdas call them on later signals,
    // when the derived object is complete.
    m_bar = AddGridPopup(this, m_grid,
                         {{"Pop_AddRow", "添加行"}, {"Pop_DelRow", "删除行"}, {"lie", ""},
                          {"Pop_CopyRow", "复制行"}, {"Pop_PasteRow", "粘贴行"}},
                         [this](const QString &tool) { command(tool); });
    connect(m_grid, &qv::grid::Grid::keyDownEdit, this,
            [this](int r, int c, int &key, int) { enterInEditor(r, c, key); });
}

void LoanForm::layoutGrid(std::initializer_list<Column> p_Columns)
{
    InitGrid(*m_grid, true, true);
    m_grid->setAppearance(2);
    m_grid->setRows(12);
    m_grid->setCols(int(p_Columns.size()));
    int c = 0;
    for (const Column &column : p_Columns) {
        m_grid->setTextMatrix(0, c, QString::fromUtf8(column.title));
        // Zero passes this test and is set as a width; negative values skip the call.
        if (column.width >= 0)
            m_grid->setColWidth(c, column.width);
        if (column.alignment >= 0)
            m_grid->setColAlignment(c, column.alignment);
        if (column.titleAlignment >= 0)
            m_grid->setCell(qv::grid::CellProperty::Alignment, 0, c, column.titleAlignment);
        ++c;
    }
}

void LoanForm::loadStoredRows(const std::function<void(const dao::Recordset &, int)> &p_Fill)
{
    dao::Recordset rs = OpenDB(m_workFile).openRecordset(
        QStringLiteral("SELECT * FROM LoanRate WHERE WorkID=? AND Class=? ORDER BY OCode"), {m_workId, m_class});
    if (rs.eof())
        return;
    // Cutting back to the title row drops the old data rows. Each record then adds one row, so the
    // first one makes two rows and fills row 1.
    m_grid->setRows(1);
    for (int r = 1; !rs.eof(); rs.moveNext(), ++r) {
        m_grid->setRows(r + 1);
        p_Fill(rs, r);
    }
}

void LoanForm::placeTotalLine(double p_Top, double p_Width)
{
    placeTwips(m_label1, 120, p_Top + 60, 1100, 300);
    placeTwips(m_lblSubTotal, 1220, p_Top + 60, 2400, 300);
    // The buttons hang on the right edge: with p_Width 8000 they span 5100 to 6400 and 6500 to
    // 7800.
    placeTwips(cmdSure(), p_Width - 2900, p_Top, 1300, 400);
    placeTwips(cmdCancel(), p_Width - 1500, p_Top, 1300, 400);
}

double LoanForm::columnSum(int p_Col) const
{
    double sum = 0;
    for (int r = 1; r < m_grid->rows(); ++r)
        sum += Val(m_grid->textMatrix(r, p_Col));
    return sum;
}

void LoanForm::replaceRows(const dao::Database &p_DB, const std::function<void(dao::Recordset &, int)> &p_Fill) const
{
    p_DB.execute(QStringLiteral("DELETE FROM LoanRate WHERE WorkID=? AND Class=?"), {m_workId, m_class});
    dao::Recordset rs = p_DB.openRecordset(QStringLiteral("SELECT * FROM LoanRate WHERE ID=0"));
    for (int r = 1; r < m_grid->rows(); ++r) {
        rs.addNew();
        rs.setValue(QStringLiteral("WorkID"), m_workId);
        rs.setValue(QStringLiteral("Class"), m_class);
        // OCode is the current row number, so gaps from deleted rows vanish and loadStoredRows,
        // ordering by OCode, returns the grid's order.
        rs.setValue(QStringLiteral("OCode"), r);
        p_Fill(rs, r);
        rs.update();
    }
}

int LoanForm::dataRows() const { return m_grid->rows() - 1; }

bool LoanForm::isDataRow(int p_Row) const { return p_Row >= 1 && p_Row < m_grid->rows(); }

void LoanForm::insertRow(int p_Row)
{
    const int col = m_grid->col();
    m_grid->addItem(QString(), p_Row);
    if (p_Row >= 1)
        m_grid->select(p_Row, col < 1 ? 1 : col);
}

void LoanForm::copyCurrentRow()
{
    const int r = m_grid->row();
    // On the title row or without a valid row the earlier copy stays in the buffer.
    if (!isDataRow(r))
        return;
    m_copy.clear();
    for (int c = 1; c <= m_copyLast; ++c)
        m_copy << m_grid->textMatrix(r, c);
}

void LoanForm::pasteInto(int p_Row)
{
    // Copying began at column 1, so column c takes entry c - 1. The size test makes an empty
    // buffer write nothing.
    for (int c = 1; c <= m_copyLast && c <= m_copy.size(); ++c)
        m_grid->setTextMatrix(p_Row, c, m_copy[c - 1]);
}

} // namespace qv::calcmode
