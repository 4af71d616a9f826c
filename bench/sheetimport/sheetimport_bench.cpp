// The spreadsheet price import: a sheet of 5,000 priced rows (the 3,000 resources of the generated
// work in another order and 2,000 codes it lacks) paired with the work's grid of 3,000 resources,
// beside the floor of the same join done the barest way, over plain strings in a hash map; and
// the whole import after the dialogs: the pairing, then all 3,000 prices committed through the
// grid's edit path in one batch, beside the bare join and the same writes done bare on a raw
// handle in one transaction.
#include "matebenchworld.h"

#include "matecommit.h"
#include "mateloader.h"
#include "matesheet.h"
#include "sheetprices.h"
#include "worksession.h"

#include "dao/commitmode.h"
#include "foundation/numbers.h"
#include "sheet/workbook.h"

#include "besidefloor.h"
#include "rawwork.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kSheetRows = 5000;

struct SheetRow
{
    QString code, name, unit, price;
};

// The rows of the sheet: every resource of the work at a new price and codes it lacks, shuffled.
std::vector<SheetRow> sheetRows(const qv::mate::MateSheet &grid)
{
    std::vector<SheetRow> rows;
    for (int g = 1; g <= grid.rowCount(); ++g)
        if (grid.kind(g) == qv::mate::RowKind::Resource && grid.mateID(g) != 0)
            rows.push_back({grid.text(g, qv::mate::Col_Code), grid.text(g, qv::mate::Col_Name),
                            grid.text(g, qv::mate::Col_Unit), QString::number(20 + g % 89, 'f', 2)});
    for (int i = 1; rows.size() < size_t(kSheetRows); ++i)
        rows.push_back({QStringLiteral("X-%1").arg(i), QStringLiteral("外来材料 %1").arg(i), QStringLiteral("t"),
                        QStringLiteral("9.5")});
    std::shuffle(rows.begin(), rows.end(), std::mt19937(7));
    return rows;
}

constexpr qv::dao::CommitMode kMode{qv::dao::Journal::WriteAheadLog, qv::dao::CommitMode::Sync::NormalSync};

// The work listed whole over the control's session, as the control holds it, and the sheet.
struct Fixture
{
    Fixture() : ctx(benchWorld().context())
    {
        session.open(ctx);
        qv::dao::setCommitMode(session.db(), kMode);
        grid = qv::mate::MateSheet(qv::mate::BuildMateLayout(ctx));
        outcome = qv::mate::LoadMate(grid, ctx, false, session.db());
        commit.emplace(grid, session, ctx, outcome.features.get());
        rows = sheetRows(grid);
        QByteArray csv = "材料编号,材料名称,单位,单价\n";
        for (const SheetRow &r : rows)
            csv += (r.code + u',' + r.name + u',' + r.unit + u',' + r.price + u'\n').toUtf8();
        const QString file = dir.filePath(QStringLiteral("prices.csv"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(csv) != csv.size())
            throw std::runtime_error("cannot write the sheet");
        out.close();
        qv::sheet::Workbook book(file);
        sheet = book.readSheet(1);
    }
    QTemporaryDir dir;
    qv::mate::MateContext ctx;
    qv::mate::WorkSession session;
    qv::mate::MateSheet grid;
    qv::mate::LoadOutcome outcome;
    std::optional<qv::mate::MateCommit> commit;
    std::vector<SheetRow> rows;
    qv::sheet::Sheet sheet;
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// The floor of the pairing: the sheet's codes and prices read from its cells into plain strings,
// the grid's codes into a hash map, every sheet code looked up once.
size_t barePairs(const qv::sheet::Sheet &sheet, const qv::mate::MateSheet &grid)
{
    std::unordered_map<std::u16string, std::vector<int>> rowsOfCode;
    for (int g = 1; g <= grid.rowCount(); ++g) {
        const QString &code = grid.text(g, qv::mate::Col_Code);
        rowsOfCode[std::u16string(reinterpret_cast<const char16_t *>(code.utf16()), size_t(code.size()))].push_back(g);
    }
    size_t pairs = 0;
    for (int r = 1; r <= sheet.lastRow(); ++r) {
        const QString code = sheet.cell(r, 1);
        const double price = sheet.cell(r, 4).toDouble();
        benchmark::DoNotOptimize(price);
        const auto it = rowsOfCode.find(std::u16string(reinterpret_cast<const char16_t *>(code.utf16()), size_t(code.size())));
        if (it != rowsOfCode.end())
            pairs += it->second.size();
    }
    return pairs;
}

// Scan, pairing and the rows of every pair kept, as the import does them before it writes; the
// prices raised by `shift` so that each pass stores new ones.
std::vector<qv::mate::RowPrice> pricedRows(const Fixture &f, double shift = 0)
{
    const qv::mate::SheetPriceScan scan = qv::mate::ScanSheetPrices(f.sheet, {"A", "B", "C", "D"});
    const std::vector<qv::mate::SheetPricePair> found = qv::mate::PairSheetPrices(scan, f.grid);
    std::vector<qv::mate::KeptPrice> kept;
    kept.reserve(found.size());
    for (const qv::mate::SheetPricePair &p : found)
        kept.push_back({f.grid.mateID(p.gridRow), f.grid.text(p.gridRow, f.grid.layout().m_Col_MateKey),
                        scan.items[p.item].price + shift});
    return qv::mate::RowsToPrice(f.grid, kept);
}

void BM_PairSheetPrices(benchmark::State &state)
{
    Fixture &f = fixture();
    qv::bench::BesideFloor run(state);
    size_t pairs = 0;
    for (auto _ : state) {
        run.measure([&] { pairs = pricedRows(f).size(); });
        run.floor([&] { benchmark::DoNotOptimize(barePairs(f.sheet, f.grid)); });
    }
    state.counters["pairs"] = double(pairs);
}
BENCHMARK(BM_PairSheetPrices)->Unit(benchmark::kMillisecond)->UseManualTime();

// The import after the dialogs: pairing, then every pair's price committed in one batch, the
// items of each resource marked stale; the floor does the bare join and the same writes bare.
void BM_ImportSheetPrices(benchmark::State &state)
{
    Fixture &f = fixture();
    RawWork host(benchWorld().workDB(), kMode), raw(benchWorld().floorDB(), kMode);
    const int col = f.grid.layout().m_Col_SC;
    qv::bench::BesideFloor run(state);
    int pass = 0;
    size_t stored = 0;
    for (auto _ : state) {
        host.markAllAnalysed();
        const double shift = pass % 2 ? 0.5 : 0.0;
        run.measure([&] {
            const std::vector<qv::mate::RowPrice> rows = pricedRows(f, shift);
            qv::mate::CommitBatch batch(*f.commit);
            for (const qv::mate::RowPrice &r : rows)
                batch.setAndCommit(r.row, col, qv::mate::priceText(r.price));
            stored = batch.finish().size();
        });
        raw.markAllAnalysed();
        run.floor([&] {
            benchmark::DoNotOptimize(barePairs(f.sheet, f.grid));
            raw.begin();
            for (int g = 1; g <= f.grid.rowCount(); ++g)
                if (f.grid.kind(g) == qv::mate::RowKind::Resource)
                    raw.writesOfEdit(f.grid.mateID(g), f.grid.text(g, f.grid.layout().m_Col_MateKey).toUtf8(),
                                     20 + g % 89 + shift);
            raw.commit();
        });
        ++pass;
    }
    state.counters["stored"] = double(stored);
}
BENCHMARK(BM_ImportSheetPrices)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

} // namespace
