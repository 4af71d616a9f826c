// The edit path of the resource grid on a work of 20,000 analysed items and 150,000 analysis rows
// with 3,000 resources listed: one committed market-price edit (the price row with its VAT split,
// MateInfo, the invalidation of the ~50 items that use the resource, the row and the subtotals
// recomputed), beside the floor of one bare update committed the same way on a raw handle, in
// each journal and sync mode of the work database, and beside the same writes done bare on a raw
// handle; and a fill of 1,000 market prices in one transaction beside their writes done bare in one
// transaction. Each resource is used by 49 items, which its edit marks stale.
#include "matebenchworld.h"

#include "matecommit.h"
#include "mateloader.h"
#include "matesheet.h"
#include "worksession.h"

#include "dao/commitmode.h"

#include "besidefloor.h"
#include "rawwork.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

namespace {

using qv::dao::CommitMode;

const CommitMode kModes[] = {
    {qv::dao::Journal::Rollback, CommitMode::Sync::FullSync},
    {qv::dao::Journal::Rollback, CommitMode::Sync::NormalSync},
    {qv::dao::Journal::WriteAheadLog, CommitMode::Sync::FullSync},
    {qv::dao::Journal::WriteAheadLog, CommitMode::Sync::NormalSync},
};
const char *const kModeNames[] = {"rollback/full", "rollback/normal", "wal/full", "wal/normal"};

// The whole work listed in a sheet over the control's session, in the commit mode given.
class EditedWork
{
public:
    explicit EditedWork(CommitMode mode) : m_ctx(editWorld().context())
    {
        m_session.open(m_ctx);
        qv::dao::setCommitMode(m_session.db(), mode);
        m_sheet = qv::mate::MateSheet(qv::mate::BuildMateLayout(m_ctx));
        m_sheet.setShowHJCol(true);
        m_outcome = qv::mate::LoadMate(m_sheet, m_ctx, false, m_session.db());
        m_commit.emplace(m_sheet, m_session, m_ctx, m_outcome.features.get());
        for (int r = 1; r <= m_sheet.rowCount(); ++r)
            if (m_sheet.kind(r) == qv::mate::RowKind::Resource)
                m_rows.push_back(r);
    }

    qv::mate::MateCommit &commit() { return *m_commit; }
    qv::mate::MateSheet &sheet() { return m_sheet; }
    const std::vector<int> &rows() const { return m_rows; }
    int marketCol() const { return m_sheet.layout().m_Col_SC; }
    QByteArray mateKey(int row) const { return m_sheet.text(row, m_sheet.layout().m_Col_MateKey).toUtf8(); }

private:
    qv::mate::MateContext m_ctx;
    qv::mate::WorkSession m_session;
    qv::mate::MateSheet m_sheet;
    qv::mate::LoadOutcome m_outcome;
    std::optional<qv::mate::MateCommit> m_commit;
    std::vector<int> m_rows;
};

// One edit of the market price of a row, as the control commits it.
void editPrice(EditedWork &work, int row, const QString &price)
{
    qv::mate::CommitBatch one(work.commit());
    one.setAndCommit(row, work.marketCol(), price);
    one.finish();
}

// Arguments 0 to 3: the modes of kModes, each edit meeting its resource's 49 items analysed;
// 4: write-ahead log with normal sync, the items left stale by an earlier edit (what the edits of
// a session after the first of each resource meet), so only the price rows are written.
void BM_CommitMarketPrice(benchmark::State &state)
{
    const bool analysed = state.range(0) < 4;
    const CommitMode mode = kModes[analysed ? state.range(0) : 3];
    state.SetLabel(analysed ? kModeNames[state.range(0)] : "wal/normal, items already stale");
    EditedWork work(mode);
    RawWork host(editWorld().workDB(), mode), floor(editWorld().floorDB(), mode);
    qv::bench::BesideFloor run(state);
    size_t i = 0;
    for (auto _ : state) {
        const int row = work.rows()[(i * 7) % work.rows().size()];
        const int mateID = work.sheet().mateID(row);
        if (analysed)
            host.markAnalysed(mateID, work.mateKey(row)); // the host analysed its items again
        const QString price = QString::number(120 + double(i % 50) / 4);
        run.measure([&] { editPrice(work, row, price); });
        run.floor([&] { floor.bareUpdate(100 + double(i % 50) / 4, int(i % 3000) + 1); });
        ++i;
    }
}
BENCHMARK(BM_CommitMarketPrice)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(1);

// The same edit in the chosen mode beside its own writes done bare: what the path adds to them.
void BM_CommitMarketPriceBesideItsWrites(benchmark::State &state)
{
    EditedWork work(kModes[3]);
    RawWork host(editWorld().workDB(), kModes[3]), floor(editWorld().floorDB(), kModes[3]);
    qv::bench::BesideFloor run(state);
    size_t i = 0;
    for (auto _ : state) {
        const int row = work.rows()[(i * 7) % work.rows().size()];
        const int mateID = work.sheet().mateID(row);
        const QByteArray mateKey = work.mateKey(row);
        const double price = 120 + double(i % 50) / 4;
        host.markAnalysed(mateID, mateKey);
        run.measure([&] { editPrice(work, row, QString::number(price)); });
        floor.markAnalysed(mateID, mateKey);
        run.floor([&] { floor.editWrites(mateID, mateKey, price); });
        ++i;
    }
}
BENCHMARK(BM_CommitMarketPriceBesideItsWrites)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(1);

void BM_FillThousandPrices(benchmark::State &state)
{
    const CommitMode mode = kModes[3];
    EditedWork work(mode);
    RawWork host(editWorld().workDB(), mode), raw(editWorld().floorDB(), mode);
    qv::bench::BesideFloor run(state);
    int pass = 0;
    for (auto _ : state) {
        host.markAllAnalysed();
        const QString price = QString::number(150 + pass % 7);
        run.measure([&] {
            qv::mate::CommitBatch fill(work.commit());
            for (size_t k = 0; k < 1000; ++k)
                fill.setAndCommit(work.rows()[k], work.marketCol(), price);
            fill.finish();
        });
        raw.markAllAnalysed();
        run.floor([&] {
            raw.begin();
            for (size_t k = 0; k < 1000; ++k)
                raw.writesOfEdit(work.sheet().mateID(work.rows()[k]), work.mateKey(work.rows()[k]), 150 + pass % 7);
            raw.commit();
        });
        ++pass;
    }
}
BENCHMARK(BM_FillThousandPrices)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

} // namespace
