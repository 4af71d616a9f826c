/*
 * Sets up a throwaway application folder with configuration, library, price and work databases,
 * and changes their rows through short calls. The first default construction builds one master
 * folder; that world and all later ones copy the master's files into a folder of their own, so a
 * statement run by one test stays out of the next. Setters reach a database through its path and
 * one shared statement runner. Calls that add analysis or tree rows read the new ID back, for use
 * as a node or parent in further rows. The keys must agree across the databases, because a work
 * finds its quota library, and through it its material library, by key alone.
 */
#include "mateworld.h"

#include "dao/database.h"
#include "dao/engine.h"
#include "dao/recordset.h"
#include "foundation/keyinfo.h"
#include "foundation/paths.h"

#include <QDirIterator>
#include <QFile>

namespace qv::test {

namespace {

TableRows keyInfo(const QList<QVariantList> &rows)
{
    return {QStringLiteral("KeyInfo"), {QStringLiteral("Code"), QStringLiteral("WithCode")}, rows};
}

// The library rows below are positional lists in this order, so a new column needs a value in all
// of them. C002, ending in 10, 9, has SLCoe 10 and SLCoe2019 9.
const QStringList kMateColumns = {"ID", "Code", "Name", "Unit", "Kind", "Class", "OCode", "SLCoe", "SLCoe2019"};

void execute(const QString &file, const QString &sql, const QVariantList &params)
{
    OpenDB(file).execute(sql, params);
}

} // namespace

// Copies the finished files of the master, which the static initialiser builds at the first call
// only.
MateWorld::MateWorld()
{
    // Built once per run and copied: each database built costs several synced writes.
    static const MateWorld master{Master{}};
    QDirIterator it(master.m_folder.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        // Cutting off the master's root leaves the path within the folder, so a file under System/
        // lands under System/ here too.
        const QString to = m_folder.file(from.mid(master.m_folder.path().size()));
        // QFile::copy creates no directories, so the target's folder has to exist first.
        CreatePath(GetFilePath(to));
        QFile::copy(from, to);
    }
}

// The tag selects building over copying. Were the master made by the default constructor, its
// static initialiser would enter itself again.
MateWorld::MateWorld(Master)
{
    build();
}

// The file names run against the keys: CJ1 lies in a.KXCJ and AA0 in b.KXCJ, so sorting by file
// and sorting by key give different orders. A key other than CJ1 yields the second file.
QString MateWorld::library(const QString &key) const
{
    return dataPath() + QStringLiteral("材料库/") + (key == QLatin1String("CJ1") ? "a.KXCJ" : "b.KXCJ");
}

// Both libraries use the same price file names, so only the folder named by the key tells them
// apart.
QString MateWorld::priceFile(const QString &mateKey, const QString &name) const
{
    return dataPath() + QStringLiteral("材料价格文件/") + mateKey + QLatin1Char('/') + name;
}

void MateWorld::build()
{
    CreatePath(appPath() + QStringLiteral("System/"));
    CreatePath(dataPath() + QStringLiteral("材料库/"));
    CreatePath(dataPath() + QStringLiteral("定额库/"));
    createDatabase(appPath() + QStringLiteral("System/Config.mdb"), {QStringLiteral("keyinfo")},
                   {keyInfo({{"Mate_ShowJC_GCLQD", "1"}, {"Mate_ShowZG_GCLQD", "1"}, {"Mate_HideNoT_GCLQD", "0"}})});
    createDatabase(appPath() + QStringLiteral("System/TableSetup.mdb"), {QStringLiteral("keyinfo"), QStringLiteral("tablesetup")},
                   {{QStringLiteral("TableStruct_Mate"), {"Code", "Name", "ID", "Width", "Align", "FixAlign", "Hide"},
                     {{0, "", 0, 400, 2, 2, false}, {1, "编码", 1, 1000, 1, 2, false}, {2, "类别", 2, 600, 2, 2, false},
                      {3, "名称", 3, 2800, 1, 2, false}, {4, "单位", 4, 700, 2, 2, false}, {5, "数量", 5, 1100, 3, 2, false},
                      {6, "含量", 6, 1000, 3, 2, true}}}});

    createDatabase(library(QStringLiteral("CJ1")), {QStringLiteral("keyinfo"), QStringLiteral("matelib"), QStringLiteral("matelib_mach")},
                   {keyInfo({{"Key", "CJ1"}, {"ShortName", "本地库"}, {"DefaultPriceMDB", "base.KXJG"}}),
                    {QStringLiteral("Mate"), kMateColumns,
                     {{1, "R001", "综合工日", "工日", "R", "人工", 1, 0, 0},
                      {2, "C001", "水泥", "t", "C", "水泥", 2, 17, 13},
                      {3, "C002", "中砂", "m3", "C", "砂石", 3, 10, 9},
                      {4, "J001", "载重汽车", "台班", "J", "机械", 4, 10, 9},
                      {5, "CC01", "混凝土 C30", "m3", "CC", "混凝土", 5, 3, 3},
                      {6, "ZC01", "钢管", "m", "ZC", "主材", 6, 17, 13},
                      {7, "P001", "其他材料费", "%", "C", "其他", 7, 0, 0},
                      {8, "E001", "材料差价", "元", "CE", "其他", 8, 0, 0}}}});
    createDatabase(library(QStringLiteral("AA0")), {QStringLiteral("keyinfo"), QStringLiteral("matelib")},
                   {keyInfo({{"Key", "AA0"}, {"ShortName", "外地库"}}),
                    {QStringLiteral("Mate"), kMateColumns,
                     {{1, "C101", "外地砖", "块", "C", "砖", 1, 17, 13}, {2, "R101", "外地工日", "工日", "R", "人工", 2, 0, 0}}}});
    // The link between work and materials: the work names DE1 in WithDEKey, and this library's
    // WithMateKey leads on to CJ1. AA0 is reached by no such link.
    createDatabase(dataPath() + QStringLiteral("定额库/de.KXDE"), {QStringLiteral("keyinfo"), QStringLiteral("delib")},
                   {keyInfo({{"Key", "DE1"}, {"WithMateKey", "CJ1"}})});
    for (const char *key : {"CJ1", "AA0"}) {
        // Only the folder part of this path is used; "x" merely fills the name that priceFile asks
        // for.
        CreatePath(GetFilePath(priceFile(QString::fromLatin1(key), QStringLiteral("x"))));
        for (const char *name : {"base.KXJG", "market.KXJG"})
            createDatabase(priceFile(QString::fromLatin1(key), QString::fromLatin1(name)),
                           {QStringLiteral("keyinfo"), QStringLiteral("pricefile")}, {keyInfo({{"Key", key}})});
    }

    // The DEIndex lists run in parallel, split at "|": the first price column is 定额价 from
    // base.KXJG keyed DE, the second 市场价 from market.KXJG keyed SC. WithPriceCount has to equal
    // the number of parts.
    createDatabase(workDB(), {QStringLiteral("keyinfo"), QStringLiteral("workdb"), QStringLiteral("workdb_mate")},
                   {keyInfo({{"EditKind", "GCLQD"}, {"计税方式1", "一般增值税"}, {"税率标准1", "2019"}, {"除税位数1", "2"}}),
                    {QStringLiteral("WorkStruct"), {"ID", "Kind", "Name", "WithDEKey"}, {{1, "单位工程", "示例", "DE1"}}},
                    {QStringLiteral("DEIndex"), {"WorkID", "DEKey", "WithPriceCount", "WithPriceTitle", "WithPriceName", "WithPriceKey"},
                     {{1, "DE1", 2, "定额价|市场价", "base.KXJG|market.KXJG", "DE|SC"}}}});
}

// Work 1 and DE1 match the rows that build() writes; only the node varies between callers.
mate::MateContext MateWorld::context(qint32 nodeID) const
{
    mate::MateContext c;
    c.appPath = appPath();
    c.dataPath = dataPath();
    c.workDBFullName = workDB();
    c.workID = 1;
    c.nodeID = nodeID;
    c.tableClass = QStringLiteral("1");
    c.deKey = QStringLiteral("DE1");
    return c;
}

void MateWorld::work(const QString &sql, const QVariantList &params) const
{
    execute(workDB(), sql, params);
}

// Deleting first makes this work for new and existing codes alike and leaves one row for the code.
void MateWorld::workKey(const QString &code, const QString &value) const
{
    work(QStringLiteral("DELETE FROM KeyInfo WHERE Code=?"), {code});
    work(QStringLiteral("INSERT INTO KeyInfo VALUES (?, ?)"), {code, value});
}

void MateWorld::config(const QString &code, const QString &value) const
{
    const QString file = appPath() + QStringLiteral("System/Config.mdb");
    execute(file, QStringLiteral("DELETE FROM KeyInfo WHERE Code=?"), {code});
    execute(file, QStringLiteral("INSERT INTO KeyInfo VALUES (?, ?)"), {code, value});
}

void MateWorld::onLibrary(const QString &key, const QString &sql, const QVariantList &params) const
{
    execute(library(key), sql, params);
}

// The key serves twice: it picks the price folder and is stored in the row.
void MateWorld::price(const QString &mateKey, const QString &file, qint32 mateID, double price) const
{
    execute(priceFile(mateKey, file), QStringLiteral("INSERT INTO Price VALUES (?, ?, '', ?)"), {mateID, mateKey, price});
}

qint32 MateWorld::analysis(const Analysis &a) const
{
    const dao::Database db = OpenDB(workDB());
    db.execute(QStringLiteral("INSERT INTO Mate_Analyz (WorkID, NodeID, MateID, MateKey, DEKey, Number, OCode, JG, SH, IsZ, "
                              "\"NoT\", ZG, Num_JG, Num_SH, RealNum) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {a.node, a.mateID, a.mateKey, a.deKey, a.number, a.oCode, a.jg, a.sh, a.isZ, a.noT, a.zg, a.numJG, a.numSH,
                a.realNum});
    // The largest ID is the row just inserted as long as IDs ascend and nothing else inserts in
    // between.
    return qint32(OpenDB(workDB()).openRecordset(QStringLiteral("SELECT max(ID) FROM Mate_Analyz")).value(0).toInt());
}

// For a key other than SC the defaults leave the split at 0: ownPrice(2, "JS", 130) stores Price
// 130 with HaveSJPrice, NoSJPrice and SLCoe 0.
void MateWorld::ownPrice(qint32 mateID, const QString &priceKey, double price, double haveSJ, double noSJ, double rate,
                         int tranKind, const QString &mateKey) const
{
    work(QStringLiteral("INSERT INTO MatePrice (WorkID, MateID, MateKey, DEKey, PriceKey, Price, HaveSJPrice, NoSJPrice, "
                        "SLCoe, TranKind) VALUES (1, ?, ?, 'DE1', ?, ?, ?, ?, ?, ?)"),
         {mateID, mateKey, priceKey, price, haveSJ, noSJ, rate, tranKind});
}

// AnalyzState is not set here; a test that watches it must update the row afterwards.
qint32 MateWorld::item(qint32 parent, int level, int oCode, const QString &kind, double num, const QString &tableClass) const
{
    work(QStringLiteral("INSERT INTO Items (WorkID, ParentID, \"Level\", OCode, TableClass, ProjectKind, Num) "
                        "VALUES (1, ?, ?, ?, ?, ?, ?)"),
         {parent, level, oCode, tableClass, kind, num});
    return qint32(OpenDB(workDB()).openRecordset(QStringLiteral("SELECT max(ID) FROM Items")).value(0).toInt());
}

// An empty cell keeps its place between the bars, so two empty cells read "|" and a missing amount
// cannot pass for a shifted one.
QString rowTexts(const mate::MateSheet &sheet, int row, std::initializer_list<int> cols)
{
    QStringList texts;
    for (int c : cols)
        texts << sheet.text(row, c);
    return texts.join(QLatin1Char('|'));
}

} // namespace qv::test
