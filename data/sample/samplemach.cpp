/*
 * Extends the libraries and price files that already exist with machine shift costs and mix
 * compositions, and creates two small databases of its own. A composition is a set of rows
 * (MixMateID, MateID, Number): the machine or mix, one member, and its amount. The cost items' IDs
 * tie the parts together, since the same 8001 to 8010 appear in the main library, the price files
 * and the machine database. BuildMachSample runs the builders in turn and finally adds the working
 * days to the work database.
 */
#include "samplemach.h"

#include "samplemate.h"
#include "sampleresources.h"

#include "dao/tablerows.h"
#include "sampleworkdb.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "foundation/paths.h"
#include "foundation/pricefiles.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <stdexcept>

namespace qv::sample {

namespace {

// The cost items of a machine shift: ID (after the catalogue's), code, name, unit, kind, base
// and market price.
struct CostItem
{
    // Written as both ID and OCode. compositionOf and buildMachineDatabase repeat these IDs as
    // plain numbers, so renumbering an item means changing them there too.
    qint32 id;
    const char *code, *name, *unit, *kind;
    double base, market;
};

// A market value of 0 marks an item without a price: 8003 to 8008 are amounts or standards and get
// no Price row, while 8001, 8002, 8009 and 8010 get one in both price files.
const CostItem kCostItems[] = {
    {kMachCostFirstID, "JX0001", "折旧及修理费", "元", "F1", 1, 1},
    {8002, "JX0002", "车船使用费", "元", "F2", 1, 1},
    {8003, "JX0003", "年工作台班", "台班", "TB", 0, 0},
    {8004, "JX0004", "养路费标准", "元/t·月", "YA", 0, 0},
    {8005, "JX0005", "养路费计量吨位", "t", "YB", 0, 0},
    {8006, "JX0006", "年工作月", "月", "YE", 0, 0},
    {8007, "JX0007", "车船使用税标准", "元/t·年", "YC", 0, 0},
    {8008, "JX0008", "车船使用税计量吨位", "t", "YD", 0, 0},
    {8009, "JX0009", "不变费用调整系数", "", "QX_A", 1, 1.05},
    {8010, "JX0010", "可变费用调整系数", "", "QX_B", 1, 1},
};

QString schemaFile(const QString &p_SchemaDir, const char *p_Name)
{
    return p_SchemaDir + QLatin1Char('/') + QLatin1String(p_Name) + QStringLiteral(".sql");
}

// Throws std::runtime_error when the script cannot be opened, before anything has been executed on
// the database.
void runScript(const dao::Database &p_DB, const QString &p_File)
{
    QFile f(p_File);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + p_File.toStdString());
    p_DB.executeScript(QString::fromUtf8(f.readAll()));
}

// Rounds by formatting the number and reading the text back. One decimal is used when p_Decimals
// is 1; every other value gives two.
double Round(double p_Value, int p_Decimals)
{
    return Val(FormatNumber(p_Value, p_Decimals == 1 ? u"0.0" : u"0.00"));
}

void insert(const dao::Database &p_DB, const QString &p_Sql, const QList<QVariantList> &p_Rows)
{
    for (const QVariantList &r : p_Rows)
        p_DB.execute(p_Sql, r);
}

// A machine's shift: an operator, fuel or power by its price, the fixed costs as a share of the
// price and 250 shifts a year; under general VAT the fixed costs without their VAT.
QList<QVariantList> compositionOf(const SampleResource &r, bool p_NoVAT)
{
    const qint32 oper = SampleResourceNamed(QStringLiteral("机械操作工")).ID;
    // The drive is chosen by words in the machine's name; a name with none of them counts as
    // diesel.
    const bool electric = r.Name.contains(QStringLiteral("电动")) || r.Name.contains(QStringLiteral("振捣器"))
                          || r.Name.contains(QStringLiteral("弧焊")) || r.Name.contains(QStringLiteral("钢筋"))
                          || r.Name.contains(QStringLiteral("塔式")) || r.Name.contains(QStringLiteral("搅拌机"));
    const qint32 fuel = SampleResourceNamed(electric ? QStringLiteral("电") : QStringLiteral("柴油 0#")).ID;
    // For a diesel machine priced 400 this gives 400 * 0.04 = 16 of fuel; an electric one at the
    // same price gets 400 * 0.25 = 100 of power.
    const double fuelAmount = Round(r.Price * (electric ? 0.25 : 0.04), 1);
    // At a price of 400 the fixed costs are 140 with VAT and 124 without; this is the one row in
    // which the MS and MS_NS compositions differ.
    const double fixed = Round(r.Price * (p_NoVAT ? 0.31 : 0.35), 2);
    // A price of exactly 300 still means one operator; two start above it. The 250 under 8003
    // equals the WorkDay entries in the main library and the work database.
    return {{r.ID, oper, r.Price > 300 ? 2 : 1}, {r.ID, fuel, fuelAmount}, {r.ID, 8001, fixed}, {r.ID, 8003, 250}};
}

void buildMainLibrary(const SampleFolders &p_F, const QString &p_SchemaDir)
{
    const dao::Database lib = OpenDB(p_F.mateLibrary);
    // Runs before the inserts below, which need the finished tables.
    runScript(lib, schemaFile(p_SchemaDir, "matelib_mach"));
    for (const CostItem &c : kCostItems)
        lib.execute(QStringLiteral("INSERT INTO Mate (ID, Code, Name, Unit, Kind, Class, OCode, SLCoe, SLCoe2018, SLCoe2019) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 0)"),
                    {c.id, QString::fromUtf8(c.code), QString::fromUtf8(c.name), QString::fromUtf8(c.unit),
                     QString::fromUtf8(c.kind), kMachCostClass, c.id});
    // DefaultMachMDB must carry the name under which buildMachineDatabase creates its file, hence
    // the shared constant.
    lib.execute(QStringLiteral("INSERT INTO KeyInfo (Code, WithCode) VALUES ('DefaultMachMDB', ?), ('WorkDay', '250')"),
                {kMachineDatabaseName});
    for (const SampleResource &r : SampleResources()) {
        if (r.Kind != u"J")
            continue;
        insert(lib, QStringLiteral("INSERT INTO MS (MixMateID, MateID, Number) VALUES (?, ?, ?)"), compositionOf(r, false));
        insert(lib, QStringLiteral("INSERT INTO MS_NS (MixMateID, MateID, Number) VALUES (?, ?, ?)"), compositionOf(r, true));
    }
    // The flag says which price column goes into the file: item 8009 is written as 1 in the base
    // file and 1.05 in the market file.
    for (const auto &[file, market] : {std::pair{p_F.basePriceFile, false}, std::pair{p_F.marketPriceFile, true}}) {
        const dao::Database prices = OpenDB(p_F.priceFolder + file);
        for (const CostItem &c : kCostItems)
            if (c.market != 0)
                prices.execute(QStringLiteral("INSERT INTO Price (MateID, MateKey, DEKey, Price) VALUES (?, ?, '', ?)"),
                               {c.id, kMateKey, market ? c.market : c.base});
    }
}

// The transport machines pay the road maintenance fee and the usage tax by their tonnage.
void buildMachineDatabase(const SampleFolders &p_F, const QString &p_SchemaDir)
{
    const QString folder = p_F.dataPath + QStringLiteral("养路费车船税标准/");
    CreatePath(folder);
    const QString file = folder + kMachineDatabaseName;
    if (QFileInfo::exists(file))
        QFile::remove(file);
    dao::Database db = m_DBEngine().createDatabaseFromFiles(file, {schemaFile(p_SchemaDir, "keyinfo"), schemaFile(p_SchemaDir, "machdb")});
    for (const SampleResource &r : SampleResources()) {
        if (r.Kind != u"J" || r.Class != u"运输机械")
            continue;
        // The tonnage is read from the text after the last space of the name. Without a space
        // lastIndexOf returns -1, so the whole name is tried; when no positive number comes out,
        // 10 t is assumed.
        const double tons = Val(r.Name.mid(r.Name.lastIndexOf(QLatin1Char(' ')) + 1));
        const double t = tons > 0 ? tons : 10;
        // The same tonnage is used for both the road fee (8005) and the usage tax (8008).
        insert(db, QStringLiteral("INSERT INTO MS (MixMateID, MateID, Number) VALUES (?, ?, ?)"),
               {{r.ID, 8004, 90}, {r.ID, 8005, t}, {r.ID, 8006, 12}, {r.ID, 8007, 60}, {r.ID, 8008, t}});
    }
    db.close();
}

// The mixes' members in the mix library (the catalogue's IDs, so that the work's own composition
// of the C15 mix finds them), their standard compositions and two replacement methods.
void buildMixCompositions(const SampleFolders &p_F, const QString &p_SchemaDir)
{
    // This name repeats kMixLibraryName of samplemate.cpp, which sits in an unnamed namespace and
    // cannot be reached from here; the two must stay equal.
    const QString library = p_F.dataPath + QStringLiteral("材料库/示例配比材料库(2024).KXCJ");
    const dao::Database lib = OpenDB(library);
    runScript(lib, schemaFile(p_SchemaDir, "matelib_mach"));
    const char *const members[] = {"水泥 P.O 42.5", "中砂", "碎石 5~40", "水", "卵石 5~40"};
    QHash<QString, qint32> id;
    const QString mixFolder = p_F.dataPath + kPriceRootName + kMixMateKey + QLatin1Char('/');
    for (const char *name : members) {
        // Searched by hand because SampleResourceNamed throws for an unknown name, whereas a
        // missing member is acceptable here. If a name occurs twice, the last one wins.
        const SampleResource *found = nullptr;
        for (const SampleResource &r : SampleResources())
            if (r.Name == QString::fromUtf8(name))
                found = &r;
        if (!found)
            continue; // a member the catalogue lacks is left out of the methods
        id.insert(QString::fromUtf8(name), found->ID);
        // fillRateStandards has already run on this library, so rows added now must bring their
        // 2018 and 2019 rates themselves: 13 is stored as 16 for 2018.
        lib.execute(QStringLiteral("INSERT INTO Mate (ID, Code, Name, Unit, Kind, Class, OCode, SLCoe, SLCoe2018, SLCoe2019) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {found->ID, found->Code, found->Name, found->Unit, found->Kind, found->Class, found->ID, found->SLCoe,
                     found->SLCoe == 13 ? 16 : found->SLCoe, found->SLCoe});
        for (const auto &[file, market] : {std::pair{p_F.basePriceFile, false}, std::pair{p_F.marketPriceFile, true}})
            OpenDB(mixFolder + file)
                .execute(QStringLiteral("INSERT INTO Price (MateID, MateKey, DEKey, Price) VALUES (?, ?, '', ?)"),
                         {found->ID, kMixMateKey, market ? MarketPrice(found->Price, found->Class) : found->Price});
    }
    // value() returns 0 for a member that was not found, and the loop below takes 0 as "leave
    // out".
    const qint32 cement = id.value(QStringLiteral("水泥 P.O 42.5")), sand = id.value(QStringLiteral("中砂"));
    const qint32 gravel = id.value(QStringLiteral("碎石 5~40")), water = id.value(QStringLiteral("水"));
    const struct
    {
        // The IDs are those of kMixes in samplemate.cpp.
        qint32 mix;
        double cement, sand, gravel, water;
    } mixes[] = {{9001, 0.27, 0.53, 0.85, 0.18}, {9002, 0.31, 0.5, 0.84, 0.18}, {9003, 0.3, 1.1, 0, 0.25}};
    // MS and MS_NS receive identical amounts. An amount of 0 writes no row, so mortar 9003 has no
    // gravel; with all members found, the three mixes give 4 + 4 + 3 = 11 rows in each table.
    for (const auto &m : mixes)
        for (const char *table : {"MS", "MS_NS"})
            for (const auto &[member, number] : {std::pair{cement, m.cement}, std::pair{sand, m.sand},
                                                 std::pair{gravel, m.gravel}, std::pair{water, m.water}})
                if (member && number > 0)
                    lib.execute(QStringLiteral("INSERT INTO %1 (MixMateID, MateID, Number) VALUES (?, ?, ?)").arg(QLatin1String(table)),
                                {m.mix, member, number});
    // Binds each coefficient column of TMS to a member by its ID, kept as text; the Coe1 to Coe4
    // values below follow this order.
    insert(lib, QStringLiteral("INSERT INTO TMS_Items (\"Key\", Name, WithID) VALUES (?, ?, ?)"),
           {{"Coe1", "水泥系数", QString::number(cement)}, {"Coe2", "砂系数", QString::number(sand)},
            {"Coe3", "石子系数", QString::number(gravel)}, {"Coe4", "水系数", QString::number(water)}});
    // TID holds "old ID/new ID" for a method that swaps a member. It is empty for the strength
    // method, which swaps none, and when the catalogue lacks the pebbles.
    insert(lib, QStringLiteral("INSERT INTO TMS (Name, Coe1, Coe2, Coe3, Coe4, TID) VALUES (?, ?, ?, ?, ?, ?)"),
           {{"提高一个强度等级", 1.12, 0.96, 0.98, 1, ""},
            {"碎石换为卵石", 1, 1, 0.95, 0.96,
             id.contains(QStringLiteral("卵石 5~40"))
                 ? QStringLiteral("%1/%2").arg(gravel).arg(id.value(QStringLiteral("卵石 5~40")))
                 : QString()}});
}

// The resources the machine price dialog lists, in the data folder's "System/CalcKey.mdb".
void buildMachIndex(const SampleFolders &p_F, const QString &p_SchemaDir)
{
    const QString file = p_F.dataPath + QStringLiteral("System/CalcKey.mdb");
    CreatePath(p_F.dataPath + QStringLiteral("System/"));
    if (QFileInfo::exists(file))
        QFile::remove(file);
    dao::Database db = m_DBEngine().createDatabaseFromFiles(file, {schemaFile(p_SchemaDir, "keyinfo"),
                                                                   schemaFile(p_SchemaDir, "calckey_mach")});
    // Unlike the mix members, these four names are required: SampleResourceNamed throws
    // std::out_of_range if one is absent.
    for (const char *name : {"机械操作工", "柴油 0#", "汽油 92#", "电"})
        db.execute(QStringLiteral("INSERT INTO MachIndex (MateKey, MateID) VALUES (?, ?)"),
                   {kMateKey, SampleResourceNamed(QString::fromUtf8(name)).ID});
}

} // namespace

// Lists the two databases created here; the libraries and price files are merely extended. The
// paths repeat those in buildMachineDatabase and buildMachIndex and must change with them.
QStringList MachSampleFiles(const SampleFolders &p_F)
{
    return {p_F.dataPath + QStringLiteral("养路费车船税标准/") + kMachineDatabaseName,
            p_F.dataPath + QStringLiteral("System/CalcKey.mdb")};
}

// Meant to run once on a freshly built sample: the libraries, price files and work database are
// appended to, so a second run would insert the same rows again.
void BuildMachSample(const SampleFolders &p_F, const QString &p_SchemaDir)
{
    buildMainLibrary(p_F, p_SchemaDir);
    buildMachineDatabase(p_F, p_SchemaDir);
    buildMixCompositions(p_F, p_SchemaDir);
    buildMachIndex(p_F, p_SchemaDir);
    const dao::Database work = OpenDB(p_F.workDBFullName);
    work.execute(QStringLiteral("INSERT INTO KeyInfo (Code, WithCode) VALUES ('WorkDay', '250')"));
}

} // namespace qv::sample
