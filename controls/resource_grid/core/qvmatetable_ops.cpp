// QvMateTable's operations on many rows besides prices: row and column access, merging rows,
// the class and kind filters, the pick of main materials, the flags of a block of rows, the
// calculation items and compositions of a row, the unit price of a material from its fee sheet
// and where a quantity comes from; with the one way they commit (MateOperation).
#include "qvmatetable.h"

#include "mateerror.h"
#include "qvmatetable_p.h"
#include "rowrules.h"

#include "frmanalyznuminde.h"
#include "frmleach.h"
#include "frmleach_num.h"
#include "frmmateclass.h"
#include "frmmatefy.h"

#include "com/comerror.h"
#include "dao/rowreader.h"
#include "foundation/failure.h"
#include "foundation/keyinfo.h"
#include "foundation/library.h"
#include "foundation/numbers.h"
#include "foundation/wholenumber.h"
#include "grid/grid.h"
#include "ui/dialogservice.h"

#include <stdexcept>

namespace qv::mate {

namespace {

// What a box says of rows left out: at most this many named, the rest counted.
constexpr int kNamedRows = 12;

// The closing line gives the total, not the remainder: 15 lines come out as the first 12 followed
// by a line that says 15 in all. Up to 12 lines are joined as they are.
QString rowList(const QStringList &lines)
{
    QStringList shown = lines.mid(0, kNamedRows);
    if (lines.size() > kNamedRows)
        shown << QStringLiteral("……等共 %1 行").arg(lines.size());
    return shown.join(QLatin1Char('\n'));
}

} // namespace

// ---- MateOperation

MateOperation::MateOperation(QvMateTablePrivate &owner) : d(owner) {}

// Members are destroyed in reverse order of declaration, so the batch goes before the MateCommit
// it was built on, and the wait cursor goes last.
MateOperation::~MateOperation() = default;

void MateOperation::begin()
{
    // The first write sets everything up and later ones return here. An operation whose loop finds
    // no row to write therefore opens no batch and shows no hourglass.
    if (m_batch)
        return;
    m_hourglass.emplace();
    m_commit.emplace(d.sheet, d.session, d.ctx, d.features.get());
    m_batch.emplace(*m_commit);
}

void MateOperation::keep(const CommitOutcome &outcome)
{
    // The flags add up over the operation: once one cell asks for subtotals or for ChangeNotT, a
    // later outcome cannot take that back. Prices are queued in the order of the writes.
    m_subtotals = m_subtotals || outcome.recomputed;
    m_changeNotT = m_changeNotT || outcome.changeNotT;
    if (outcome.aferEditPrice)
        m_prices.push_back(*outcome.aferEditPrice);
}

void MateOperation::cell(int row, int col, const QString &text)
{
    begin();
    try {
        // A refusal is noted and the caller's loop goes on with its next row. Any other exception
        // passes through to the caller, which then does not reach finish().
        keep(m_batch->setAndCommit(row, col, text));
    } catch (const EditRefused &e) {
        m_refused << e.message();
    }
}

void MateOperation::write(int row, const std::function<CommitOutcome(MateCommit &)> &write)
{
    begin();
    try {
        keep(m_batch->apply(row, write));
    } catch (const EditRefused &e) {
        m_refused << e.message();
    }
}

void MateOperation::finish()
{
    if (!m_batch)
        return;
    // The commit comes before anything is shown or raised. If it throws, no row is repainted and
    // no event reaches the host.
    const std::vector<int> rows = m_batch->finish();
    d.showRows(rows, m_subtotals);
    // The wait cursor is taken away before the box and the events, since both may wait for the
    // user or run the host's code.
    m_hourglass.reset();
    if (!m_refused.isEmpty())
        ui::warn(QStringLiteral("以下 %1 行未保存, 仍为原来的值:\n").arg(m_refused.size()) + rowList(m_refused),
                 QStringLiteral("提示"), d.q);
    // The events come last, so the host's handlers run when the batch is finished and the grid
    // shows the new values.
    if (m_changeNotT)
        d.raise("ChangeNotT", [this] { emit d.q->ChangeNotT(); });
    for (CommitOutcome::AggregatePrice p : m_prices)
        d.raise("AferEditPrice", [&] { emit d.q->AferEditPrice(p.code, p.name, p.unit, p.kind, p.price); });
}

// ---- helpers of the private part

int QvMateTablePrivate::currentRow() const
{
    const int row = grid->row();
    // Row 0 and grid rows beyond the end of the sheet both give 0, which callers take as "no row".
    return row >= 1 && row <= sheet.rowCount() ? row : 0;
}

// The index of shown is the row number itself, so the vector needs rowCount() + 1 elements;
// element 0 is not used. Each call sets every row anew, so a filter replaces the one before it
// instead of narrowing it.
void QvMateTablePrivate::showOnly(const std::vector<bool> &shown)
{
    for (int r = 1; r <= sheet.rowCount() && r < grid->rows(); ++r)
        grid->setRowHidden(r, !shown[size_t(r)]);
}

void QvMateTablePrivate::setColumnHidden(int col, bool hidden)
{
    // A column index of 0 stands for a column the layout does not have, which lets callers pass
    // m_Col_ values without testing them first.
    if (col <= 0 || col >= sheet.layout().cols())
        return;
    // The layout keeps the flag even when the grid has fewer columns at the moment; the grid is
    // changed just for a column it has.
    sheet.layout().columns[size_t(col)].hidden = hidden;
    if (col < grid->cols())
        grid->setColHidden(col, hidden);
}

QString QvMateTablePrivate::gridMateKey() const
{
    const int keyCol = sheet.layout().m_Col_MateKey;
    if (const int row = currentRow(); row > 0 && !sheet.text(row, keyCol).isEmpty())
        return sheet.text(row, keyCol);
    for (int r = 1; r <= sheet.rowCount(); ++r)
        if (!sheet.text(r, keyCol).isEmpty())
            return sheet.text(r, keyCol);
    return QString();
}

QString QvMateTablePrivate::materialLibrary(const QString &mateKey) const
{
    const QString folder = ctx.dataPath + QStringLiteral("材料库/");
    // An empty key skips the search and ends in the same error as a key that no library carries.
    const QString file = mateKey.isEmpty() ? QString() : FindLibraryFile(folder, QStringLiteral(".KXCJ"), mateKey);
    if (file.isEmpty())
        throw MateTableError(QStringLiteral("在 %1 中找不到材料库 “%2”。").arg(folder, mateKey));
    return file;
}

int QvMateTablePrivate::keyedColumn(const QString &key, int from) const
{
    const MateLayout &l = sheet.layout();
    for (int c = from; c < l.cols(); ++c)
        if (l.keyOf(c) == key)
            return c;
    return 0;
}

void QvMateTablePrivate::runCommand(const QString &caption, const std::function<void()> &command)
{
    try {
        command();
    } catch (const std::exception &e) {
        // Showing the box can fail too. That second failure is dropped, so a report that cannot be
        // shown does not throw out of the menu command.
        try {
            ui::warn(QStringLiteral("菜单命令 “%1” 未能完成。\n%2").arg(caption, FailureCause(e)),
                     QStringLiteral("提示"), q);
        } catch (...) {
        }
    }
}

// ---- the class filter

void QvMateTable::ClassMate(qint32 &p_NodeID)
{
    const dao::Database library = OpenDB(d->materialLibrary(d->gridMateKey()));
    dao::RowReader node(library, QStringLiteral("SELECT Class FROM MateIndex WHERE ID=?"), {p_NodeID});
    // A node that is not in the index leaves the rows as they are shown now.
    if (!node.next())
        return;
    d->showOnly(RowsOfClass(d->sheet, node.text(0)));
}

void QvMateTable::ShowClassForm()
{
    // With no rows there is no MateKey to find, and materialLibrary would throw for the empty key.
    if (d->sheet.rowCount() == 0)
        return;
    frmClass &form = SharedForm<frmClass>();
    form.LoadTree(d->materialLibrary(d->gridMateKey()), QStringLiteral("MateIndex"));
    form.SetMateTable(this);
    form.ShowModal();
}

// ---- rows and columns

qint32 QvMateTable::GetRows() const { return d->sheet.rowCount(); }

qint32 QvMateTable::GetRow() const { return d->currentRow(); }

QVariant QvMateTable::GetMateID_CurRow() const
{
    const int row = d->currentRow();
    return QVariant(qint32(row > 0 ? d->sheet.mateID(row) : 0));
}

QVariant QvMateTable::GetMateKey_CurRow() const
{
    const int row = d->currentRow();
    return QVariant(row > 0 ? d->sheet.text(row, d->sheet.layout().m_Col_MateKey) : QString());
}

QVariant QvMateTable::GetPriceColIndex(QString &p_Key) const
{
    // The search starts at Col_ScaleNum, so a key carried by an earlier column alone gives 0, the
    // same answer as an unknown key.
    return QVariant(short(d->keyedColumn(p_Key, Col_ScaleNum)));
}

void QvMateTable::HideCol_JG() { d->setColumnHidden(d->sheet.layout().m_Col_JG, true); }
void QvMateTable::HideCol_SH() { d->setColumnHidden(d->sheet.layout().m_Col_SH, true); }
void QvMateTable::HideCol_IsZ() { d->setColumnHidden(d->sheet.layout().m_Col_IsZ, true); }
void QvMateTable::HideCol_NoT() { d->setColumnHidden(d->sheet.layout().m_Col_NoT, true); }
void QvMateTable::HideCol_ZG() { d->setColumnHidden(d->sheet.layout().m_Col_ZG, true); }

// True hides the columns and false shows them. With m_Col_CalcFirst at 20 and three calculation
// keys, columns 20, 21 and 22 are changed.
void QvMateTable::ShowOrHideMateCalcCol(bool &p_State)
{
    const MateLayout &l = d->sheet.layout();
    for (int c = l.m_Col_CalcFirst; c < l.m_Col_CalcFirst + l.m_CalcKeyCount; ++c)
        d->setColumnHidden(c, p_State);
}

void QvMateTable::ShowOrHideHJCol()
{
    // Each call flips the state. The context and the sheet both hold it, so the two must be set
    // together.
    const bool shown = !d->ctx.showHJCol;
    d->ctx.showHJCol = shown;
    d->sheet.setShowHJCol(shown);
    const MateLayout &l = d->sheet.layout();
    for (int c : {l.m_Col_HJ_DE, l.m_Col_HJ_DQ, l.m_Col_HJ_SC})
        d->setColumnHidden(c, !shown);
    // Hiding needs no calculation. The rows are calculated when the columns are shown again,
    // before they are painted.
    if (!shown)
        return;
    std::vector<int> rows;
    for (int r = 1; r <= d->sheet.rowCount(); ++r) {
        // A row with a material ID takes the first branch whatever its kind. Aggregate rows
        // without an ID go through CalcRowHJ, and the remaining rows are neither calculated nor
        // listed for repainting.
        if (d->sheet.mateID(r) != 0)
            d->sheet.CalcRowJC(r);
        else if (d->sheet.kind(r) == RowKind::Aggregate)
            d->sheet.CalcRowHJ(r);
        else
            continue;
        rows.push_back(r);
    }
    // The subtotals come after the loop, as they have to be taken from rows already calculated.
    d->sheet.CalcSubTotal();
    d->showRows(rows, true);
}

void QvMateTable::SetActive()
{
    // CallMateFY calls this from a destructor, where an escaping exception would end the program,
    // so a failure to take the focus is swallowed.
    try {
        d->grid->setFocus();
    } catch (...) {
    }
}

// ---- merging rows

void QvMateTable::ReSumNum()
{
    const int before = d->sheet.rowCount();
    // The hidden state is recorded under the old row numbers before the merge, because the refill
    // below rebuilds the rows and the numbers shift.
    std::vector<bool> hidden(size_t(before) + 1, false);
    for (int r = 1; r <= before && r < d->grid->rows(); ++r)
        hidden[size_t(r)] = d->grid->rowHidden(r);
    const int current = d->currentRow();
    const MateSheet::Merged merged = d->sheet.ReSumNum();
    // Where each row kept stands now.
    std::vector<int> now(size_t(before) + 1, 0);
    // keptFrom[i] is the old number of the row now at i + 1. If row 3 of five is merged into row
    // 1, keptFrom is 1, 2, 4, 5, so now[4] is 3, now[5] is 4 and now[3] stays 0.
    for (size_t i = 0; i < merged.keptFrom.size(); ++i)
        now[size_t(merged.keptFrom[i])] = int(i) + 1;
    if (!merged.into.empty()) {
        fillRows(*d->grid, d->sheet, d->pictures);
        int currentNow = 0;
        for (size_t i = 0; i < merged.keptFrom.size(); ++i) {
            d->grid->setRowHidden(int(i) + 1, hidden[size_t(merged.keptFrom[i])]);
            // The cursor ends on the last kept row at or before the old one. In the example above,
            // a cursor on the merged row 3 moves to row 2. This relies on keptFrom being in
            // ascending order.
            if (merged.keptFrom[i] <= current)
                currentNow = int(i) + 1;
        }
        if (currentNow > 0)
            d->grid->setRow(currentNow);
    }
    if (merged.notNumbers.empty())
        return;
    QStringList lines;
    for (int old : merged.notNumbers) {
        // notNumbers holds old row numbers, while the sheet now answers to new ones. Both the
        // texts and the number told to the user must go through now.
        const int r = now[size_t(old)];
        lines << QStringLiteral("第 %1 行 %2 %3: 数量 “%4”")
                     .arg(r)
                     .arg(d->sheet.text(r, Col_Code), d->sheet.text(r, Col_Name), d->sheet.text(r, Col_Num));
    }
    ui::warn(QStringLiteral("以下行的数量不是数字, 未与相同的工料机合并:\n") + rowList(lines), QStringLiteral("提示"), this);
}

// ---- filters and main materials

void QvMateTable::Leach()
{
    frmLeach &form = SharedForm<frmLeach>();
    form.ShowModal();
    if (form.GetUnloadState() != 0)
        return;
    d->showOnly(RowsOfKinds(d->sheet, form.SetupStr()));
}

void QvMateTable::LeachByNum()
{
    frmLeach_Num &form = SharedForm<frmLeach_Num>();
    form.ShowModal();
    if (form.GetUnloadState() != 0)
        return;
    const int box = d->sheet.layout().m_Col_IsZ;
    const std::optional<MainMaterialRule> rule = MainMaterialRuleOf(form.GetKind());
    if (box <= 0 || !rule)
        return;
    const MainMaterialPick pick = PickMainMaterials(d->sheet, *rule, form.GetNum(), form.GetScale());
    MateOperation op(*d);
    // The flags of all candidates are cleared before the picked ones are set. With the loops the
    // other way round, a picked row that is also in materials would end at 0. Both loops share one
    // operation, so they are committed together.
    for (int row : pick.materials)
        op.cell(row, box, QStringLiteral("0"));
    for (int row : pick.picked)
        op.cell(row, box, QStringLiteral("1"));
    op.finish();
}

void QvMateTable::OrderArray(QVariantList &p_Array, QVariantList &p_ArrayID, qint32 &p_Count)
{
    if (p_Count < 2)
        return;
    // Elements count from 1 and element 0 is left alone, so a p_Count of 3 needs lists of at least
    // 4 elements.
    if (p_Array.size() <= p_Count || p_ArrayID.size() <= p_Count)
        throw std::out_of_range("OrderArray: the arrays hold fewer elements than p_Count asks for");
    // The work is done on copies. An element that is not a number throws before either of the
    // caller's lists has been changed.
    std::vector<double> values(size_t(p_Count) + 1, 0);
    std::vector<qint32> ids(size_t(p_Count) + 1, 0);
    for (int i = 1; i <= p_Count; ++i) {
        bool ok = false, idOk = false;
        values[size_t(i)] = p_Array[i].toDouble(&ok);
        ids[size_t(i)] = p_ArrayID[i].toInt(&idOk);
        if (!ok || !idOk)
            throw com::ComError(com::ComError::Code::TypeMismatch,
                                QStringLiteral("OrderArray: element %1 is not a number").arg(i));
    }
    // The namespace is needed here: the plain name would find this member function and not the
    // free one that sorts.
    mate::OrderArray(values, ids, p_Count);
    for (int i = 1; i <= p_Count; ++i) {
        p_Array[i] = values[size_t(i)];
        p_ArrayID[i] = ids[size_t(i)];
    }
}

// ---- the flags of a block, calculation items and compositions

void QvMateTable::RangeCheck(short &p_State)
{
    const MateLayout &l = d->sheet.layout();
    const int col = d->grid->col();
    bool flag = false;
    // Absent columns have index 0, so c > 0 keeps a cursor in column 0 from passing as a flag
    // column.
    for (int c : {l.m_Col_ZG, l.m_Col_NoT, l.m_Col_IsZ, l.m_Col_SH, l.m_Col_JG})
        flag = flag || (c > 0 && c == col);
    if (!flag || d->currentRow() == 0)
        return;
    // rowSel lies above row when the block was dragged upwards: row 8 with rowSel 3 becomes 3 to
    // 8. The ends are then cut to the sheet's data rows.
    int r1 = d->grid->row(), r2 = d->grid->rowSel();
    if (r1 > r2)
        std::swap(r1, r2);
    r1 = std::max(r1, 1);
    r2 = std::min(r2, d->sheet.rowCount());
    const QString text = QString::number(p_State);
    MateOperation op(*d);
    for (int r = r1; r <= r2; ++r) {
        const RowKind kind = d->sheet.kind(r);
        if (kind != RowKind::Resource && kind != RowKind::Aggregate)
            continue;
        // The text is set inside the callback, not before it, so that a refused row is handled by
        // the batch together with its change to the sheet.
        op.write(r, [&](MateCommit &commit) {
            commit.sheet().setText(r, col, text);
            return commit.storeFlagsOfBlock(r, col);
        });
    }
    op.finish();
}

void QvMateTable::DelMateCalcItems()
{
    const int row = d->currentRow();
    if (row == 0 || d->sheet.mateID(row) == 0)
        return;
    MateOperation op(*d);
    op.write(row, [row](MateCommit &commit) {
        commit.removeCalcItems(row);
        return CommitOutcome{};
    });
    op.finish();
}

void QvMateTable::UpdateOneMate(qint32 &p_Row)
{
    d->sheet.row(p_Row); // a row outside the grid is refused before anything is written
    MateOperation op(*d);
    op.write(p_Row, [&](MateCommit &commit) {
        commit.compositionChanged(p_Row);
        return CommitOutcome{};
    });
    op.finish();
}

// ---- the fee sheet of a material and where a quantity comes from

void QvMateTable::CallMateFY()
{
    // The destructor gives the focus back to the grid on each way out: no current row, a row that
    // is no material, a cancelled form, an exception or a stored price.
    struct Focus
    {
        QvMateTable *q;
        ~Focus() { q->SetActive(); }
    } focus{this};
    const int row = d->currentRow();
    if (row == 0)
        return;
    const MateLayout &l = d->sheet.layout();
    const qint32 mateID = d->sheet.mateID(row);
    if (mateID == 0) {
        ui::warn(QStringLiteral("当前行不是工料机, 无法计算单价。"), QStringLiteral("提示"), this);
        return;
    }
    frmMateFY &form = SharedForm<frmMateFY>();
    form.SetMateKey(d->sheet.text(row, l.m_Col_MateKey));
    form.SetMateID(mateID);
    form.SetWorkDBFullName(d->ctx.workDBFullName);
    form.SetWorkID(d->ctx.workID);
    form.setPath_App(d->ctx.appPath);
    form.setPath_Data(d->ctx.dataPath);
    form.ShowModal();
    if (form.GetUnloadState() != 0)
        return;
    const double price = form.GetMatePrice();
    MateOperation op(*d);
    // The price is stored by the edit path's own write for market prices, not as text typed into a
    // cell, so no market price column index is needed here.
    op.write(row, [&](MateCommit &commit) { return commit.storeMarketPrice(row, price); });
    op.finish();
}

void QvMateTable::AnalyzNumInDE()
{
    const int row = d->currentRow();
    frmAnalyzNumInDE &form = SharedForm<frmAnalyzNumInDE>();
    // Without a current row the form still opens, with ID 0 and an empty key. Setting both each
    // time keeps the values of an earlier call from staying in the form.
    form.SetMateID(row > 0 ? d->sheet.mateID(row) : 0);
    form.SetMateKey(row > 0 ? d->sheet.text(row, d->sheet.layout().m_Col_MateKey) : QString());
    form.SetWorkDBFullName(d->ctx.workDBFullName);
    form.SetWorkID(d->ctx.workID);
    form.ShowModal();
}

} // namespace qv::mate
