// Writing and reading the prices of 5,000 resources of one work, each call opening the work
// database (or the price file) and committing on its own, as the grid's load and edits do.
#include "dao/database.h"
#include "dao/engine.h"
#include "dao/transaction.h"
#include "foundation/mateprice.h"
#include "foundation/paths.h"
#include "foundation/pricefiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace qv;

namespace {

constexpr int kResources = 5000;
constexpr int kItems = 500; // each item's analysis lists 10 resources

QString schema(const char *name)
{
    return QStringLiteral(QV_SCHEMA_DIR "/") + QString::fromLatin1(name) + QStringLiteral(".sql");
}

// A data folder with a material library and a market price file of 5,000 resources, and a work
// database whose items use them, built once for all benchmarks.
class PriceWorld
{
public:
    PriceWorld()
    {
        const dao::Engine engine;
        CreatePath(dataPath() + QStringLiteral("材料库/"));
        CreatePath(priceRoot() + QStringLiteral("CJ1/"));

        dao::Database lib = engine.createDatabaseFromFiles(dataPath() + QStringLiteral("材料库/lib.KXCJ"),
                                                           {schema("keyinfo"), schema("matelib")});
        dao::Database prices = engine.createDatabaseFromFiles(priceRoot() + QStringLiteral("CJ1/market.KXJG"),
                                                              PriceFileSchema(QStringLiteral(QV_SCHEMA_DIR)));
        dao::Database work = engine.createDatabaseFromFiles(m_template, {schema("keyinfo"), schema("workdb")});
        {
            dao::Transaction a(lib), b(prices), c(work);
            lib.execute(QStringLiteral("INSERT INTO KeyInfo VALUES ('Key', 'CJ1')"));
            prices.execute(QStringLiteral("INSERT INTO KeyInfo VALUES ('Key', 'CJ1')"));
            work.execute(QStringLiteral("INSERT INTO KeyInfo VALUES ('计税方式1', '一般增值税')"));
            for (int id = 1; id <= kResources; ++id) {
                lib.execute(QStringLiteral("INSERT INTO Mate (ID, Code, Name, Kind, SLCoe) VALUES (?, ?, '材料', 'C', 13)"),
                            {id, QStringLiteral("C%1").arg(id)});
                prices.execute(QStringLiteral("INSERT INTO Price VALUES (?, 'CJ1', 'DE1', ?)"), {id, 100 + id % 97});
                work.execute(QStringLiteral("INSERT INTO MateInfo (WorkID, MateID, MateKey, DEKey) VALUES (1, ?, 'CJ1', 'DE1')"),
                             {id});
                work.execute(QStringLiteral("INSERT INTO Mate_Analyz (WorkID, NodeID, MateID, MateKey, DEKey) "
                                            "VALUES (1, 0, ?, 'CJ1', 'DE1'), (1, ?, ?, 'CJ1', 'DE1')"),
                             {id, 1 + id % kItems, id});
            }
            for (int item = 1; item <= kItems; ++item)
                work.execute(QStringLiteral("INSERT INTO Items (ID, WorkID, ParentID, ProjectKind, AnalyzState) "
                                            "VALUES (?, 1, 0, 'DE', '111')"),
                             {item});
            a.commit();
            b.commit();
            c.commit();
        }
    }

    QString dataPath() const { return m_dir.path() + QStringLiteral("/造价资料/"); }
    QString priceRoot() const { return dataPath() + kPriceRootName; }
    // A fresh copy of the work database without prices.
    QString freshWork() const
    {
        QFile::remove(m_work);
        QFile::copy(m_template, m_work);
        return m_work;
    }
    QString work() const { return m_work; }

private:
    QTemporaryDir m_dir;
    QString m_template = m_dir.path() + QStringLiteral("/template.mdb");
    QString m_work = m_dir.path() + QStringLiteral("/work.mdb");
};

PriceWorld &world()
{
    static PriceWorld w;
    return w;
}

void saveAll(const PriceWorld &w, double price)
{
    for (int id = 1; id <= kResources; ++id)
        SaveMatePrice_SC(w.dataPath(), w.work(), 1, id, QStringLiteral("CJ1"), QStringLiteral("DE1"), price + id);
}

// The market price of every resource, one FindMatePrice call each.
void findAll(benchmark::State &state, const PriceWorld &w)
{
    for (auto _ : state) {
        double sum = 0;
        for (int id = 1; id <= kResources; ++id)
            sum += FindMatePrice(w.work(), 1, id, QStringLiteral("CJ1"), QStringLiteral("DE1"), w.priceRoot(),
                                 QStringLiteral("market.KXJG"), QStringLiteral("SC"));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kResources);
}

// First market prices: every row is new and takes its VAT rate from the material library.
void BM_SaveMarketPrices_New(benchmark::State &state)
{
    const PriceWorld &w = world();
    for (auto _ : state) {
        state.PauseTiming();
        w.freshWork();
        state.ResumeTiming();
        saveAll(w, 113);
    }
    state.SetItemsProcessed(state.iterations() * kResources);
}

// Changed market prices over existing rows.
void BM_SaveMarketPrices_Changed(benchmark::State &state)
{
    const PriceWorld &w = world();
    w.freshWork();
    saveAll(w, 113);
    double price = 200;
    for (auto _ : state) {
        saveAll(w, price);
        price += 1;
    }
    state.SetItemsProcessed(state.iterations() * kResources);
}

// The grid's load: the market price of every resource, from the work's own rows.
void BM_FindMarketPrices_Work(benchmark::State &state)
{
    const PriceWorld &w = world();
    w.freshWork();
    saveAll(w, 113);
    findAll(state, w);
}

// The same without work prices: every read falls back to the library price file.
void BM_FindMarketPrices_Library(benchmark::State &state)
{
    const PriceWorld &w = world();
    w.freshWork();
    findAll(state, w);
}

// The work's own market prices read on a work database held open by the caller.
void BM_FindMarketPrices_OpenWork(benchmark::State &state)
{
    const PriceWorld &w = world();
    w.freshWork();
    saveAll(w, 113);
    const dao::Database db = dao::Engine().openDatabase(w.work());
    for (auto _ : state) {
        double sum = 0;
        for (int id = 1; id <= kResources; ++id)
            sum += FindMatePrice(db, 1, id, QStringLiteral("CJ1"), QStringLiteral("DE1"), w.priceRoot(),
                                 QStringLiteral("market.KXJG"), QStringLiteral("SC"));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kResources);
}

} // namespace

BENCHMARK(BM_SaveMarketPrices_New)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaveMarketPrices_Changed)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FindMarketPrices_Work)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FindMarketPrices_Library)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FindMarketPrices_OpenWork)->Unit(benchmark::kMillisecond)->Iterations(1);

