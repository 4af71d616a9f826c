/*
 * Writes a complete sample installation to disk, making its databases from DDL files and fixed row
 * lists through two helpers: buildDatabase for a new file and buildIndex for an index that starts
 * from a template. BuildSample takes the main paths from SampleLayout, then creates the folders,
 * system files, libraries, prices and work database. The Build functions of the sibling headers
 * follow, and some of them open what was written before and append to it, so the order of calls
 * matters. HasSample and SampleIsCurrent look at the disk to tell whether a sample is there and of
 * which edition.
 */
#include "samplebuilder.h"

#include "samplecalcmode.h"
#include "samplecatalogue.h"
#include "samplefee.h"
#include "samplefeefiles.h"
#include "samplefeetable.h"
#include "samplemach.h"
#include "samplemate.h"
#include "samplemateops.h"
#include "sampleresources.h"
#include "samplesupplier.h"
#include "sampleworkdb.h"
#include "sampleworkinfo.h"

#include "dao/tablerows.h"
#include "file/folderpath.h"
#include "file/wholefile.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "foundation/paths.h"
#include "foundation/pricefiles.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace qv::sample {

namespace {

// Bare file names, used both for the files on disk and in the WithFileName column of the index
// rows. Sharing one constant keeps an index entry and its file under the same name.
const QString kLibraryName = QStringLiteral("示例地区建设工程材料库(2024).KXCJ");
const QString kQuotaName = QStringLiteral("示例地区房屋建筑与装饰工程消耗量定额(2024).KXDE");
const QString kBasePriceName = QStringLiteral("2024年基期价格.KXJG");
const QString kMarketPriceName = QStringLiteral("2024年第二季度信息价.KXJG");

// "keyinfo" in the folder "schema" becomes "schema/keyinfo.sql"; the result keeps the order of
// p_Names.
QStringList schemaFiles(const QString &p_SchemaDir, const QStringList &p_Names)
{
    QStringList files;
    for (const QString &n : p_Names)
        files << p_SchemaDir + QLatin1Char('/') + n + QStringLiteral(".sql");
    return files;
}

// A missing file passes silently, so a first build and a rebuild take the same path. A file that
// exists but cannot be deleted stops the build.
void removeOld(const QString &p_FullName)
{
    if (QFileInfo::exists(p_FullName) && !QFile::remove(p_FullName))
        throw std::runtime_error("cannot replace " + p_FullName.toStdString());
}

// A database of the sample from its DDL files and rows; an older file of that name goes first.
void buildDatabase(const QString &p_FullName, const QStringList &p_Schema, const QList<dao::TableRows> &p_Rows)
{
    removeOld(p_FullName);
    dao::Database db = m_DBEngine().createDatabaseFromFiles(p_FullName, p_Schema);
    dao::insertRows(db, p_Rows);
    db.close();
}

// An index database of a data folder: the empty template of "System/" with the rows added.
void buildIndex(const QString &p_Folder, const QString &p_IndexName, const QString &p_AppPath,
                const QList<QVariantList> &p_Rows)
{
    // With the old index gone first, no rows of an earlier build can stay beside the new ones,
    // which carry the same IDs.
    removeOld(p_Folder + p_IndexName);
    EnsureIndexDatabase(p_Folder, p_IndexName, p_AppPath);
    dao::Database db = OpenDB(p_Folder + p_IndexName);
    // The values of each row must follow this column order. In the calls below ParentID 0 marks a
    // top entry, and a heading that stands for no file has an empty WithFileName.
    dao::insertRows(db, {{QStringLiteral("Index"), {"ID", "ParentID", "OCode", "Name", "WithFileName"}, p_Rows}});
    db.close();
}

dao::TableRows keyInfo(const QList<QPair<QString, QString>> &p_Codes)
{
    dao::TableRows t{QStringLiteral("KeyInfo"), {"Code", "WithCode"}, {}};
    for (const auto &c : p_Codes)
        t.rows << QVariantList{c.first, c.second};
    return t;
}

void buildSystem(const SampleFolders &p_F, const QString &p_SchemaDir)
{
    const QString system = p_F.appPath + QStringLiteral("System/");
    // Runs before the libraries and prices are built, because their index databases start from the
    // templates of the application folder.
    CreatePriceTemplates(p_F.appPath, p_SchemaDir);

    // Display switches of the resource price grid for the sample's project kind; the settlement
    // price column is switched on for building works only.
    const QString k = kEditKind;
    // The project kind is part of every code: with kEditKind "GCLQD" the first is
    // "Mate_ShowJC_GCLQD", and the settlement price switches add the trade behind it, as in
    // "Mate_ShowJSPrice_GCLQD_土建". A new kEditKind therefore changes all six codes.
    buildDatabase(system + QStringLiteral("Config.mdb"), schemaFiles(p_SchemaDir, {"keyinfo"}),
                  {keyInfo({{"Mate_ShowJC_" + k, "1"},
                            {"Mate_HideNoT_" + k, "0"},
                            {"Mate_ShowZG_" + k, "1"},
                            {"Mate_ShowJSPrice_" + k + "_土建", "1"},
                            {"Mate_ShowJSPrice_" + k + "_安装", "0"},
                            {"Mate_ShowJSPrice_" + k + "_市政", "0"}})});

    // The fixed columns of the resource price grid: column 0, then code, kind, name, unit,
    // quantity and quantity per unit, in twips; 1 left, 2 centre, 3 right.
    const QList<QVariantList> layout{
        {0, QString(), 0, 400, 2, 2, false},       {1, QStringLiteral("编码"), 1, 1000, 1, 2, false},
        {2, QStringLiteral("类别"), 2, 600, 2, 2, false},  {3, QStringLiteral("名称及规格"), 3, 2800, 1, 2, false},
        {4, QStringLiteral("单位"), 4, 700, 2, 2, false},  {5, QStringLiteral("数量"), 5, 1100, 3, 2, false},
        {6, QStringLiteral("单位含量"), 6, 1000, 3, 2, false}};
    // Each layout row follows this column order: {1, "编码", 1, 1000, 1, 2, false} is column 1, 1000
    // twips wide, its Align left, its FixAlign centre, and not hidden.
    buildDatabase(system + QStringLiteral("TableSetup.mdb"), schemaFiles(p_SchemaDir, {"keyinfo", "tablesetup"}),
                  {{QStringLiteral("TableStruct_Mate"), {"Code", "Name", "ID", "Width", "Align", "FixAlign", "Hide"},
                    layout}});
}

void buildLibraries(const SampleFolders &p_F, const QString &p_SchemaDir)
{
    // OCode repeats the ID, so ordering by either gives the same sequence. IsZ is 1 for resources
    // of Kind "ZC" and 0 for the rest.
    dao::TableRows mate{QStringLiteral("Mate"), {"ID", "Code", "Name", "Unit", "Kind", "Class", "OCode", "Waste", "IsZ", "SLCoe"}, {}};
    for (const SampleResource &r : SampleResources())
        mate.rows << QVariantList{r.ID, r.Code, r.Name, r.Unit, r.Kind, r.Class, r.ID, 0.0,
                                  r.Kind == QLatin1String("ZC") ? 1 : 0, r.SLCoe};
    // DefaultPriceMDB holds a bare file name; the file itself is written later by buildPrices into
    // the price folder.
    buildDatabase(p_F.mateLibrary, schemaFiles(p_SchemaDir, {"keyinfo", "matelib", "withdata"}),
                  {keyInfo({{"Key", kMateKey},
                            {"Name", "示例地区建设工程材料库(2024)"},
                            {"DefaultPriceMDB", kBasePriceName}}),
                   mate});
    // WithMateKey carries the Key of the material library above, which ties the two libraries
    // together. The quotas are not written here: BuildSampleCatalogue appends them to this file.
    buildDatabase(p_F.deLibrary, schemaFiles(p_SchemaDir, {"keyinfo", "delib"}),
                  {keyInfo({{"Key", kDEKey},
                            {"Name", "示例地区房屋建筑与装饰工程消耗量定额(2024)"},
                            {"WithMateKey", kMateKey}})});
    CreatePath(p_F.dataPath + QStringLiteral("定额库/换算库/"));

    // Entry 1 is the region heading and entry 2, its child, names the library file. The quota
    // index below has the same shape, and the catalogue later adds entries 3 and 4 under its
    // heading.
    buildIndex(p_F.dataPath + QStringLiteral("材料库/"), QStringLiteral("MateIndex.mdb"), p_F.appPath,
               {{1, 0, 1, QStringLiteral("示例地区"), QString()},
                {2, 1, 2, QStringLiteral("建设工程材料库(2024)"), kLibraryName}});
    buildIndex(p_F.dataPath + QStringLiteral("定额库/"), QStringLiteral("DEIndex.mdb"), p_F.appPath,
               {{1, 0, 1, QStringLiteral("示例地区"), QString()},
                {2, 1, 2, QStringLiteral("房屋建筑与装饰工程消耗量定额(2024)"), kQuotaName}});
}

// Both price files list the same resources under the same IDs; p_Market decides whether a row
// takes the resource's own price or the one MarketPrice derives from that price and the class.
void buildPriceFile(const SampleFolders &p_F, const QString &p_SchemaDir, const QString &p_Name,
                    const QList<QPair<QString, QString>> &p_Info, bool p_Market)
{
    dao::TableRows price{QStringLiteral("Price"), {"MateID", "MateKey", "DEKey", "Price"}, {}};
    for (const SampleResource &r : SampleResources())
        price.rows << QVariantList{r.ID, kMateKey, QString(), p_Market ? MarketPrice(r.Price, r.Class) : r.Price};
    buildDatabase(p_F.priceFolder + p_Name, PriceFileSchema(p_SchemaDir), {keyInfo(p_Info), price});
}

void buildPrices(const SampleFolders &p_F, const QString &p_SchemaDir)
{
    CreatePath(p_F.priceFolder);
    // What both price files share. Key is the MateKey of the material library, the same value that
    // names the price folder.
    const QList<QPair<QString, QString>> common{{"Key", kMateKey}, {"UserName", ""}, {"Man", "示例造价站"}};
    buildPriceFile(p_F, p_SchemaDir, kBasePriceName,
                   common + QList<QPair<QString, QString>>{
                                {"Name", "2024年基期价格"}, {"ShortName", "基期价"}, {"Date", "2024-01-01"},
                                {"Direction", "定额基期价格, 用作定额价。"}, {"CanQF", "1"}},
                   false);
    buildPriceFile(p_F, p_SchemaDir, kMarketPriceName,
                   common + QList<QPair<QString, QString>>{
                                {"Name", "2024年第二季度信息价"}, {"ShortName", "二季度价"}, {"Date", "2024-04-15"},
                                {"Direction", "2024年第二季度材料市场信息价格(含税)。"}, {"CanQF", "0"}},
                   true);
    // Entries 2 and 3 name the two files just built. Entry 4 is a second year with nothing below
    // it, so the index also shows an empty heading.
    buildIndex(p_F.priceFolder, kPriceIndexName, p_F.appPath,
               {{1, 0, 1, QStringLiteral("2024年"), QString()},
                {2, 1, 2, QStringLiteral("2024年基期价格"), kBasePriceName},
                {3, 1, 3, QStringLiteral("2024年第二季度信息价"), kMarketPriceName},
                {4, 0, 4, QStringLiteral("2023年"), QString()}});

    // A user's own price file with a few negotiated prices.
    removeOld(p_F.userPriceFile);
    // The file is created empty from the application folder's template, so buildSystem must have
    // run.
    CreateUserPriceFile(p_F.appPath, p_F.userPriceFile);
    const dao::Database user = OpenDB(p_F.userPriceFile);
    // Resources are looked up by name, so the IDs follow the resource list; a name here must match
    // an entry of that list exactly. Each price is stored under the material key and the quota key
    // together.
    for (const auto &[name, value] : {std::pair{"钢筋 HRB400 Φ12", 4230.0}, std::pair{"商品混凝土 C30", 472.0},
                                      std::pair{"中砂", 128.0}})
        WriteUserPrice(user, SampleResourceNamed(QString::fromUtf8(name)).ID, kMateKey, kDEKey, value);
}

} // namespace

// Opens the file-local helper to the parts of the sample kept in other source files.
QStringList SampleSchemaFiles(const QString &p_SchemaDir, const QStringList &p_Names)
{
    return schemaFiles(p_SchemaDir, p_Names);
}

void BuildSampleDatabase(const QString &p_FullName, const QStringList &p_Schema, const QList<dao::TableRows> &p_Rows)
{
    buildDatabase(p_FullName, p_Schema, p_Rows);
}

// Works on strings alone, so it serves equally before a build and for checking an existing folder.
// A root "x" gives the work database "x/示例办公楼工程.mdb" and an application folder "x/程序/".
SampleFolders SampleLayout(const QString &p_Root)
{
    SampleFolders f;
    f.root = file::folderPath(p_Root);
    f.appPath = f.root + QStringLiteral("程序/");
    f.dataPath = f.root + QStringLiteral("造价资料/");
    f.workDBFullName = f.root + QStringLiteral("示例办公楼工程.mdb");
    f.mateLibrary = f.dataPath + QStringLiteral("材料库/") + kLibraryName;
    f.deLibrary = f.dataPath + QStringLiteral("定额库/") + kQuotaName;
    f.priceFolder = f.dataPath + kPriceRootName + kMateKey + QLatin1Char('/');
    // These two are bare names, unlike the other file members: join them to priceFolder before
    // opening.
    f.basePriceFile = kBasePriceName;
    f.marketPriceFile = kMarketPriceName;
    f.userPriceFile = f.appPath + QStringLiteral("用户数据/我的价格文件/常用材料价格.JG");
    return f;
}

// Tests three files for existence without opening them. A build writes them well before its last
// step, so true does not mean that the build ran to its end.
bool HasSample(const QString &p_Root)
{
    const SampleFolders f = SampleLayout(p_Root);
    return QFileInfo::exists(f.workDBFullName) && QFileInfo::exists(f.appPath + QStringLiteral("System/Config.mdb"))
           && QFileInfo::exists(f.mateLibrary);
}

namespace {

QString editionFile(const QString &p_Root)
{
    return SampleLayout(p_Root).root + QStringLiteral("示例工程版本.txt");
}

} // namespace

// The edition file ends with a line break, which trimmed() takes off before the comparison. At
// most 64 bytes are read, so the edition text must stay within that length.
bool SampleIsCurrent(const QString &p_Root)
{
    QFile stamp(editionFile(p_Root));
    return HasSample(p_Root) && stamp.open(QIODevice::ReadOnly)
           && stamp.read(64).trimmed() == QByteArrayLiteral(QV_SAMPLE_EDITION);
}

SampleFolders BuildSample(const QString &p_Root, const QString &p_SchemaDir)
{
    // "" would be laid out as "/": a sample is never built in the file-system root by default.
    if (p_Root.trimmed().isEmpty())
        throw std::runtime_error("no folder given for the sample");
    // All later steps get this one layout, so they agree on where each file lies.
    const SampleFolders f = SampleLayout(p_Root);
    for (const char *folder : {"用户数据/我的价格文件/", "用户数据/我的费用文件/", "Temp/升级/材料价格/",
                               "Temp/升级/定额库/", "Temp/升级/费用/"})
        CreatePath(f.appPath + QString::fromUtf8(folder));
    CreatePath(f.dataPath + QStringLiteral("材料库/"));
    CreatePath(f.dataPath + QStringLiteral("定额库/"));

    // System files come first for their templates; libraries and prices come before the parts that
    // append to them.
    buildSystem(f, p_SchemaDir);
    buildLibraries(f, p_SchemaDir);
    buildPrices(f, p_SchemaDir);
    // The work database is made new on each build, so the parts below can append rows without
    // meeting those of an earlier run.
    buildDatabase(f.workDBFullName,
                  schemaFiles(p_SchemaDir, {"keyinfo", "workdb", "workdb_fee", "workdb_calcmode", "workdb_mate"}),
                  SampleWorkRows(kBasePriceName, kMarketPriceName));
    // These parts rely on the files above. The fee content goes before the calculation modes,
    // which number their items after the highest existing ID, and the catalogue needs both
    // libraries, the quota index and the market price file.
    BuildMateSample(f, p_SchemaDir);
    BuildMachSample(f, p_SchemaDir);
    BuildSampleFees(f, p_SchemaDir);
    BuildCalcModeSample(f, p_SchemaDir);
    BuildSampleCatalogue(f, p_SchemaDir);
    BuildWorkInfoSample(f, p_SchemaDir);
    BuildSampleFeeFiles(f, p_SchemaDir);
    BuildMateOpsSample(f, p_SchemaDir);
    BuildSampleFeeTableFiles(f, p_SchemaDir);
    BuildSupplierPrices(f);
    // Written last: a build that fails part-way leaves the folder without a current edition.
    file::replaceFileWhole(editionFile(p_Root), QByteArrayLiteral(QV_SAMPLE_EDITION "\n"));
    return f;
}

} // namespace qv::sample
