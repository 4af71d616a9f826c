/*
 * Keeps a grid of fee rows and their database records in step. The grid's texts are the working
 * copy: the hidden ID column ties a row to its record, and the Tag column marks subtotal rows. A
 * list without records is shown as blank rows, and ensureStored gives them records before the
 * first edit or row command writes anything. An edit then runs from the row amount through saveRow
 * to totalChanged, while popup tools pass through command, which catches failures and reports the
 * new total.
 */
#include "detaillist.h"

#include "calcamounts.h"
#include "calccells.h"
#include "calcmessages.h"
#include "detailstore.h"
#include "gridpopup.h"

#include "com/olecolor.h"
#include "foundation/gridsetup.h"
#include "foundation/numbers.h"
#include "grid/grid.h"
#include "ui/dialogservice.h"

#include <QColor>

#include <limits>

namespace qv::calcmode {

namespace {

// Marks a subtotal row in the Tag column. The tag, not the name, is what listSum, lockSubtotal and
// addSubTotalRow test, so a renamed row remains a subtotal.
const QString kSubtotalTag = QStringLiteral("Sum");
const QString kSubtotalName = QStringLiteral("    小计");

struct Column
{
    const char *heading;
    int width; // -1: the grid's default
    int alignment;
    int headingAlignment;
};

using namespace qv::grid;
// The position in this table is the column number, so the entries must stay in the order of the
// Col enumeration. Width 0 hides a column whose cells are still read and written; load widens the
// two fee columns when the context asks for them.
const Column kColumns[] = {
    {"序号", 500, CenterCenter, CenterCenter},   {"项目名称", 2600, LeftCenter, LeftCenter},
    {"单位", 680, CenterCenter, CenterCenter},   {"数量", 1000, RightCenter, CenterCenter},
    {"单价", 1200, RightCenter, RightCenter},    {"运杂费", 0, RightCenter, RightCenter},
    {"采保费率%", 0, RightCenter, RightCenter},  {"合价", 1200, RightCenter, RightCenter},
    {"备注", -1, LeftCenter, LeftCenter},        {"材料ID", 0, -1, -1},
    {"标记", 0, -1, -1},
};

} // namespace

// p_Context is kept by reference, so it must outlive the list; each later call sees its current
// values without being told of a change.
DetailList::DetailList(qv::grid::Grid *p_Grid, const DetailContext &p_Context, QWidget *p_Owner)
    : QObject(p_Owner), m_grid(p_Grid), m_context(p_Context)
{
    m_bar = AddGridPopup(p_Owner, m_grid,
                         {{"Pop_AddRow", "添加行"}, {"Pop_DelRow", "删除行"}, {"lie", ""}, {"Pop_Copy", "复制行"},
                          {"Pop_Paste", "粘贴行"}, {"lie1", ""}, {"Pop_SubTotal", "插入小计"}},
                         [this](const QString &tool) { command(tool); });
    // The failure is caught here because an exception must not leave a slot and pass through Qt's
    // signal delivery.
    connect(m_grid, &Grid::afterEdit, this, [this](int r, int) {
        try {
            afterEdit(r);
        } catch (const std::exception &e) {
            ShowFailure(QStringLiteral("保存费用明细"), e, m_grid);
        }
    });
    connect(m_grid, &Grid::keyDownEdit, this, [this](int r, int c, int &key, int) { enterInEditor(r, c, key); });
    connect(m_grid, &Grid::afterRowColChange, this, [this](int, int, int, int) { lockSubtotal(); });
}

void DetailList::refreshF()
{
    InitGrid(*m_grid, false, true);
    m_grid->setEditableCueColor(int(com::rgb(0, 0, 128)));
    m_grid->setGridColor(QColor(100, 100, 100));
    m_grid->setRows(10);
    m_grid->setCols(11);
    for (int c = 0; c < 11; ++c) {
        m_grid->setTextMatrix(0, c, QString::fromUtf8(kColumns[c].heading));
        if (kColumns[c].alignment >= 0)
            m_grid->setColAlignment(c, kColumns[c].alignment);
        if (kColumns[c].headingAlignment >= 0)
            m_grid->setCell(CellProperty::Alignment, 0, c, kColumns[c].headingAlignment);
        if (kColumns[c].width >= 0)
            m_grid->setColWidth(c, kColumns[c].width);
    }
}

void DetailList::numberRows()
{
    for (int r = 1; r < m_grid->rows(); ++r)
        m_grid->setTextMatrix(r, XH, QString::number(r));
}

void DetailList::load()
{
    if (m_context.workFile.isEmpty())
        return;
    const QList<DetailRecord> rows = DetailStore(m_context.workFile, m_context.workId, m_context.nodeId).load();
    // Cutting back to the heading row drops the previous list before rows are made for the new
    // one.
    m_grid->setRows(1);
    if (rows.isEmpty()) {
        m_grid->setRows(10);
    } else {
        m_grid->setRows(int(rows.size()) + 1);
        for (int i = 0; i < rows.size(); ++i) {
            const DetailRecord &d = rows[i];
            const int r = i + 1;
            // Follows the columns Name to Tag, so column c takes cells[c - Name]: ID, column 9,
            // takes cells[8]. A new column needs its entry at the same place here.
            const QString cells[] = {d.name, d.unit, d.number, d.price, d.transportFee, d.storageRate, d.amount,
                                     d.note, QString::number(d.id), d.tag};
            for (int c = Name; c <= Tag; ++c)
                m_grid->setTextMatrix(r, c, cells[c - Name]);
        }
    }
    m_grid->setColWidth(Price_YZF, m_context.showFeeColumns ? 1200 : 0);
    m_grid->setColWidth(Price_CBF, m_context.showFeeColumns ? 1200 : 0);
    numberRows();
    // The row that is current may have become a subtotal, or stopped being one, with the new
    // contents.
    lockSubtotal();
}

DetailRecord DetailList::recordOf(int p_Row) const
{
    DetailRecord d;
    d.id = idOf(p_Row);
    d.name = m_grid->textMatrix(p_Row, Name);
    d.unit = m_grid->textMatrix(p_Row, Unit);
    d.number = m_grid->textMatrix(p_Row, Number);
    d.price = m_grid->textMatrix(p_Row, Price);
    d.transportFee = m_grid->textMatrix(p_Row, Price_YZF);
    d.storageRate = m_grid->textMatrix(p_Row, Price_CBF);
    d.amount = m_grid->textMatrix(p_Row, sumPrice);
    d.note = m_grid->textMatrix(p_Row, SM);
    d.tag = m_grid->textMatrix(p_Row, Tag);
    return d;
}

qint32 DetailList::idOf(int p_Row) const
{
    // IDs are 32-bit: a table that has grown past 32767 records keeps its rows addressable.
    const double id = Val(m_grid->textMatrix(p_Row, ID));
    // The range is checked before the cast, since converting a double outside the range of qint32
    // is undefined. Anything out of range counts as 0, a row without a record.
    return id >= 1 && id <= std::numeric_limits<qint32>::max() ? qint32(id) : 0;
}

bool DetailList::isDataRow(int p_Row) const { return p_Row >= 1 && p_Row < m_grid->rows(); }

// Writes all cells of the row, not just the edited one, so the amount must be in the grid before
// this is called.
void DetailList::saveRow(int p_Row)
{
    if (isDataRow(p_Row) && idOf(p_Row) != 0)
        DetailStore(m_context.workFile, m_context.workId, m_context.nodeId).save(recordOf(p_Row));
}

// Skips subtotal rows, which repeat amounts already counted: rows of 10 and 20 with a subtotal of
// 30 give 30, not 60.
double DetailList::listSum() const
{
    double total = 0;
    for (int r = 1; r < m_grid->rows(); ++r)
        if (m_grid->textMatrix(r, Tag) != kSubtotalTag)
            total = AddToListTotal(total, Val(m_grid->textMatrix(r, sumPrice)));
    return total;
}

void DetailList::ensureStored()
{
    bool missing = false;
    QList<DetailRecord> rows;
    for (int r = 1; r < m_grid->rows(); ++r) {
        // Rows that have an ID are passed on too, because the store numbers the whole list by
        // position.
        rows << recordOf(r);
        missing = missing || rows.constLast().id == 0;
    }
    if (!missing)
        return;
    const QList<qint32> ids = DetailStore(m_context.workFile, m_context.workId, m_context.nodeId).store(rows);
    // ids[r - 1] belongs to row r, as the rows were collected from row 1 on. A store that throws
    // never gets here, so the grid keeps its old IDs.
    for (int r = 1; r < m_grid->rows(); ++r)
        m_grid->setTextMatrix(r, ID, QString::number(ids[r - 1]));
    numberRows();
}

// The fee cells enter the amount even while their columns are hidden. An amount that overflows is
// announced and written as 0, so the edit still goes on to be saved.
void DetailList::calcRowSum(int p_Row)
{
    const std::optional<double> amount =
        DetailRowAmount(Val(m_grid->textMatrix(p_Row, Number)), Val(m_grid->textMatrix(p_Row, Price)),
                        Val(m_grid->textMatrix(p_Row, Price_YZF)), Val(m_grid->textMatrix(p_Row, Price_CBF)));
    if (!amount)
        ui::warn(kOverflow, kTitle, m_grid);
    m_grid->setTextMatrix(p_Row, sumPrice, NumberText(amount.value_or(0)));
}

void DetailList::afterEdit(int p_Row)
{
    // A list that is not stored yet gets its records with the first committed edit.
    if (m_grid->rows() > 1 && idOf(1) == 0) {
        if (m_context.workFile.isEmpty())
            return;
        ensureStored();
    }
    // The amount is worked out first so that saveRow writes it along with the edited cell, and
    // listSum then reads it from the grid.
    calcRowSum(p_Row);
    saveRow(p_Row);
    emit totalChanged(listSum());
}

void DetailList::enterInEditor(int p_Row, int p_Col, int &p_KeyCode)
{
    if (p_KeyCode != 13)
        return;
    // With eleven columns this is 8, the note column; ID and Tag behind it are never entered.
    const int last = m_grid->cols() - 3;
    // With the fee columns hidden, Enter in Price (4) goes straight to sumPrice (7) instead of
    // stopping in columns 5 and 6.
    if (p_Col < last)
        m_grid->setCol(!m_context.showFeeColumns && p_Col == Price ? int(sumPrice) : p_Col + 1);
    else if (p_Col == last && p_Row < m_grid->rows() - 1)
        m_grid->select(p_Row + 1, Name);
    else
        return;
    // The key is cleared only when the cell has moved; in the last cell of the last row it is left
    // to the grid.
    p_KeyCode = 0;
}

void DetailList::setEditable(bool p_Editable)
{
    m_grid->setEditable(p_Editable ? EditMode::KeyboardMouse : EditMode::None);
    m_grid->setEditableCueColor(int(p_Editable ? com::rgb(0, 0, 128) : com::rgb(128, 128, 128)));
}

// Editing is switched for the whole grid, not for a row, so this must run again whenever the
// current row or its tag changes.
void DetailList::lockSubtotal()
{
    const int r = m_grid->row();
    setEditable(!(isDataRow(r) && m_grid->textMatrix(r, Tag) == kSubtotalTag));
}

void DetailList::command(const QString &p_Tool)
{
    const struct
    {
        const char *tool;
        const char *what;
        void (DetailList::*run)();
        // Adding a row has no function pointer, since addRow returns an int and does not fit the
        // type of run. Copying and subtotals report no total, because neither changes what listSum
        // adds up.
        bool reportsTotal;
    } commands[] = {{"Pop_AddRow", "添加行", nullptr, true},
                    {"Pop_DelRow", "删除行", &DetailList::delRow, true},
                    {"Pop_Copy", "复制行", &DetailList::copyRow, false},
                    {"Pop_Paste", "粘贴行", &DetailList::pasteRow, true},
                    {"Pop_SubTotal", "插入小计", &DetailList::addSubTotalRow, false}};
    for (const auto &c : commands) {
        if (p_Tool != QLatin1String(c.tool))
            continue;
        try {
            if (c.run)
                (this->*c.run)();
            else
                addRow();
        } catch (const std::exception &e) {
            ShowFailure(QString::fromUtf8(c.what), e, m_grid);
            return;
        }
        // The host learns the total of the rows as they now stand, not at the next edit.
        if (c.reportsTotal)
            emit totalChanged(listSum());
        return;
    }
}

int DetailList::addRow()
{
    // Gives the current row the ID that insertBefore needs to find its place.
    ensureStored();
    const DetailStore store(m_context.workFile, m_context.workId, m_context.nodeId);
    const int current = m_grid->row();
    int row = 0;
    if (isDataRow(current)) {
        // The record is written before the grid changes, so a failed write adds no row that lacks
        // a record.
        const qint32 id = store.insertBefore(idOf(current));
        if (id == 0)
            throw std::runtime_error("the current row has no record in CalcMode any more");
        const int col = m_grid->col();
        // The new row takes the current number and pushes the old one down: with row 3 current,
        // the blank row becomes 3 and the former row 3 becomes 4.
        m_grid->addItem(QString(), current);
        m_grid->select(current, col < Name ? int(Name) : col);
        m_grid->setTextMatrix(current, ID, QString::number(id));
        row = current;
    } else {
        const qint32 id = store.append();
        m_grid->addItem(QString());
        row = m_grid->rows() - 1;
        m_grid->setTextMatrix(row, ID, QString::number(id));
    }
    numberRows();
    return row;
}

void DetailList::delRow()
{
    const int current = m_grid->row();
    if (!isDataRow(current))
        return;
    // A row without a record is only taken out of the grid.
    if (const qint32 id = idOf(current))
        DetailStore(m_context.workFile, m_context.workId, m_context.nodeId).remove(id);
    m_grid->removeItem(current);
    numberRows();
    lockSubtotal();
}

void DetailList::copyRow()
{
    const int current = m_grid->row();
    if (!isDataRow(current))
        return;
    m_copy.clear();
    // Covers Name to the note. ID and Tag are left out, so a paste keeps the record and the tag of
    // the row it lands on.
    for (int c = Name; c <= m_grid->cols() - 3; ++c)
        m_copy << m_grid->textMatrix(current, c);
}

void DetailList::pasteRow()
{
    // Copying even a blank row leaves eight texts here, so an empty list means that nothing was
    // copied yet.
    if (m_copy.isEmpty()) {
        ShowNothingCopied(kNothingCopied, m_grid);
        return;
    }
    const int current = m_grid->row();
    if (!isDataRow(current))
        return;
    // A pasted row of a list not stored yet is stored with it, so the paste is never lost.
    ensureStored();
    for (int c = Name; c < Name + m_copy.size(); ++c)
        m_grid->setTextMatrix(current, c, m_copy[c - Name]);
    saveRow(current);
}

void DetailList::addSubTotalRow()
{
    int r = addRow();
    if (!isDataRow(m_grid->row()) || m_grid->row() != r)
        m_grid->select(r, Name); // an empty list: the subtotal row is appended and made current
    m_grid->setTextMatrix(r, Name, kSubtotalName);
    m_grid->setTextMatrix(r, Tag, kSubtotalTag);
    double amount = 0;
    double fee = 0;
    // Adds up the rows above as far as the previous subtotal. With 10, a subtotal, 20 and 5 in
    // rows 1 to 4, a subtotal in row 5 takes 5 and 20 and stops at row 2, giving 25.
    for (int i = r - 1; i >= 1 && m_grid->textMatrix(i, Tag) != kSubtotalTag; --i) {
        amount = AddToListTotal(amount, Val(m_grid->textMatrix(i, sumPrice)));
        fee = AddToListTotal(fee, Val(m_grid->textMatrix(i, Price_YZF)));
    }
    m_grid->setTextMatrix(r, sumPrice, NumberText(amount));
    m_grid->setTextMatrix(r, Price_YZF, NumberText(fee));
    saveRow(r);
    // The row became current before it had its tag, so the lock has to be worked out again.
    lockSubtotal();
}

} // namespace qv::calcmode
