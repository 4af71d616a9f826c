// Keyed lookups, edits and opens through the database layer over a price table of realistic size.
#include "dao/database.h"
#include "dao/engine.h"
#include "dao/recordset.h"
#include "dao/transaction.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kResources = 5000;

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

// The read of one resource's price, as the grid does for every row it loads.
void BM_LookupByKey(benchmark::State &state)
{
    const qv::dao::Database db = priceDb().engine.openDatabase(priceDb().path);
    int id = 0;
    for (auto _ : state) {
        const qv::dao::Recordset rs = db.openRecordset(kLookup, {id, "CJ2020", "DE2020", "SC"});
        benchmark::DoNotOptimize(rs.value(6));
        id = (id + 1) % kResources;
    }
}
BENCHMARK(BM_LookupByKey);

// Upserting the prices of 500 resources in one transaction (a price file applied to a work).
void BM_EditInTransaction(benchmark::State &state)
{
    const qv::dao::Database db = priceDb().engine.openDatabase(priceDb().path);
    for (auto _ : state) {
        qv::dao::Transaction tx(db);
        for (int id = 0; id < 500; ++id) {
            qv::dao::Recordset rs = db.openRecordset(kLookup, {id, "CJ2020", "DE2020", "SC"});
            rs.edit();
            rs.setValue(QStringLiteral("Price"), id * 1.5);
            rs.update();
        }
        tx.commit();
    }
}
BENCHMARK(BM_EditInTransaction)->Unit(benchmark::kMillisecond);

// Opening a library file and closing it again, as the library search does for each candidate.
void BM_OpenAndClose(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(priceDb().engine.openDatabase(priceDb().path).isOpen());
}
BENCHMARK(BM_OpenAndClose);

} // namespace

