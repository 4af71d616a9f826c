// Speed of the fee table over a work of realistic size: 5,000 items in 30 fee classes, 20,000
// analysis rows priced in the work, 30,000 cost components, and a rate standard of 500 rates
// with 5,000 values depending on 3 marks. Each fee class has a list of 60 rows: 6 cost
// components and a price difference as fee bases, 10 rows rated by rate keys, percentages and
// sums. Timed: LoadFY of one list; LoadFY with the fee-class index over all 30 classes; one rate
// edit (a mark chosen on the tool bar) stored, applied, recalculated and the list saved.
// Each beside its floor in the same iteration: the same rows read and written through raw SQLite
// statements on handles opened for it (the list, its marks and rate values, the rate standard's
// rows of its keys, the fee-base rows of the class; the mark upserts, and for the edit the list
// and its rate values rewritten in one transaction). The counters give the floor's time
// ("floor_ms") and the ratio of the two ("ratio").
#include "qv_fytable.h"

#include "besidefloor.h"
#include "rawsqlite.h"

#include "bar/bar.h"
#include "com/dispatch.h"
#include "dao/database.h"
#include "dao/engine.h"
#include "dao/transaction.h"
#include "foundation/paths.h"
#include "schemafiles.h"

#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kItems = 5000;
constexpr int kAnalysisPerItem = 4;     // 20,000 analysis rows
constexpr int kResources = 2000;
constexpr int kClasses = 30;
constexpr int kRows = 60;
constexpr int kRates = 500;
constexpr int kValuesPerRate = 10;      // 5,000 values
constexpr int kListRates = 10;
const char *const kMarks[] = {"M1", "M2", "M3"};
const char *const kComponents[] = {"$RGF_DE$", "$CLF_DE$", "$JXF_DE$", "$RGF_SC$", "$CLF_SC$", "$JXF_SC$"};
const QString kStandard = QStringLiteral("其他费率标准.KXFL");

QString feeClass(int c) { return QStringLiteral("类别%1").arg(c); }
QString rateKey(int k) { return QStringLiteral("FL_K%1").arg(k); }
// Entry e of mark m: "a".."e".
QString markEntry(int e) { return QString(QChar(u'a' + e)); }

// Row r of every list: its key, rate as stored and formula.
struct ListRow
{
    QString key, fl, wffs, calcKey;
};
ListRow listRow(int r, int c)
{
    ListRow row{QString::number(r), {}, {}, {}};
    if (r <= 6) {
        row.wffs = QString::fromLatin1(kComponents[r - 1]);
    } else if (r == 7) {
        row.wffs = QStringLiteral("$JC_C_S_D$");
    } else if (r <= 7 + kListRates) {
        row.fl = rateKey(1 + ((c * 7 + r) % kRates));
        row.wffs = QStringLiteral("[1]+[4]");
    } else if (r < kRows) {
        row.fl = r % 4 == 0 ? QStringLiteral("3%") : QString();
        row.wffs = QStringLiteral("[%1]+[%2]").arg(r - 10).arg(r - 9);
    } else {
        row.wffs = QStringLiteral("[1]+...+[%1]").arg(kRows - 1);
        row.calcKey = QStringLiteral("总合计");
    }
    return row;
}

class World
{
public:
    World()
    {
        const qv::dao::Engine engine;
        qv::CreatePath(appPath() + QStringLiteral("System/"));
        qv::CreatePath(dataPath() + QStringLiteral("System/"));
        engine.createDatabaseFromFiles(dataPath() + QStringLiteral("System/ParaFL.mdb"), {qv::bench::schemaFile("keyinfo"), qv::bench::schemaFile("parafl")})
            .close();
        for (const bool index : {false, true}) {
            qv::dao::Database config = engine.createDatabaseFromFiles(configFile(index), {qv::bench::schemaFile("keyinfo")});
            config.execute(QStringLiteral("INSERT INTO KeyInfo VALUES ('ShowQFIndexTable_GCLQD', ?)"),
                           {index ? QStringLiteral("1") : QStringLiteral("0")});
            config.close();
        }
        buildStandard(engine);
        buildWork(engine);
    }

    QString root() const { return m_dir.path() + QLatin1Char('/'); }
    QString appPath(bool index = false) const { return root() + (index ? QStringLiteral("程序2/") : QStringLiteral("程序/")); }
    QString configFile(bool index) const
    {
        qv::CreatePath(appPath(index) + QStringLiteral("System/"));
        return appPath(index) + QStringLiteral("System/Config.mdb");
    }
    QString dataPath() const { return root() + QStringLiteral("造价资料/"); }
    QString standard() const { return dataPath() + QStringLiteral("System/") + kStandard; }
    QString work() const { return root() + QStringLiteral("work.mdb"); }

private:
    void buildStandard(const qv::dao::Engine &engine) const
    {
        qv::dao::Database db = engine.createDatabaseFromFiles(standard(), {qv::bench::schemaFile("keyinfo"), qv::bench::schemaFile("ratestandard")});
        qv::dao::Transaction tx(db);
        for (int k = 1; k <= kRates; ++k) {
            db.execute(QStringLiteral("INSERT INTO FY_FL (ID, \"Key\") VALUES (?, ?)"), {k, rateKey(k)});
            for (const char *mark : kMarks)
                db.execute(QStringLiteral("INSERT INTO FY_FL_WithMark (FLID, WithMarkKey) VALUES (?, ?)"),
                           {k, QString::fromLatin1(mark)});
            // The chosen marks (a, a, a or b, a, a) match the last two values, found after the others.
            for (int v = 0; v < kValuesPerRate; ++v) {
                const QString ruler = v < kValuesPerRate - 2
                                          ? QStringLiteral("M1=%1,M2=e,M3=%2").arg(markEntry(v % 5), markEntry(v % 3))
                                          : QStringLiteral("M1=%1,M2=a,M3=a").arg(markEntry(v - (kValuesPerRate - 2)));
                db.execute(QStringLiteral("INSERT INTO FY_FL_Value (FLID, Class, Ruler, \"Value\") VALUES (?, '', ?, ?)"),
                           {k, ruler, QStringLiteral("%1%").arg(1 + (k + v) % 17)});
            }
        }
        for (const char *mark : kMarks)
            db.execute(QStringLiteral("INSERT INTO FY_Mark (\"Key\", ShortName, WithItem) VALUES (?, ?, 'a|b|c|d|e')"),
                       {QString::fromLatin1(mark), QStringLiteral("标志%1").arg(QLatin1String(mark))});
        tx.commit();
        db.close();
    }

    void buildWork(const qv::dao::Engine &engine) const
    {
        qv::dao::Database db = engine.createDatabaseFromFiles(
            work(), {qv::bench::schemaFile("keyinfo"), qv::bench::schemaFile("workdb"), qv::bench::schemaFile("workdb_fee"), qv::bench::schemaFile("workdb_costs"), qv::bench::schemaFile("workinfo")});
        qv::dao::Transaction tx(db);
        db.execute(QStringLiteral("INSERT INTO KeyInfo VALUES ('EditKind', 'GCLQD')"));
        db.execute(QStringLiteral("INSERT INTO WorkStruct (ID, Name, DefaultQFClass) VALUES (1, '主楼', '类别1')"));
        for (int id = 1; id <= kResources; ++id)
            db.execute(QStringLiteral("INSERT INTO MateInfo (WorkID, MateID, MateKey, DEKey, Price_SC, Price_DE, Price_DQ) "
                                      "VALUES (1, ?, 'CJ', 'DE1', ?, ?, 0)"),
                       {id, 12.5 + id % 97, 10 + id % 89});
        for (int item = 1; item <= kItems; ++item) {
            db.execute(QStringLiteral("INSERT INTO Items (ID, WorkID, ParentID, \"Level\", OCode, ProjectKind, QFClass, "
                                      "DEKey) VALUES (?, 1, 0, 1, ?, 'DE', ?, 'DE1')"),
                       {item, item, feeClass(1 + item % kClasses)});
            for (int a = 0; a < kAnalysisPerItem; ++a)
                db.execute(QStringLiteral("INSERT INTO Mate_Analyz (WorkID, NodeID, MateID, MateKey, DEKey, MateKind, "
                                          "Number) VALUES (1, ?, ?, 'CJ', 'DE1', 'C', ?)"),
                           {item, 1 + (item * 7 + a * 131) % kResources, 0.5 + (item + a) % 7});
            int k = 0;
            for (const char *key : kComponents)
                db.execute(QStringLiteral("INSERT INTO Items_Price (ItemsID, \"Key\", Price) VALUES (?, ?, ?)"),
                           {item, QString::fromLatin1(key), 1.5 * ((item + ++k) % 113)});
        }
        for (int c = 1; c <= kClasses; ++c) {
            for (int r = 1; r <= kRows; ++r) {
                const ListRow row = listRow(r, c);
                db.execute(QStringLiteral("INSERT INTO FY (\"Level\", WorkID, QFClass, NodeID, Code, \"Key\", Name, FL, "
                                          "Wffs, CalcKey) VALUES (1, 1, ?, 0, ?, ?, ?, ?, ?, ?)"),
                           {feeClass(c), r, row.key, QStringLiteral("费用%1").arg(r), row.fl, row.wffs, row.calcKey});
            }
            db.execute(QStringLiteral("INSERT INTO FY_FLFileName (WorkID, QFClass, FL_FileName, Coe) VALUES (1, ?, ?, 1)"),
                       {feeClass(c), kStandard});
            for (const char *mark : kMarks)
                db.execute(QStringLiteral("INSERT INTO FY_Mark (WorkID, QFClass, MarkKey, \"Value\") VALUES (1, ?, ?, 'a')"),
                           {feeClass(c), QString::fromLatin1(mark)});
        }
        tx.commit();
        db.close();
    }

    QTemporaryDir m_dir;
};

World &world()
{
    static World w;
    return w;
}

// A fee table given the world's context, as a host gives it.
struct Table
{
    explicit Table(bool p_Index)
    {
        const World &w = world();
        table.resize(1000, 700);
        for (const auto &[member, value] :
             {std::pair{"SetAppPath", QVariant(w.appPath(p_Index))}, std::pair{"SetDataPath", QVariant(w.dataPath())},
              std::pair{"SetWorkDBFullName", QVariant(w.work())}, std::pair{"SetWorkID", QVariant(short(1))},
              std::pair{"SetQFClass", QVariant(feeClass(1))}})
            qv::com::invoke(&table, QString::fromLatin1(member), qv::com::InvokeKind::PropertyPut, {value});
    }
    void load() { qv::com::invoke(&table, QStringLiteral("LoadFY"), qv::com::InvokeKind::Method); }
    qv::fytable::Qv_FYTable table;
};

// The floor of one list's load: its rows, marks and rate values, the rate standard's rows of its
// keys and their marks, the fee-base rows of its class, and the three mark choices stored.
class RawLoad
{
public:
    RawLoad()
        : m_work(world().work())
        , m_standard(world().standard())
        , m_list(m_work, "SELECT * FROM FY WHERE WorkID=1 AND QFClass=?1 AND NodeID=0 ORDER BY Code")
        , m_marks(m_work, "SELECT MarkKey, \"Value\" FROM FY_Mark WHERE WorkID=1 AND QFClass=?1")
        , m_values(m_work, "SELECT rowid, FL, Class, \"Value\" FROM FY_FL WHERE WorkID=1 AND QFClass=?1")
        , m_markWrite(m_work, "UPDATE FY_Mark SET \"Value\"='a' WHERE WorkID=1 AND QFClass=?1 AND MarkKey=?2")
        , m_rate(m_standard, "SELECT ID FROM FY_FL WHERE \"Key\"=?1")
        , m_rateValues(m_standard, "SELECT Class, Ruler, \"Value\" FROM FY_FL_Value WHERE FLID=?1 ORDER BY rowid")
        , m_rateMarks(m_standard, "SELECT WithMarkKey FROM FY_FL_WithMark WHERE FLID=?1")
        , m_markDefs(m_standard, "SELECT * FROM FY_Mark")
        , m_base(m_work, "SELECT p.Price FROM Items i CROSS JOIN Items_Price p ON p.ItemsID=i.ID WHERE i.QFClass=?1 "
                         "AND i.WorkID=1 UNION ALL SELECT a.Number*(ifnull(m.Price_SC, 0)-ifnull(m.Price_DE, 0)) FROM "
                         "Items i CROSS JOIN Mate_Analyz a ON a.NodeID=i.ID LEFT JOIN MateInfo m ON m.WorkID=a.WorkID "
                         "AND m.MateID=a.MateID AND m.MateKey=a.MateKey WHERE i.QFClass=?1 AND a.WorkID=1")
    {
    }

    double run(int p_Class)
    {
        const QByteArray cls = feeClass(p_Class).toUtf8();
        double sum = 0;
        sum += drain(m_list.bind(1, cls));
        sum += drain(m_marks.bind(1, cls));
        sum += drain(m_values.bind(1, cls));
        m_work.exec("BEGIN IMMEDIATE");
        for (const char *mark : kMarks) {
            const QByteArray key(mark);
            m_markWrite.bind(1, cls).bind(2, key).run();
        }
        m_work.exec("COMMIT");
        for (int r = 8; r <= 7 + kListRates; ++r) {
            const QByteArray key = listRow(r, p_Class).fl.toUtf8();
            const double id = m_rate.bind(1, key).firstDouble(0, 0);
            sum += drain(m_rateValues.bind(1, int(id)));
            sum += drain(m_rateMarks.bind(1, int(id)));
        }
        sum += drain(m_markDefs);
        sum += drain(m_base.bind(1, cls));
        return sum;
    }

    qv::bench::RawDb &work() { return m_work; }

private:
    static double drain(qv::bench::RawStatement &st)
    {
        double sum = 0;
        while (st.step())
            sum += st.columnDouble(0);
        st.reset();
        return sum;
    }

    qv::bench::RawDb m_work;
    qv::bench::RawDb m_standard;
    qv::bench::RawStatement m_list, m_marks, m_values, m_markWrite, m_rate, m_rateValues, m_rateMarks, m_markDefs, m_base;
};

// The floor of the edit's save: the list of one class and its rate values written anew in one
// transaction.
class RawSave
{
public:
    explicit RawSave(qv::bench::RawDb &p_Work)
        : m_work(p_Work)
        , m_delete(p_Work, "DELETE FROM FY WHERE WorkID=1 AND QFClass=?1 AND NodeID=0")
        , m_insert(p_Work, "INSERT INTO FY (\"Level\", WorkID, QFClass, NodeID, Code, \"Key\", Name, FL, Wffs, CalcKey) "
                           "VALUES (1, 1, ?1, 0, ?2, ?3, ?4, ?5, ?6, ?7)")
        , m_value(p_Work, "UPDATE FY_FL SET \"Value\"=?3 WHERE WorkID=1 AND QFClass=?1 AND FL=?2 AND Class=''")
    {
    }

    void run(int p_Class)
    {
        const QByteArray cls = feeClass(p_Class).toUtf8();
        m_work.exec("BEGIN IMMEDIATE");
        m_delete.bind(1, cls).run();
        for (int r = 1; r <= kRows; ++r) {
            const ListRow row = listRow(r, p_Class);
            const QByteArray key = row.key.toUtf8(), name = QStringLiteral("费用%1").arg(r).toUtf8(),
                             fl = row.fl.toUtf8(), wffs = row.wffs.toUtf8(), calcKey = row.calcKey.toUtf8();
            m_insert.bind(1, cls).bind(2, r).bind(3, key).bind(4, name).bind(5, fl).bind(6, wffs).bind(7, calcKey).run();
            const QByteArray rateKey = (row.fl.isEmpty() || row.fl.endsWith(u'%') ? row.key : row.fl).toUtf8();
            m_value.bind(1, cls).bind(2, rateKey).bind(3, fl).run();
        }
        m_work.exec("COMMIT");
    }

private:
    qv::bench::RawDb &m_work;
    qv::bench::RawStatement m_delete, m_insert, m_value;
};

// LoadFY of one list of 60 rows with 10 rate keys and 3 marks.
void BM_LoadFY(benchmark::State &state)
{
    Table t(false);
    t.load();
    RawLoad raw;
    qv::bench::BesideFloor run(state);
    for (auto _ : state) {
        run.measure([&] { t.load(); });
        run.floor([&] { benchmark::DoNotOptimize(raw.run(1)); });
    }
}
BENCHMARK(BM_LoadFY)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// LoadFY with the fee-class index: every one of the 30 classes loaded and calculated, then the
// host's class again.
void BM_LoadFYWithIndexOf30Classes(benchmark::State &state)
{
    Table t(true);
    t.load();
    RawLoad raw;
    qv::bench::BesideFloor run(state);
    for (auto _ : state) {
        run.measure([&] { t.load(); });
        run.floor([&] {
            for (int c = 1; c <= kClasses; ++c)
                benchmark::DoNotOptimize(raw.run(c));
            benchmark::DoNotOptimize(raw.run(1));
        });
    }
}
BENCHMARK(BM_LoadFYWithIndexOf30Classes)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// One rate edit: a mark chosen on the tool bar; the choice stored, the rates it selects applied,
// the 60 rows recalculated and the list saved.
void BM_RateEditCommittedAndRecalculated(benchmark::State &state)
{
    Table t(false);
    t.load();
    qv::bar::Tool &mark = t.table.toolBar()->band(QStringLiteral("Main")).tool(QStringLiteral("A1"));
    RawLoad raw;
    RawSave save(raw.work());
    int entry = 0;
    qv::bench::BesideFloor run(state);
    for (auto _ : state) {
        entry = 1 - entry;
        run.measure([&] { mark.setListIndex(entry); });
        run.floor([&] {
            benchmark::DoNotOptimize(raw.run(1));
            save.run(1);
        });
    }
}
BENCHMARK(BM_RateEditCommittedAndRecalculated)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

} // namespace
