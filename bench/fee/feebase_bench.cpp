// Speed of the fee-base evaluation over a work of realistic size: a fee list of 80 rows with 30
// fee-base variables (9 of them price differences) over 3,000 resources and 100,000 cost
// components, from the stored formulas to the amounts; and the 15 fee classes of the work
// evaluated one after another. Each is set beside the floor: the one raw SQLite query that reads
// the same rows (the components of the list's keys and the resource rows of the fee class with
// their price summaries), stepped through with the C API and summed, in the same iteration. The
// counters give the floor's time ("floor_ms") and the ratio of the two ("ratio").
#include "fybase.h"
#include "wffscalc.h"

#include "besidefloor.h"
#include "rawsqlite.h"

#include "dao/database.h"
#include "dao/engine.h"
#include "dao/transaction.h"
#include "foundation/paths.h"
#include "foundation/pricefiles.h"
#include "schemafiles.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace qv::fee;

namespace {

constexpr int kResources = 3000;
constexpr int kItems = 2000;           // quota items; each uses 10 resources
constexpr int kKeysPerItem = 50;       // 2,000 x 50 = 100,000 Items_Price rows
constexpr int kClasses = 15;
constexpr int kRows = 80;

QString feeClass(int k) { return QStringLiteral("类别%1").arg(k); }
QString componentKey(int k) { return QStringLiteral("$KEY%1$").arg(k); }

// The 30 variables of the list: 15 components, 3 aliases, 2 aliases of two keys, a component of
// two keys, a work reference, and the 9 price differences.
QStringList listVariables()
{
    QStringList v;
    for (int k = 1; k <= 15; ++k)
        v << componentKey(k);
    v << "<A1>" << "<A2>" << "<A3>" << "<B1!>" << "<B2!>" << "$KEY20!$" << "<[2]>";
    for (const char *kind : {"R", "C", "J"})
        for (const char *pair : {"S_Q", "S_D", "Q_D"})
            v << QStringLiteral("$JC_%1_%2$").arg(QLatin1String(kind), QLatin1String(pair));
    return v;
}

// The Items_Price keys the variables above read, and those of the price differences' corrections.
QStringList readKeys()
{
    QStringList keys;
    for (int k = 1; k <= 15; ++k)
        keys << componentKey(k);
    keys << componentKey(16) << componentKey(17) << componentKey(18) << componentKey(19)
         << QStringLiteral("$KEY19_CS$") << componentKey(21) << QStringLiteral("$KEY21_CS$") << componentKey(20)
         << QStringLiteral("$KEY20_CS$");
    for (const char *prefix : {"RGF", "CLF", "JXF"})
        for (const char *price : {"SC", "DQ", "DE"})
            keys << QStringLiteral("$%1_Other_%2$").arg(QLatin1String(prefix), QLatin1String(price))
                 << QStringLiteral("$%1_%2$").arg(QLatin1String(prefix), QLatin1String(price))
                 << QStringLiteral("$%1_%2_CS$").arg(QLatin1String(prefix), QLatin1String(price));
    return keys;
}

class World
{
public:
    World()
    {
        const qv::dao::Engine engine;
        qv::CreatePath(dataPath() + QStringLiteral("System/"));
        qv::CreatePath(priceFolder());
        qv::CreatePath(dataPath() + QStringLiteral("材料库/"));

        qv::dao::Database para = engine.createDatabaseFromFiles(dataPath() + kParaFLName,
                                                                {qv::bench::schemaFile("keyinfo"), qv::bench::schemaFile("parafl")});
        for (const auto &[name, link] : {std::pair{"<A1>", "$KEY16$"}, std::pair{"<A2>", "$KEY17$"},
                                         std::pair{"<A3>", "$KEY18$"}, std::pair{"<B1>", "$KEY19$"},
                                         std::pair{"<B2>", "$KEY21$"}})
            para.execute(QStringLiteral("INSERT INTO BaseLink (Name, LinkName) VALUES (?, ?)"),
                         {QString::fromUtf8(name), QString::fromUtf8(link)});
        para.close();

        qv::dao::Database lib = engine.createDatabaseFromFiles(dataPath() + QStringLiteral("材料库/CJ.KXCJ"),
                                                               {qv::bench::schemaFile("keyinfo"), qv::bench::schemaFile("matelib")});
        lib.execute(QStringLiteral("INSERT INTO KeyInfo VALUES ('Key', 'CJ'), ('DefaultPriceMDB', 'base.KXJG')"));
        lib.close();
        for (const char *file : {"market.KXJG", "base.KXJG", "region.KXJG"}) {
            qv::dao::Database prices = engine.createDatabaseFromFiles(priceFolder() + QString::fromLatin1(file),
                                                                      qv::PriceFileSchema(QStringLiteral(QV_SCHEMA_DIR)));
            qv::dao::Transaction tx(prices);
            for (int id = 1; id <= kResources; ++id)
                prices.execute(QStringLiteral("INSERT INTO Price VALUES (?, 'CJ', '', ?)"), {id, 10 + id % 89});
            tx.commit();
            prices.close();
        }
        buildWork(engine);
    }

    QString dataPath() const { return m_dir.path() + QStringLiteral("/造价资料/"); }
    QString work() const { return m_dir.path() + QStringLiteral("/work.mdb"); }

private:
    QString priceFolder() const { return dataPath() + qv::kPriceRootName + QStringLiteral("CJ/"); }

    void buildWork(const qv::dao::Engine &engine) const
    {
        qv::dao::Database db = engine.createDatabaseFromFiles(
            work(), {qv::bench::schemaFile("keyinfo"), qv::bench::schemaFile("workdb"), qv::bench::schemaFile("workdb_fee"), qv::bench::schemaFile("workdb_costs"),
                     qv::bench::schemaFile("workinfo")});
        qv::dao::Transaction tx(db);
        db.execute(QStringLiteral("INSERT INTO WorkStruct (ID, Name, DefaultQFClass, TotalPrice) VALUES "
                                  "(1, '主楼', '类别1', 0), (2, '变更', '', 1234567.5)"));
        db.execute(QStringLiteral("INSERT INTO DEIndex (WorkID, DEKey, WithPriceCount, WithPriceName, WithPriceKey) "
                                  "VALUES (1, 'DE1', 3, 'market.KXJG|base.KXJG|region.KXJG', 'SC|DE|DQ')"));
        for (int id = 1; id <= kResources; ++id) {
            const QString kind = id <= 60 ? QStringLiteral("R") : id <= 2500 ? (id % 40 == 0 ? "CC" : "C") : "J";
            db.execute(QStringLiteral("INSERT INTO Mate_Analyz (WorkID, NodeID, MateID, MateKey, DEKey, MateKind, "
                                      "Number, SH) VALUES (1, 0, ?, 'CJ', 'DE1', ?, 100, ?)"),
                       {id, kind, id % 80 == 0 ? 1 : 0});
            // One resource in ten is priced from the work's rows and the price files.
            if (id % 10 != 0)
                db.execute(QStringLiteral("INSERT INTO MateInfo (WorkID, MateID, MateKey, DEKey, Price_SC, Price_DE, "
                                          "Price_DQ) VALUES (1, ?, 'CJ', 'DE1', ?, ?, ?)"),
                           {id, 12.5 + id % 97, 10 + id % 89, 11 + id % 83});
            else if (id % 20 == 0)
                db.execute(QStringLiteral("INSERT INTO MatePrice (WorkID, MateID, MateKey, DEKey, PriceKey, Price) "
                                          "VALUES (1, ?, 'CJ', 'DE1', 'SC', ?)"),
                           {id, 13.25 + id % 91});
        }
        for (int item = 1; item <= kItems; ++item) {
            db.execute(QStringLiteral("INSERT INTO Items (ID, WorkID, ParentID, \"Level\", OCode, ProjectKind, QFClass, "
                                      "DEKey) VALUES (?, 1, 0, 1, ?, ?, ?, 'DE1')"),
                       {item, item, item % 97 == 0 ? "SX" : "DE", feeClass(1 + item % kClasses)});
            for (int r = 0; r < 10; ++r) {
                const int id = 1 + (item * 37 + r * 301) % kResources;
                const QString kind = id <= 60 ? QStringLiteral("R") : id <= 2500 ? (id % 40 == 0 ? "CC" : "C") : "J";
                db.execute(QStringLiteral("INSERT INTO Mate_Analyz (WorkID, NodeID, MateID, MateKey, DEKey, MateKind, "
                                          "Number, JG) VALUES (1, ?, ?, 'CJ', 'DE1', ?, ?, ?)"),
                           {item, id, kind, 0.5 + (item + r) % 7, r == 3 ? 1 : 0});
            }
            for (int k = 1; k <= kKeysPerItem; ++k) {
                const QString key = k <= 40 ? componentKey(k)
                                  : k <= 44 ? QStringLiteral("$KEY%1_CS$").arg(k - 25)
                                            : QStringLiteral("$%1_Other_SC$").arg(QLatin1String(k % 3 ? "RGF" : "CLF"));
                db.execute(QStringLiteral("INSERT INTO Items_Price (ItemsID, \"Key\", Price) VALUES (?, ?, ?)"),
                           {item, key, 1.5 * ((item + k) % 113)});
            }
        }
        insertFeeLists(db);
        tx.commit();
        db.close();
    }

    // 80 rows per fee class: the 30 variables, then rows summing and rating earlier rows.
    static void insertFeeLists(const qv::dao::Database &db)
    {
        const QStringList variables = listVariables();
        for (int c = 1; c <= kClasses; ++c) {
            for (int r = 1; r <= kRows; ++r) {
                QString wffs;
                QString rate;
                if (r <= variables.size()) {
                    wffs = variables[r - 1];
                } else {
                    wffs = QStringLiteral("[%1]+[%2]").arg(r - 30).arg(r - 29);
                    rate = r % 5 == 0 ? QStringLiteral("5%") : QString();
                }
                db.execute(QStringLiteral("INSERT INTO FY (WorkID, QFClass, Code, \"Key\", Name, FL, Wffs) VALUES "
                                          "(1, ?, ?, ?, ?, ?, ?)"),
                           {feeClass(c), r, QString::number(r), QStringLiteral("费用%1").arg(r), rate, wffs});
            }
        }
    }

    QTemporaryDir m_dir;
};

World &world()
{
    static World w;
    return w;
}

// The rows the fee table hands over: the stored list as it shows it.
QList<FYCalcRow> handedRows()
{
    const QStringList variables = listVariables();
    QList<FYCalcRow> rows;
    for (int r = 1; r <= kRows; ++r) {
        FYCalcRow row;
        row.Row = qint16(r);
        row.Key = QString::number(r);
        row.Name = QStringLiteral("费用%1").arg(r);
        row.Wffs = r <= variables.size() ? variables[r - 1] : QStringLiteral("[%1]+[%2]").arg(r - 30).arg(r - 29);
        row.FL = row.FLKey = r > variables.size() && r % 5 == 0 ? QStringLiteral("5%") : QString();
        rows.append(row);
    }
    return rows;
}

double evaluate(const World &w, const QString &qfClass)
{
    const FYBaseList base = CalcFYBase(w.dataPath(), QString(), w.work(), 1, qfClass, 0, QString());
    QList<FYCalcRow> rows = handedRows();
    ApplyFYBase(rows, base);
    CalcFY_Wffs(rows, QStringLiteral("0.00"));
    return rows.last().Amount;
}

// The floor: one raw query over the same rows (the components of every key the list reads, the
// resource rows of the fee class with their MateInfo rows), stepped and summed with the C API on
// a handle opened for it, as the evaluation opens the work database for itself.
double rawRead(const World &w, const QString &qfClass)
{
    qv::bench::RawDb db(w.work());
    const QStringList keys = readKeys();
    QStringList marks;
    for (qsizetype i = 0; i < keys.size(); ++i)
        marks << QStringLiteral("?%1").arg(i + 2);
    const QByteArray sql =
        QStringLiteral("SELECT p.Price FROM Items i CROSS JOIN Items_Price p ON p.ItemsID=i.ID WHERE i.QFClass=?1 "
                       "AND i.WorkID=1 AND p.\"Key\" IN (%1) UNION ALL SELECT a.Number*ifnull(m.Price_SC, 0) "
                       "FROM Items i CROSS JOIN Mate_Analyz a ON a.NodeID=i.ID LEFT JOIN MateInfo m ON "
                       "m.WorkID=a.WorkID AND m.MateID=a.MateID AND m.MateKey=a.MateKey WHERE i.QFClass=?1 "
                       "AND a.WorkID=1 AND a.NodeID>0")
            .arg(marks.join(QLatin1Char(',')))
            .toUtf8();
    qv::bench::RawStatement st(db, sql.constData());
    const QByteArray cls = qfClass.toUtf8();
    st.bind(1, cls);
    QList<QByteArray> utf8;
    for (const QString &key : keys)
        utf8 << key.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i)
        st.bind(int(i + 2), utf8[i]);
    double sum = 0;
    while (st.step())
        sum += st.columnDouble(0);
    return sum;
}

// One fee list from its stored formulas to its amounts.
void BM_FeeListOf80Rows(benchmark::State &state)
{
    const World &w = world();
    qv::bench::BesideFloor run(state);
    for (auto _ : state) {
        run.measure([&] { benchmark::DoNotOptimize(evaluate(w, feeClass(1))); });
        run.floor([&] { benchmark::DoNotOptimize(rawRead(w, feeClass(1))); });
    }
}
BENCHMARK(BM_FeeListOf80Rows)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// The 15 fee classes of the work, one after another, as a load with the fee-class index does.
void BM_FifteenFeeClasses(benchmark::State &state)
{
    const World &w = world();
    qv::bench::BesideFloor run(state);
    for (auto _ : state) {
        run.measure([&] {
            for (int c = 1; c <= kClasses; ++c)
                benchmark::DoNotOptimize(evaluate(w, feeClass(c)));
        });
        run.floor([&] {
            for (int c = 1; c <= kClasses; ++c)
                benchmark::DoNotOptimize(rawRead(w, feeClass(c)));
        });
    }
}
BENCHMARK(BM_FifteenFeeClasses)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

} // namespace
