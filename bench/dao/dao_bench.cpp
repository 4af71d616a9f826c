// Keyed lookups, edits and opens through the database layer over a price table of realistic size,
// each beside the same work done with SQLite's C API (one handle, statements prepared once).
#include "besidefloor.h"
#include "rawsqlite.h"

#include "dao/database.h"
#include "dao/engine.h"
#include "dao/recordset.h"
#include "dao/transaction.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using qv::bench::BesideFloor;
using qv::bench::RawDb;
using qv::bench::RawStatement;

namespace {

constexpr int kResources = 5000;
constexpr int kLookups = 1000; // per iteration
constexpr int kEdits = 500;    // per transaction

// A work database with one market price per resource, built once.
struct PriceDb
{
    PriceDb()
    {
        path = dir.filePath(QStringLiteral("work.mdb"));
        qv::dao::Database db = engine.createDatabase(
            path, QStringLiteral("CREATE TABLE MatePrice (ID INTEGER PRIMARY KEY AUTOINCREMENT, WorkID LONG, "
                                 "MateID LONG, MateKey TEXT(50) COLLATE NOCASE, DEKey TEXT(50) COLLATE NOCASE, "
                                 "PriceKey TEXT(10) COLLATE NOCASE, Price DOUBLE);"
                                 "CREATE INDEX MatePrice_Mate ON MatePrice (MateID, WorkID);"));
        qv::dao::Transaction tx(db);
        for (int i = 0; i < kResources; ++i)
            db.execute(QStringLiteral("INSERT INTO MatePrice (WorkID, MateID, MateKey, DEKey, PriceKey, Price) "
                                      "VALUES (1, ?, 'CJ2020', 'DE2020', 'SC', ?)"),
                       {i, i * 1.25});
        tx.commit();
    }
    QTemporaryDir dir;
    QString path;
    qv::dao::Engine engine;
};

PriceDb &priceDb()
{
    static PriceDb db;
    return db;
}

const QString kLookup = QStringLiteral("SELECT * FROM MatePrice WHERE MateID=? AND WorkID=1 AND MateKey=? "
                                       "AND DEKey=? AND PriceKey=?");
const QByteArray kMateKey = "CJ2020", kDEKey = "DE2020", kPriceKey = "SC";

// The resource's key bound from parameter `first` on, as both sides of every benchmark look it up.
void bindKey(RawStatement &st, int first, int id)
{
    st.bind(first, id).bind(first + 1, kMateKey).bind(first + 2, kDEKey).bind(first + 3, kPriceKey);
}

// The read of one resource's price, as the grid does for every row it loads.
void BM_LookupByKey(benchmark::State &state)
{
    const qv::dao::Database db = priceDb().engine.openDatabase(priceDb().path);
    RawDb raw(priceDb().path);
    RawStatement lookup(raw, kLookup.toUtf8().constData());
    BesideFloor run(state);
    int id = 0;
    for (auto _ : state) {
        double sum = 0;
        run.measure([&] {
            for (int i = 0; i < kLookups; ++i, id = (id + 1) % kResources) {
                const qv::dao::Recordset rs = db.openRecordset(kLookup, {id, "CJ2020", "DE2020", "SC"});
                sum += rs.value(6).toDouble();
            }
        });
        run.floor([&] {
            for (int i = 0; i < kLookups; ++i, id = (id + 1) % kResources) {
                bindKey(lookup, 1, id);
                sum += lookup.firstDouble(6, 0);
            }
        });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_LookupByKey)->UseManualTime()->Unit(benchmark::kMillisecond);

// Upserting the prices of 500 resources in one transaction (a price file applied to a work). Every
// transaction writes prices the rows do not hold yet, so each commit writes its pages.
void BM_EditInTransaction(benchmark::State &state)
{
    const qv::dao::Database db = priceDb().engine.openDatabase(priceDb().path);
    RawDb raw(priceDb().path);
    RawStatement update(raw, "UPDATE MatePrice SET Price=? WHERE MateID=? AND WorkID=1 AND MateKey=? AND DEKey=? "
                             "AND PriceKey=?");
    BesideFloor run(state);
    double generation = 0;
    for (auto _ : state) {
        generation += 1;
        run.measure([&] {
            qv::dao::Transaction tx(db);
            for (int id = 0; id < kEdits; ++id) {
                qv::dao::Recordset rs = db.openRecordset(kLookup, {id, "CJ2020", "DE2020", "SC"});
                rs.edit();
                rs.setValue(QStringLiteral("Price"), id * 1.5 + generation);
                rs.update();
            }
            tx.commit();
        });
        generation += 1;
        run.floor([&] {
            raw.exec("BEGIN");
            for (int id = 0; id < kEdits; ++id) {
                update.bind(1, id * 1.5 + generation);
                bindKey(update, 2, id);
                update.run();
            }
            raw.exec("COMMIT");
        });
    }
    state.SetItemsProcessed(state.iterations() * kEdits);
}
BENCHMARK(BM_EditInTransaction)->UseManualTime()->Unit(benchmark::kMillisecond);

// Opening a library file and closing it again, as the library search does for each candidate.
// Both sides read the schema, which is what tells a database from another file.
void BM_OpenAndClose(benchmark::State &state)
{
    const QString path = priceDb().path;
    BesideFloor run(state);
    for (auto _ : state) {
        run.measure([&] { benchmark::DoNotOptimize(priceDb().engine.openDatabase(path).isOpen()); });
        run.floor([&] {
            RawDb raw(path);
            RawStatement probe(raw, "SELECT count(*) FROM sqlite_master");
            benchmark::DoNotOptimize(probe.firstDouble(0, 0));
        });
    }
}
BENCHMARK(BM_OpenAndClose)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
