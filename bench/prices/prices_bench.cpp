// Writing and reading the prices of 5,000 resources of one work, each call opening the work
// database (or the price file) and committing on its own, as the grid's load and edits do; each
// beside the same rows read and written through SQLite's C API on handles held open, with
// statements prepared once (the writes commit per resource as well).
#include "besidefloor.h"
#include "rawsqlite.h"

#include "dao/database.h"
#include "dao/engine.h"
#include "dao/transaction.h"
#include "foundation/mateprice.h"
#include "foundation/paths.h"
#include "foundation/pricefiles.h"
#include "schemafiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace qv;
using qv::bench::BesideFloor;
using qv::bench::RawDb;
using qv::bench::RawStatement;

namespace {

constexpr int kResources = 5000;
constexpr int kItems = 500; // each item's analysis lists 10 resources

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

        dao::Database lib = engine.createDatabaseFromFiles(library(), {qv::bench::schemaFile("keyinfo"), qv::bench::schemaFile("matelib")});
        dao::Database prices = engine.createDatabaseFromFiles(priceFile(), PriceFileSchema(QStringLiteral(QV_SCHEMA_DIR)));
        dao::Database work = engine.createDatabaseFromFiles(m_template, {qv::bench::schemaFile("keyinfo"), qv::bench::schemaFile("workdb")});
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
    QString library() const { return dataPath() + QStringLiteral("材料库/lib.KXCJ"); }
    QString priceFile() const { return priceRoot() + QStringLiteral("CJ1/market.KXJG"); }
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

const QByteArray kMateKey = "CJ1", kDEKey = "DE1", kPriceKey = "SC";

// The resource's key from parameter `first` on: WorkID, MateID, MateKey, DEKey.
void bindResource(RawStatement &st, int first, int id)
{
    st.bind(first, 1).bind(first + 1, id).bind(first + 2, kMateKey).bind(first + 3, kDEKey);
}

// The floor of the market-price writer: what it reads and writes for each resource, committed
// per resource, on handles held open. The work's tax method ("一般增值税") and digits are the ones
// the world sets, known beforehand.
class RawPriceWriter
{
public:
    explicit RawPriceWriter(const PriceWorld &w) : m_work(w.work()), m_lib(w.library()) {}

    void saveAll(double price)
    {
        for (int id = 1; id <= kResources; ++id) {
            const double given = price + id;
            m_work.exec("BEGIN");
            bindResource(m_row, 1, id);
            m_row.bind(5, kPriceKey);
            const bool isNew = !m_row.step();
            const qint64 rowId = isNew ? 0 : sqlite3_column_int64(m_row.handle(), 0);
            double rate = isNew ? 0 : m_row.columnDouble(1);
            m_row.reset();
            if (isNew)
                rate = m_rate.bind(1, id).firstDouble(0, 0);
            int digits = 2;
            const double noSJ = GetNoSJPrice(given, rate, digits);
            if (isNew) {
                bindResource(m_insert, 1, id);
                m_insert.bind(5, kPriceKey).bind(6, noSJ).bind(7, rate).bind(8, given).bind(9, noSJ).run();
            } else {
                m_update.bind(1, noSJ).bind(2, given).bind(3, noSJ);
                sqlite3_bind_int64(m_update.handle(), 4, rowId);
                m_update.run();
            }
            m_info.bind(1, noSJ);
            bindResource(m_info, 2, id);
            m_info.run();
            bindResource(m_stale, 1, id);
            m_stale.run();
            m_work.exec("COMMIT");
        }
    }

private:
    RawDb m_work, m_lib;
    RawStatement m_row{m_work, "SELECT ID, SLCoe FROM MatePrice WHERE WorkID=? AND MateID=? AND MateKey=? "
                               "AND DEKey=? AND PriceKey=?"};
    RawStatement m_rate{m_lib, "SELECT SLCoe FROM Mate WHERE ID=?"};
    RawStatement m_insert{m_work, "INSERT INTO MatePrice (WorkID, MateID, MateKey, DEKey, PriceKey, Price, SLCoe, "
                                  "HaveSJPrice, NoSJPrice) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"};
    RawStatement m_update{m_work, "UPDATE MatePrice SET Price=?, HaveSJPrice=?, NoSJPrice=? WHERE ID=?"};
    RawStatement m_info{m_work, "UPDATE MateInfo SET Price_SC=? WHERE WorkID=? AND MateID=? AND MateKey=? AND DEKey=?"};
    RawStatement m_stale{m_work, "UPDATE Items SET AnalyzState='0'||substr(AnalyzState,2) "
                                 "WHERE length(ifnull(AnalyzState,''))>0 AND WorkID=? AND ID IN "
                                 "(SELECT NodeID FROM Mate_Analyz WHERE MateID=? AND MateKey=? AND DEKey=?)"};
};

// The floor of the readers: the work's row of each resource, and where it has none (the library
// benchmark) the price file's, by statements prepared once on handles held open.
class RawPriceReader
{
public:
    explicit RawPriceReader(const PriceWorld &w) : m_work(w.work()), m_prices(w.priceFile()) {}

    double findAll()
    {
        double sum = 0;
        for (int id = 1; id <= kResources; ++id) {
            bindResource(m_own, 1, id);
            const double own = m_own.bind(5, kPriceKey).firstDouble(0, NoPrice);
            sum += own != NoPrice ? own : m_library.bind(1, id).firstDouble(0, 0);
        }
        return sum;
    }

private:
    RawDb m_work, m_prices;
    RawStatement m_own{m_work, "SELECT Price FROM MatePrice WHERE WorkID=? AND MateID=? AND MateKey=? AND DEKey=? "
                               "AND PriceKey=?"};
    RawStatement m_library{m_prices, "SELECT Price FROM Price WHERE MateID=?"};
};

// The market price of every resource, one FindMatePrice call each, beside the raw reads.
template <typename Find> void findAll(benchmark::State &state, const PriceWorld &w, Find find)
{
    RawPriceReader raw(w);
    BesideFloor run(state);
    for (auto _ : state) {
        double sum = 0;
        run.measure([&] {
            for (int id = 1; id <= kResources; ++id)
                sum += find(id);
        });
        run.floor([&] { sum += raw.findAll(); });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kResources);
}

// First market prices: every row is new and takes its VAT rate from the material library.
void BM_SaveMarketPrices_New(benchmark::State &state)
{
    const PriceWorld &w = world();
    BesideFloor run(state);
    for (auto _ : state) {
        w.freshWork();
        run.measure([&] { saveAll(w, 113); });
        w.freshWork();
        run.floor([&] { RawPriceWriter(w).saveAll(113); });
    }
    state.SetItemsProcessed(state.iterations() * kResources);
}

// Changed market prices over existing rows; every pass writes prices the rows do not hold yet.
void BM_SaveMarketPrices_Changed(benchmark::State &state)
{
    const PriceWorld &w = world();
    w.freshWork();
    saveAll(w, 113);
    RawPriceWriter raw(w);
    BesideFloor run(state);
    double price = 200;
    for (auto _ : state) {
        run.measure([&] { saveAll(w, price); });
        run.floor([&] { raw.saveAll(price + 0.5); });
        price += 1;
    }
    state.SetItemsProcessed(state.iterations() * kResources);
}

double findMarketPrice(const PriceWorld &w, int id)
{
    return FindMatePrice(w.work(), 1, id, QStringLiteral("CJ1"), QStringLiteral("DE1"), w.priceRoot(),
                         QStringLiteral("market.KXJG"), QStringLiteral("SC"));
}

// The grid's load: the market price of every resource, from the work's own rows.
void BM_FindMarketPrices_Work(benchmark::State &state)
{
    const PriceWorld &w = world();
    w.freshWork();
    saveAll(w, 113);
    findAll(state, w, [&](int id) { return findMarketPrice(w, id); });
}

// The same without work prices: every read falls back to the library price file.
void BM_FindMarketPrices_Library(benchmark::State &state)
{
    const PriceWorld &w = world();
    w.freshWork();
    findAll(state, w, [&](int id) { return findMarketPrice(w, id); });
}

// The work's own market prices read on a work database held open by the caller.
void BM_FindMarketPrices_OpenWork(benchmark::State &state)
{
    const PriceWorld &w = world();
    w.freshWork();
    saveAll(w, 113);
    const dao::Database db = dao::Engine().openDatabase(w.work());
    findAll(state, w, [&](int id) {
        return FindMatePrice(db, 1, id, QStringLiteral("CJ1"), QStringLiteral("DE1"), w.priceRoot(),
                             QStringLiteral("market.KXJG"), QStringLiteral("SC"));
    });
}

} // namespace

BENCHMARK(BM_SaveMarketPrices_New)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaveMarketPrices_Changed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FindMarketPrices_Work)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FindMarketPrices_Library)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FindMarketPrices_OpenWork)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

