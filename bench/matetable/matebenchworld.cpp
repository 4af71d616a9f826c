/*
 * Generates in a temporary folder the files that the resource grid reads, and describes them to
 * the benchmarks. The constructor writes the settings, the column layout and the quota library,
 * then each material library with its price files, and last the work database, which it commits,
 * closes and copies. context() returns the paths and keys that match those rows, so a literal
 * changed in one place has to change in the other. The two accessors at the end keep one world
 * each, differing only in size, and whatever a benchmark writes stays in that world for the next.
 */
#include "matebenchworld.h"

#include "dao/engine.h"
#include "dao/transaction.h"
#include "foundation/paths.h"
#include "schemafiles.h"

#include <QFile>

namespace {

// The texts arrive as UTF-8 bytes and are converted here, which the Chinese keys and values need.
void keys(const qv::dao::Database &db, std::initializer_list<std::pair<const char *, const char *>> codes)
{
    for (const auto &[code, value] : codes)
        db.execute(QStringLiteral("INSERT INTO KeyInfo VALUES (?, ?)"), {QString::fromUtf8(code), QString::fromUtf8(value)});
}

// Indexed by id % 10, both for the libraries and for the work's list, so the two agree on a
// resource's kind: ID 14 is J in both, and every ID ending in 0 is R.
const char *const kKinds[] = {"R", "C", "C", "C", "J", "CC", "ZC", "C", "C", "J"};

} // namespace

MateBenchWorld::MateBenchWorld(Size size)
{
    const QString app = m_dir.path() + QStringLiteral("/程序/");
    const QString data = m_dir.path() + QStringLiteral("/造价资料/");
    keys(qv::bench::createFromSchemas(app + QStringLiteral("System/Config.mdb"), {"keyinfo"}),
         {{"Mate_ShowJC_GCLQD", "1"}, {"Mate_ShowZG_GCLQD", "1"}, {"Mate_ShowJSPrice_GCLQD_土建", "1"}});
    {
        const qv::dao::Database layout = qv::bench::createFromSchemas(app + QStringLiteral("System/TableSetup.mdb"), {"keyinfo", "tablesetup"});
        const char *names[] = {"", "编码", "类别", "名称", "单位", "数量", "单位含量"};
        for (int i = 0; i <= 6; ++i)
            layout.execute(QStringLiteral("INSERT INTO TableStruct_Mate VALUES (?, ?, ?, 1000, 1, 2, 0)"),
                           {i, QString::fromUtf8(names[i]), i});
    }
    keys(qv::bench::createFromSchemas(data + QStringLiteral("定额库/de.KXDE"), {"keyinfo", "delib"}), {{"Key", "DE1"}, {"WithMateKey", "L1"}});

    for (int lib = 1; lib <= kLibraries; ++lib) {
        const QString key = QStringLiteral("L%1").arg(lib);
        const qv::dao::Database mate = qv::bench::createFromSchemas(data + QStringLiteral("材料库/%1.KXCJ").arg(key), {"keyinfo", "matelib"});
        // The temporary QByteArray lives until the end of this whole statement, so the pointer
        // stays valid while keys() runs. Stored in a variable before the call, it would dangle.
        keys(mate, {{"Key", key.toUtf8().constData()}, {"ShortName", "材料库"}});
        qv::dao::Database files[2] = {qv::bench::createFromSchemas(data + QStringLiteral("材料价格文件/%1/base.KXJG").arg(key), {"keyinfo", "pricefile"}),
                                      qv::bench::createFromSchemas(data + QStringLiteral("材料价格文件/%1/region.KXJG").arg(key), {"keyinfo", "pricefile"})};
        qv::dao::Transaction t(mate), a(files[0]), b(files[1]);
        for (int id = 1; id <= kPerLibrary; ++id) {
            mate.execute(QStringLiteral("INSERT INTO Mate (ID, Code, Name, Unit, Kind, Class, OCode, SLCoe, SLCoe2019) "
                                        "VALUES (?, ?, ?, 't', ?, '类', ?, 13, 13)"),
                         {id, QStringLiteral("%1-%2").arg(key).arg(id, 5, 10, QLatin1Char('0')),
                          QStringLiteral("材料 %1 号").arg(id), QString::fromLatin1(kKinds[id % 10]), id});
            // The second file is always 1 above the first: resource 100 costs 10 + 100 % 97 = 13
            // in base and 14 in region. The SC prices are written as MatePrice rows of the work
            // instead.
            for (int f = 0; f < 2; ++f)
                files[f].execute(QStringLiteral("INSERT INTO Price VALUES (?, ?, '', ?)"), {id, key, 10 + id % 97 + f});
        }
        t.commit();
        a.commit();
        b.commit();
    }

    qv::dao::Database work = qv::bench::createFromSchemas(workDB(), {"keyinfo", "workdb", "workdb_mate"});
    keys(work, {{"EditKind", "GCLQD"}, {"计税方式1", "一般增值税"}, {"税率标准1", "2019"}, {"除税位数1", "2"},
                {"UnitWorkSecondKind_1", "土建"}, {"MateCalcKey", "原价|运费"}});
    qv::dao::Transaction t(work);
    work.execute(QStringLiteral("INSERT INTO WorkStruct (ID, Name, WithDEKey) VALUES (1, '工程', 'DE1')"));
    work.execute(QStringLiteral("INSERT INTO DEIndex (WorkID, DEKey, WithPriceCount, WithPriceTitle, WithPriceName, WithPriceKey) "
                                "VALUES (1, 'DE1', 3, '定额价|地区价|市场价', 'base.KXJG|region.KXJG|market.KXJG', 'DE|DQ|SC')"));
    work.execute(QStringLiteral("INSERT INTO Items (ID, WorkID, ParentID, \"Level\", OCode, TableClass, ProjectKind, Num) "
                                "VALUES (1, 1, 0, 1, 1, '1', 'Node', 1)"));
    // ID 1 is the node above, so the items start at 2 and name it as their parent.
    for (int item = 0; item < size.items; ++item)
        work.execute(QStringLiteral("INSERT INTO Items (ID, WorkID, ParentID, \"Level\", OCode, TableClass, ProjectKind, Num, "
                                    "AnalyzState) VALUES (?, 1, 1, 2, ?, '1', 'DE', 10, '1abc')"),
                     {item + 2, item + 2});
    int oCode = 0;
    for (int lib = 1; lib <= kLibraries; ++lib) {
        const QString key = QStringLiteral("L%1").arg(lib);
        for (int id = 1; id <= kPerLibrary; ++id) {
            ++oCode;
            // RealNum is 2.0 for every seventh resource and null for the rest, so rows with and
            // without it both occur.
            work.execute(QStringLiteral("INSERT INTO Mate_Analyz (WorkID, NodeID, MateID, MateKey, DEKey, MateKind, Number, "
                                        "OCode, RealNum) VALUES (1, 0, ?, ?, 'DE1', ?, ?, ?, ?)"),
                         {id, key, QString::fromLatin1(kKinds[id % 10]), 1.5 + id % 13, oCode, id % 7 ? QVariant() : QVariant(2.0)});
            // HaveSJPrice is a flat 13 above Price: ID 90 gets 101 and 114. The MateInfo row below
            // repeats the Price formula, so the two tables agree on the SC price.
            work.execute(QStringLiteral("INSERT INTO MatePrice (WorkID, MateID, MateKey, DEKey, PriceKey, Price, HaveSJPrice, "
                                            "NoSJPrice, SLCoe, TranKind) VALUES (1, ?, ?, 'DE1', 'SC', ?, ?, ?, 13, 0)"),
                         {id, key, 100.0 + id % 89, 113.0 + id % 89, 100.0 + id % 89});
            work.execute(QStringLiteral("INSERT INTO MateInfo (WorkID, MateID, MateKey, DEKey, Price_SC) VALUES (1, ?, ?, 'DE1', ?)"),
                         {id, key, 100.0 + id % 89});
            // These IDs all end in 0, so the JS prices fall only on resources of kind R, 100 per
            // library.
            if (id % 10 == 0)
                work.execute(QStringLiteral("INSERT INTO MatePrice (WorkID, MateID, MateKey, DEKey, PriceKey, Price) "
                                            "VALUES (1, ?, ?, 'DE1', 'JS', 120)"),
                             {id, key});
            if (id % 25 == 0)
                work.execute(QStringLiteral("INSERT INTO MateItems (WorkID, MateID, MateKey, DEKey, CalcKey, \"Value\") "
                                            "VALUES (1, ?, ?, 'DE1', '原价', '80')"),
                             {id, key});
        }
    }
    // The node-level analysis: the resources of each quota item in turn, so that each resource is
    // used by items all over the work.
    for (int item = 0, n = 0; item < size.items; ++item)
        for (int k = 0; k < size.perItem(item); ++k, n = (n + 1) % (kLibraries * kPerLibrary)) {
            // n runs on from item to item and wraps at 3,000; n = 1000 is ID 1 of L2. An item
            // takes at most 8 consecutive values, so it never lists a resource twice. The edit
            // size makes 147,000 rows, 49 full rounds, while the load size makes 10,000, so there
            // L1's resources are used four times and the others three.
            work.execute(QStringLiteral("INSERT INTO Mate_Analyz (WorkID, NodeID, MateID, MateKey, DEKey, Number, OCode) "
                                        "VALUES (1, ?, ?, ?, 'DE1', 0.5, ?)"),
                         {item + 2, n % kPerLibrary + 1, QStringLiteral("L%1").arg(n / kPerLibrary + 1), n});
        }
    t.commit();
    // The order matters: the copy is taken of the file only after the rows are committed and the
    // handle is closed, so that both databases start with the same content.
    work.close();
    QFile::copy(workDB(), floorDB());
}

QString MateBenchWorld::floorDB() const
{
    return m_dir.path() + QStringLiteral("/工程-floor.mdb");
}

QString MateBenchWorld::workDB() const
{
    return m_dir.path() + QStringLiteral("/工程.mdb");
}

// The default nodeID of 0 selects the rows written with NodeID 0, the work's whole list;
// division() gives the node that has the items below it.
qv::mate::MateContext MateBenchWorld::context(qint32 nodeID) const
{
    qv::mate::MateContext c;
    c.appPath = m_dir.path() + QStringLiteral("/程序/");
    c.dataPath = m_dir.path() + QStringLiteral("/造价资料/");
    c.workDBFullName = workDB();
    c.workID = 1;
    c.nodeID = nodeID;
    c.tableClass = QStringLiteral("1");
    c.deKey = QStringLiteral("DE1");
    c.showHJCol = true;
    return c;
}

const MateBenchWorld &benchWorld()
{
    static const MateBenchWorld world(MateBenchWorld::loadSize());
    return world;
}

// Built only when first called, so a run that uses just the load world does not pay for 20,000
// items.
const MateBenchWorld &editWorld()
{
    static const MateBenchWorld world(MateBenchWorld::editSize());
    return world;
}
