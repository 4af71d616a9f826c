#pragma once
// The after-edit path of the resource grid: the one way an edited cell reaches the work
// database. A price is stored with its VAT split through the foundation's price writers (the
// items that use the resource marked stale), a flag, a quantity or a calculation item in the
// analysis and item tables, the price of a main-material or equipment row in the Items rows it
// stands for; then the row's differences and marks and the subtotal rows are recomputed in the
// sheet. Operations on many rows commit through the same path inside one batch: one transaction
// and one recompute of the subtotals for the whole operation.
#include "mateerror.h"
#include "matecontext.h"
#include "materow.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qv::mate {

class FeatureIndex;
class MateSheet;
class WorkSession;

// An edit refused before anything was written; the message says why, in the user's words.
class EditRefused : public MateTableError
{
public:
    using MateTableError::MateTableError;
};

// What a committed edit asks of the control beyond the sheet's cells.
struct CommitOutcome
{
    struct AggregatePrice
    {
        QString code, name, unit, kind;
        double price = 0;
    };
    // The row's differences were recomputed, and so will the subtotal rows be.
    bool recomputed = false;
    // Raise ChangeNotT: the "价差单列" box was edited, or the market price of a row with it set.
    bool changeNotT = false;
    // Raise AferEditPrice: the price of an aggregate row was written to its Items rows.
    std::optional<AggregatePrice> aferEditPrice;
};

class MateCommit
{
public:
    // Rows of the sheet are committed to the session's work database under the context's work,
    // node and data folder. features: the marks read by the load, or nullptr to read them anew.
    MateCommit(MateSheet &sheet, WorkSession &session, const MateContext &ctx, FeatureIndex *features);

    // Commits the text standing in cell (row, col) as after a user's edit, in one transaction (a
    // part of the caller's when one is open on the session's handle). Resource rows of MateID 0
    // and columns without a branch write nothing. The edited cell and the cells it decides are
    // rewritten in their display formats; the subtotals follow unless a batch defers them.
    // Errors: EditRefused (a VAT rate of -100, a price formula that is empty or cannot be read;
    // nothing written); dao::DaoError, PriceError (the work database as it was). After an error
    // the row's cells may hold rewritten texts: callers put the row back (CommitBatch does).
    // std::out_of_range for a row outside the sheet.
    CommitOutcome commitCell(int row, int col);

    // Writes that operations on many rows make besides the edit of a cell, each in one transaction
    // (a part of the caller's when one is open) on a resource row (MateID other than 0; any other
    // row writes nothing), with the row's cells and marks shown anew. Errors: as commitCell.
    //
    // The market price stored as the price writer stores a price given with VAT (an existing
    // price row keeps its rate, a new one takes the library's), written into the market-price
    // cell when the grid has one; the row's difference follows, and so do the subtotals.
    CommitOutcome storeMarketPrice(int row, double price);
    // The quota price stored where the grid has no column to show it.
    void storeQuotaPrice(int row, double price);
    // The flags standing in the row's cells written to its analysis row, as a block of rows set
    // or cleared in column col: the items that use the resource are marked stale when one of the
    // four compared flags changed, and, unless col is the main-material box, the market price is
    // stored again. The subtotals follow a change of the ready-mix box.
    CommitOutcome storeFlagsOfBlock(int row, int col);
    // The calculation items of the resource removed: its section of Items and its MateItems rows;
    // the items that use it are marked stale and its item cells emptied. No amount is recomputed.
    void removeCalcItems(int row);
    // The composition of the row's resource changed: the items that use it are marked stale and
    // its marks read anew.
    void compositionChanged(int row);

    MateSheet &sheet() { return m_sheet; }

private:
    friend class CommitBatch;

    CommitOutcome aggregate(int row, int col);
    void flags(int row);
    // Writes the flags of the row's cells to its analysis row (with the two flag quantities when
    // asked), marking the items stale when one of the four compared flags changed. Returns
    // whether one changed; none when the row has no analysis row.
    std::optional<bool> writeFlags(int row, bool quantities);
    // Stores the row's market price again with the split of its stored rate.
    void restoreMarketPrice(int row);
    void actualQuantity(int row);
    bool calcItems(int row);
    void marketPrice(int row);
    void recompute(int row);
    void setFeatures(int row);

    MateSheet &m_sheet;
    WorkSession &m_session;
    const MateContext &m_ctx;
    FeatureIndex *m_features;
    bool m_deferSubtotals = false;
};

// Cells committed as one operation: one transaction, the subtotals recomputed once when it
// finishes. A batch that does not finish rolls back and puts every row it touched back as it was.
// The control commits a single edit as a batch of one.
class CommitBatch
{
public:
    // Errors: dao::DaoError (the write lock of the work database), MateTableError (no session).
    explicit CommitBatch(MateCommit &commit);
    ~CommitBatch();
    CommitBatch(const CommitBatch &) = delete;
    CommitBatch &operator=(const CommitBatch &) = delete;

    // Writes text into cell (row, col) and commits it as an edit of that cell.
    // Errors: as MateCommit::commitCell; the batch may still finish with the cells committed
    // before (the failed one is put back as it was).
    CommitOutcome setAndCommit(int row, int col, const QString &text);
    // Runs one of MateCommit's other writes for the row as a part of the batch, the row put back
    // as it was when the write fails. Errors: those of the write.
    CommitOutcome apply(int row, const std::function<CommitOutcome(MateCommit &)> &write);
    // Commits the transaction and recomputes the subtotals once. Returns the rows touched, in the
    // order first touched. Errors: dao::DaoError (the commit; every row is then put back).
    std::vector<int> finish();
    const std::vector<int> &touched() const { return m_order; }

private:
    MateCommit &m_commit;
    struct Unit;
    std::unique_ptr<Unit> m_unit;
    QHash<int, MateRow> m_before; // each touched row as it was before the batch
    std::vector<int> m_order;
    QSet<int> m_recomputed; // rows whose amounts were recomputed
    bool m_finished = false;
};

} // namespace qv::mate
