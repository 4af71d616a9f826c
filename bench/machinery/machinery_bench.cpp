// The machinery price analysis of the resource grid control, as a host calls it: "All" over the
// 1,500 machines of one material library (12 components each: labour, two fuels, four other
// materials, fixed and road costs, shifts a year, road fee and tax parameters) with five such
// libraries in the folder, and the same over all five in turn; "Cur" over the 300 machines of a
// 3,000-row grid. Each run alternates the price source, so every machine's price changes and is
// stored, invalidating the items that use it (five each).
#include "qvmatetable.h"

#include "com/registry.h"
#include "grid/grid.h"
#include "dao/engine.h"
#include "dao/recordset.h"
#include "dao/transaction.h"
#include "foundation/paths.h"
#include "schemafiles.h"

#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kLibraries = 5;
constexpr int kMachines = 1500;   // per library, IDs 1001..2500
constexpr int kComponents = 60;   // per library, IDs 1..60
constexpr int kGridMachines = 300;
constexpr int kGridRows = 3000;
// The division has to come out even: 2,700 / 4 = 675. work() takes the library of row r as 2 + r /
// 675, so a remainder would send the last rows to an L6 that is never built.
constexpr int kPlainPerLibrary = (kGridRows - kGridMachines) / (kLibraries - 1); // plain materials of L2..L5 in the grid

// Adds one KeyInfo row per pair; an empty list leaves the table empty, as for Config.mdb. It
// begins no transaction, so a caller that wants these rows grouped with others has to begin one
// first.
void keys(const qv::dao::Database &db, std::initializer_list<std::pair<QString, QString>> codes)
{
    for (const auto &[code, value] : codes)
        db.execute(QStringLiteral("INSERT INTO KeyInfo VALUES (?, ?)"), {code, value});
}

// Kinds of the components 1..60: labour, fuels and materials, then the cost items.
QString componentKind(int id)
{
    static const char *const items[] = {"F1", "F2", "TB", "YA", "YB", "YE", "YC", "YD", "QX_A", "QX_B"};
    if (id <= 5)
        return QStringLiteral("R");
    // The last ten IDs index items from zero: 51 gives items[0], F1, and 60 gives items[9], QX_B.
    // The 10 has to stay the length of items.
    if (id > kComponents - 10)
        return QString::fromLatin1(items[id - (kComponents - 10) - 1]);
    return QStringLiteral("C");
}

// Builds the whole folder tree in its constructor and afterwards only hands out paths into it. The
// tree lives in a temporary directory deleted with the object, so the object must outlive the
// controls opened on it.
class MachWorld
{
public:
    MachWorld()
    {
        const QString app = m_dir.path() + QStringLiteral("/程序/"), data = dataPath();
        keys(qv::bench::createFromSchemas(app + QStringLiteral("System/Config.mdb"), {"keyinfo"}), {});
        {
            const qv::dao::Database layout = qv::bench::createFromSchemas(app + QStringLiteral("System/TableSetup.mdb"), {"keyinfo", "tablesetup"});
            const char *names[] = {"", "编码", "类别", "名称", "单位", "数量", "单位含量"};
            for (int i = 0; i <= 6; ++i)
                layout.execute(QStringLiteral("INSERT INTO TableStruct_Mate VALUES (?, ?, ?, 1000, 1, 2, 0)"),
                               {i, QString::fromUtf8(names[i]), i});
        }
        // The work's DEIndex and grid rows refer to this library as DE1, and WithMateKey ties it
        // to L1, the library whose machines are in the grid.
        keys(qv::bench::createFromSchemas(data + QStringLiteral("定额库/de.KXDE"), {"keyinfo", "delib"}), {{"Key", "DE1"}, {"WithMateKey", "L1"}});
        for (int lib = 1; lib <= kLibraries; ++lib)
            library(QStringLiteral("L%1").arg(lib));
        work();
    }

    QString dataPath() const { return m_dir.path() + QStringLiteral("/造价资料/"); }
    QString appPath() const { return m_dir.path() + QStringLiteral("/程序/"); }
    QString workDB() const { return m_dir.path() + QStringLiteral("/工程.mdb"); }

private:
    void library(const QString &key) const
    {
        const qv::dao::Database mate = qv::bench::createFromSchemas(dataPath() + QStringLiteral("材料库/%1.KXCJ").arg(key), {"keyinfo", "matelib", "matelib_mach"});
        keys(mate, {{"Key", key}, {"ShortName", "材料库"}, {"WorkDay", "250"}, {"DefaultMachMDB", ""}});
        // The file names have to match WithPriceName in work(), where base.KXJG goes with DE and
        // market.KXJG with SC.
        qv::dao::Database files[2] = {qv::bench::createFromSchemas(dataPath() + QStringLiteral("材料价格文件/%1/base.KXJG").arg(key), {"keyinfo", "pricefile"}),
                                      qv::bench::createFromSchemas(dataPath() + QStringLiteral("材料价格文件/%1/market.KXJG").arg(key), {"keyinfo", "pricefile"})};
        // One transaction per file groups the inserts: 2,235 Mate and 18,000 MS rows in the
        // library, 735 prices in each price file. Committing every row alone would make the set-up
        // far slower.
        qv::dao::Transaction t(mate), a(files[0]), b(files[1]);
        for (int id = 1; id <= kComponents; ++id) {
            mate.execute(QStringLiteral("INSERT INTO Mate (ID, Code, Name, Unit, Kind, SLCoe, SLCoe2019) VALUES (?, ?, ?, '', ?, 13, 13)"),
                         {id, QStringLiteral("K%1").arg(id), QStringLiteral("组成 %1").arg(id), componentKind(id)});
            // The two files differ on every component, so a change of source changes the prices:
            // component 20 costs 5 + 20 % 17 = 8 in base and 9 in market, while the QX kinds go
            // from 1.0 to 1.05.
            for (int f = 0; f < 2; ++f)
                files[f].execute(QStringLiteral("INSERT INTO Price VALUES (?, ?, '', ?)"),
                                 {id, key, componentKind(id).startsWith(QLatin1String("QX")) ? 1.0 + f * 0.05 : 5.0 + id % 17 + f});
        }
        for (int id = 3001; id < 3001 + kPlainPerLibrary; ++id) {
            mate.execute(QStringLiteral("INSERT INTO Mate (ID, Code, Name, Unit, Kind, SLCoe, SLCoe2019) VALUES (?, ?, ?, 't', 'C', 13, 13)"),
                         {id, QStringLiteral("C%1").arg(id), QStringLiteral("材料 %1").arg(id)});
            for (int f = 0; f < 2; ++f)
                files[f].execute(QStringLiteral("INSERT INTO Price VALUES (?, ?, '', ?)"), {id, key, 20.0 + id % 31 + f});
        }
        // The ID ranges picked by the remainders do not overlap, so the twelve parts of a machine
        // are distinct. Machine 1008 (m = 7) gets 3, 13, 23, 28, 33, 36 and 43, then 51 to 55.
        for (int m = 0; m < kMachines; ++m) {
            const int id = 1001 + m;
            mate.execute(QStringLiteral("INSERT INTO Mate (ID, Code, Name, Unit, Kind, SLCoe, SLCoe2019) VALUES (?, ?, ?, '台班', 'J', 13, 13)"),
                         {id, QStringLiteral("J%1").arg(id), QStringLiteral("机械 %1").arg(id)});
            // Labour, two fuels and four materials, then F1, F2, TB, YA, YB (12).
            const int parts[12] = {1 + m % 5, 6 + m % 10, 16 + m % 10, 26 + m % 5, 31 + m % 5, 36 + m % 7, 43 + m % 7,
                                   51, 52, 53, 54, 55};
            // Component 53 takes a fixed 250, the same figure as WorkDay in KeyInfo. The others
            // cycle through 0.5 to 8.5: m = 7 and k = 4 give 0.5 + 11 % 9 = 2.5.
            for (int k = 0; k < 12; ++k)
                mate.execute(QStringLiteral("INSERT INTO MS (MixMateID, MateID, Number) VALUES (?, ?, ?)"),
                             {id, parts[k], parts[k] == 53 ? 250.0 : 0.5 + (m + k) % 9});
        }
        t.commit();
        a.commit();
        b.commit();
    }

    void work() const
    {
        const qv::dao::Database work = qv::bench::createFromSchemas(workDB(), {"keyinfo", "workdb", "workdb_mate"});
        keys(work, {{"EditKind", "GCLQD"}, {"计税方式1", "简易计税"}, {"税率标准1", "2019"}, {"除税位数1", "2"}, {"WorkDay", "250"}});
        qv::dao::Transaction t(work);
        work.execute(QStringLiteral("INSERT INTO WorkStruct (ID, Name, WithDEKey) VALUES (1, '工程', 'DE1')"));
        // The three lists are parallel, with WithPriceCount entries each: the first title, file
        // and key belong together, then the second.
        work.execute(QStringLiteral("INSERT INTO DEIndex (WorkID, DEKey, WithPriceCount, WithPriceTitle, WithPriceName, WithPriceKey) "
                                    "VALUES (1, 'DE1', 2, '定额价|市场价', 'base.KXJG|market.KXJG', 'DE|SC')"));
        // The grid: 300 machines of L1 and 2,700 plain materials of the other libraries.
        int oCode = 0;
        // Every fifth machine is listed, from 1001 to 2496, which stays inside the library's IDs
        // up to 2500.
        for (int m = 0; m < kGridMachines; ++m)
            work.execute(QStringLiteral("INSERT INTO Mate_Analyz (WorkID, NodeID, MateID, MateKey, DEKey, Number, OCode) "
                                        "VALUES (1, 0, ?, 'L1', 'DE1', 2, ?)"),
                         {1001 + m * 5, ++oCode});
        // Each library fills a block of 675 rows: r = 0 is 3001 of L2, r = 675 starts again at
        // 3001 in L3, and r = 2699 is 3675 of L5.
        for (int r = 0; r < kGridRows - kGridMachines; ++r)
            work.execute(QStringLiteral("INSERT INTO Mate_Analyz (WorkID, NodeID, MateID, MateKey, DEKey, Number, OCode) "
                                        "VALUES (1, 0, ?, ?, 'DE1', 3, ?)"),
                         {3001 + r % kPlainPerLibrary, QStringLiteral("L%1").arg(2 + r / kPlainPerLibrary), ++oCode});
        // Work prices of L1's labour, and five analysed items using each machine of L1.
        for (int id = 1; id <= 5; ++id)
            work.execute(QStringLiteral("INSERT INTO MatePrice (WorkID, MateID, MateKey, DEKey, PriceKey, Price, HaveSJPrice, NoSJPrice, "
                                        "SLCoe, TranKind) VALUES (1, ?, 'L1', 'DE1', 'SC', ?, ?, ?, 0, 0)"),
                         {id, 150.0, 150.0, 150.0});
        work.execute(QStringLiteral("INSERT INTO Items (ID, WorkID, ParentID, \"Level\", OCode, TableClass, ProjectKind, Num) "
                                    "VALUES (1, 1, 0, 1, 1, '1', 'Node', 1)"));
        // The modulus wraps after 300 items: item 0 uses machines 1001 to 1005, and item 300 uses
        // them again. That makes 7,500 rows, five per machine; the use stays even only while the
        // total is a multiple of kMachines.
        for (int item = 0; item < kMachines; ++item) {
            work.execute(QStringLiteral("INSERT INTO Items (ID, WorkID, ParentID, \"Level\", OCode, TableClass, ProjectKind, Num, "
                                        "AnalyzState) VALUES (?, 1, 1, 2, ?, '1', 'DE', 10, '1abc')"),
                         {item + 2, item + 2});
            for (int k = 0; k < 5; ++k)
                work.execute(QStringLiteral("INSERT INTO Mate_Analyz (WorkID, NodeID, MateID, MateKey, DEKey, Number, OCode) "
                                            "VALUES (1, ?, ?, 'L1', 'DE1', 0.5, ?)"),
                             {item + 2, 1001 + (item * 5 + k) % kMachines, k});
        }
        t.commit();
    }

    QTemporaryDir m_dir;
};

// Built on the first call, which placeGrid() makes before the timed loop, and kept to the end of
// the run. All three benchmarks write to this one work database and find what earlier ones stored.
const MachWorld &world()
{
    static const MachWorld w;
    return w;
}

// The control over the work, laid out and loaded as a host shows it.
std::unique_ptr<QWidget> placeGrid()
{
    std::unique_ptr<QWidget> control(qv::com::ControlRegistry::instance().create(QStringLiteral("Qv_MateTable.QvMateTable")));
    auto *mate = static_cast<qv::mate::QvMateTable *>(control.get());
    mate->setPath_App(world().appPath());
    mate->setPath_Data(world().dataPath());
    mate->setWorkDBFullName(world().workDB());
    mate->setWorkID(1);
    mate->setTableClass(QStringLiteral("1"));
    mate->setDeKey(QStringLiteral("DE1"));
    mate->setCanEdit(true);
    mate->resize(1400, 700);
    mate->InitTable();
    bool node = false;
    mate->LoadMate(node);
    return control;
}

// One iteration makes one call per library, from L1 up to the given count. "Cur" is run with one,
// as the machines in the grid are all from L1.
void analyse(benchmark::State &state, const char *range, int libraries)
{
    const std::unique_ptr<QWidget> control = placeGrid();
    auto *mate = static_cast<qv::mate::QvMateTable *>(control.get());
    state.counters["gridRows"] = mate->grid()->rows() - 1;
    bool redo = false;
    for (auto _ : state) {
        // redo starts false in each benchmark, so the first iteration uses ReDo. After an even
        // number of iterations the last was UnDo, so the next benchmark changes the source again
        // at its start.
        redo = !redo;
        for (int lib = 1; lib <= libraries; ++lib) {
            QString key = QString::fromLatin1(redo ? "ReDo" : "UnDo"), mateKey = QStringLiteral("L%1").arg(lib),
                    deKey = QStringLiteral("DE1"), r = QString::fromLatin1(range);
            mate->AnalyzeMachPrice(key, mateKey, deKey, r);
        }
    }
    state.counters["machines"] = std::string(range) == "All" ? kMachines * libraries : kGridMachines;
    // What the runs stored, so that a run that stored nothing cannot pass for a fast one.
    qv::dao::Recordset rs = qv::dao::Engine().openDatabase(world().workDB()).openRecordset(
        QStringLiteral("SELECT count(*) FROM MatePrice WHERE PriceKey='SC' AND MateID>1000"));
    // The ID limit leaves out the five labour prices that work() wrote. Since the database is
    // shared, prices stored by a benchmark run earlier are counted too.
    state.counters["stored"] = rs.value(0).toDouble();
}

void BM_AnalyzeAll_OneLibrary(benchmark::State &state) { analyse(state, "All", 1); }
void BM_AnalyzeAll_FiveLibraries(benchmark::State &state) { analyse(state, "All", kLibraries); }
void BM_AnalyzeCur_300MachinesIn3000Rows(benchmark::State &state) { analyse(state, "Cur", 1); }

// The iteration counts are even, so ReDo and UnDo weigh the same in each mean.
BENCHMARK(BM_AnalyzeAll_OneLibrary)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_AnalyzeAll_FiveLibraries)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_AnalyzeCur_300MachinesIn3000Rows)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
