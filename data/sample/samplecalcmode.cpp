/*
 * Fills in the other costs of work 1 and the system databases their calculators read. The system
 * databases are built first and stand alone; then the work database is opened, the new fee items
 * are numbered after the existing ones, and all their dependent rows are gathered in memory and
 * inserted by one call. The IDs given to the fee items in that step link the detail list to its
 * item, while the loan and furniture rows are tied to theirs by the trait text.
 */
#include "samplecalcmode.h"

#include "dao/daoerror.h"
#include "dao/recordset.h"
#include "dao/tablerows.h"
#include "foundation/keyinfo.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace qv::sample {

namespace {

// The fee items of the other costs, in order: name, trait, the mode the demo opens them in.
struct FeeItem
{
    const char *code;
    const char *name;
    const char *trait;
};

// The position counts as well as the content: BuildCalcModeSample attaches the detail list to
// entry 1, "202", so an entry put before it would move the list to another fee. The traits
// "家具购置07", "贷款利息" and "贷款利息07" return as the Class of the stored input rows and must stay spelled
// alike.
const FeeItem kFeeItems[] = {
    {"201", "建设单位管理费", ""},                  // a formula over fee keys and rates
    {"202", "场地准备及临时设施费", ""},            // a detail list
    {"203", "办公及生活用家具购置费", "家具购置07"},
    {"204", "建设期贷款利息(分期)", "贷款利息"},
    {"205", "建设期贷款利息(按年度)", "贷款利息07"},
    {"206", "价差预备费", "预留费"},
};

QString schemaFile(const QString &p_SchemaDir, const char *p_Name)
{
    return p_SchemaDir + QLatin1Char('/') + QString::fromLatin1(p_Name) + QStringLiteral(".sql");
}

// Makes each system database from nothing, so a rebuild does not double its rows. An old file that
// cannot be deleted ends the build.
void buildSystemDatabase(const QString &p_FullName, const QStringList &p_Schema, const QList<dao::TableRows> &p_Rows)
{
    if (QFileInfo::exists(p_FullName) && !QFile::remove(p_FullName))
        throw std::runtime_error("cannot replace " + p_FullName.toStdString());
    dao::Database db = m_DBEngine().createDatabaseFromFiles(p_FullName, p_Schema);
    dao::insertRows(db, p_Rows);
    db.close();
}

void buildSystem(const SampleFolders &p_F, const QString &p_SchemaDir)
{
    const QString system = p_F.appPath + QStringLiteral("System/");
    buildSystemDatabase(system + QStringLiteral("CalcKey.mdb"), {schemaFile(p_SchemaDir, "keyinfo"), schemaFile(p_SchemaDir, "calckey")},
                        {{QStringLiteral("FYKey"),
                          {"Key", "Name"},
                          {{"RGF_SC", "人工费(市场价)"}, {"CLF_SC", "材料费(市场价)"}, {"JXF_SC", "机械费(市场价)"},
                           {"@ZJF", "直接费合计"}}}});

    // The rates and notes of the formula parameters; the fee engine's tables of the same file
    // come with their own schema file when it is there.
    QStringList paraFL{schemaFile(p_SchemaDir, "keyinfo")};
    // The file is optional, and an absent DDL file in the list would make the creation fail, hence
    // the test.
    if (QFileInfo::exists(schemaFile(p_SchemaDir, "parafl")))
        paraFL << schemaFile(p_SchemaDir, "parafl");
    paraFL << schemaFile(p_SchemaDir, "parafl_calcmode");
    // One parameter may have several rates: "{费率}" has three rows, told apart by OCode 1 to 3 and
    // by the cost range in SM. Rates are kept as text with their percent sign.
    buildSystemDatabase(system + QStringLiteral("ParaFL.mdb"), paraFL,
                        {{QStringLiteral("FL"),
                          {"Name", "FL", "SM", "OCode"},
                          {{"{费率}", "1.5%", "总概算2000万元以内", 1},
                           {"{费率}", "1.2%", "总概算2000万~5000万元", 2},
                           {"{费率}", "0.9%", "总概算5000万元以上", 3},
                           {"FL_JSGL", "2%", "建设单位管理费率", 1}}},
                         {QStringLiteral("FL_SM"), {"Name", "SM"}, {{"{系数}", "按批准的概算调整系数填写，无调整时为1。"}}}});

    // Rates per kilometre (per bridge) of two editions, region A and B.
    const char *const keys[] = {"GSGL", "YJGL", "EJGL", "QTGL", "YBDQ", "JSDQ"};
    // Both arrays run parallel to keys: index 0 is "GSGL" with 17300 in region A and 14500 in
    // region B. A new key needs a value in each array and a higher loop bound.
    const int ratesA[] = {17300, 14500, 8700, 3500, 4300, 8600};
    const int ratesB[] = {14500, 12100, 7200, 2900, 3600, 7200};
    dao::TableRows rates{QStringLiteral("Other_GZF"), {"Key", "DQ", "Class", "Value"}, {}};
    for (const char *edition : {"家具购置", "家具购置07"}) {
        // The edition without "07" gets four fifths of the listed rates, the other the full
        // figures: "GSGL" in region A is stored as "13840" and "17300". Two editions, six keys and
        // two regions give 24 rows.
        const double scale = QByteArray(edition) == "家具购置" ? 0.8 : 1.0;
        for (int k = 0; k < 6; ++k) {
            rates.rows << QVariantList{keys[k], "A", QString::fromUtf8(edition), QString::number(ratesA[k] * scale)};
            rates.rows << QVariantList{keys[k], "B", QString::fromUtf8(edition), QString::number(ratesB[k] * scale)};
        }
    }
    buildSystemDatabase(system + QStringLiteral("Other_GZF.mdb"), {schemaFile(p_SchemaDir, "keyinfo"), schemaFile(p_SchemaDir, "other_gzf")}, {rates});
}

// The next free Items.ID and OCode of the work database.
std::pair<qint32, qint32> nextItem(const dao::Database &p_Work)
{
    // Both maxima run over the whole table, all works included, and are taken separately, so the
    // new ID and OCode need not be equal. In an empty table both are Null, which reads as 0 and
    // gives 1 and 1.
    const dao::Recordset rs = p_Work.openRecordset(QStringLiteral("SELECT max(ID), max(OCode) FROM Items"));
    return {rs.value(0).toInt() + 1, rs.value(1).toInt() + 1};
}

} // namespace

// Appends to the work database without removing earlier rows, so it needs one freshly built; a
// second run on the same file would add the group again.
void BuildCalcModeSample(const SampleFolders &p_Folders, const QString &p_SchemaDir)
{
    buildSystem(p_Folders, p_SchemaDir);

    const dao::Database work = OpenDB(p_Folders.workDBFullName);
    // The table may already be there from the fee content, and then its DDL must not run a second
    // time.
    if (!work.hasTable(QStringLiteral("Items_Price"))) {
        QFile ddl(schemaFile(p_SchemaDir, "workdb_costs"));
        if (!ddl.open(QIODevice::ReadOnly))
            throw dao::DaoError(ddl.fileName(), QString(), QStringLiteral("cannot read the DDL file"));
        work.executeScript(QString::fromUtf8(ddl.readAll()));
    }
    // The group takes the free numbers themselves and each fee item the next ones: with a highest
    // ID of 40 and OCode of 50, the group gets 41 and 51, and the six items 42 to 47 and 52 to 57.
    auto [id, ocode] = nextItem(work);
    const qint32 group = id;
    dao::TableRows items{QStringLiteral("Items"),
                         {"ID", "WorkID", "ParentID", "Level", "OCode", "TableClass", "ProjectKind", "Code", "Name", "Trait"},
                         {{group, 1, 0, 1, ocode, "2", "Node", "2", kCalcModeGroup, QVariant()}}};
    qint32 feeItem[std::size(kFeeItems)];
    for (size_t i = 0; i < std::size(kFeeItems); ++i) {
        feeItem[i] = ++id;
        const QString trait = QString::fromUtf8(kFeeItems[i].trait);
        // An item without a trait stores Null rather than an empty text.
        items.rows << QVariantList{feeItem[i], 1, group, 2, ++ocode, "2", "Node", QString::fromLatin1(kFeeItems[i].code),
                                   QString::fromUtf8(kFeeItems[i].name), trait.isEmpty() ? QVariant() : QVariant(trait)};
    }

    // Part one's construction and installation cost of work 1 (1 286 450.00), as the host
    // analyses it: the divisions of the work in equal shares to the cent, the rest on the last.
    QList<qint32> divisions;
    // Reads the top-level items that were there before; the new group is not yet inserted, and the
    // ID limit excludes it in any case.
    for (dao::Recordset rs = work.openRecordset(
             QStringLiteral("SELECT ID FROM Items WHERE WorkID=1 AND Level=1 AND ID<? ORDER BY ID"), {group});
         !rs.eof(); rs.moveNext())
        divisions << rs.value(0).toInt();
    dao::TableRows costs{QStringLiteral("Items_Price"), {"ItemsID", "Key", "Price"}, {}};
    const qint64 totalCents = 128645000;
    for (int i = 0; i < divisions.size(); ++i) {
        // Counting in whole cents keeps the sum exact. Three divisions would get 428816.66,
        // 428816.66 and 428816.68, the last taking the two cents left over. With no divisions the
        // loop does not run, so nothing is divided by zero.
        const qint64 share = totalCents / divisions.size();
        const qint64 cents = i + 1 < divisions.size() ? share : totalCents - share * (divisions.size() - 1);
        // The key is "JAF" of SavePriceIndex below, set between dollar signs.
        costs.rows << QVariantList{divisions[i], "$JAF$", double(cents) / 100};
    }

    const dao::TableRows keys{QStringLiteral("SavePriceIndex"),
                              {"Code", "Key", "Name"},
                              {{1, "JAF", "建筑安装工程费"}, {2, "SBF", "设备购置费"}, {3, "DLF", "定额直接费"}}};
    const qint32 detailItem = feeItem[1];
    // HJ is stored ready-made and must fit the other columns: (Number × DJ + YZF) raised by CBF
    // percent. The second row gives (0.8 × 42000 + 1500) × 1.02 = 35802. The "Sum" row adds the
    // two rows above it, 102000 + 35802 = 137802; the fourth row comes after it and is not
    // included.
    const dao::TableRows detail{
        QStringLiteral("CalcMode"),
        {"WorkID", "NodeID", "OCode", "Name", "Unit", "Number", "DJ", "YZF", "CBF", "HJ", "SM", "Tag"},
        {{1, detailItem, 1, "临时道路", "km", 1.2, 85000.0, 0.0, 0.0, 102000.0, "施工便道", ""},
         {1, detailItem, 2, "临时用电线路", "km", 0.8, 42000.0, 1500.0, 2.0, 35802.0, "", ""},
         {1, detailItem, 3, "    小计", "", 0.0, 0.0, 1500.0, 0.0, 137802.0, "", "Sum"},
         {1, detailItem, 4, "场地平整", "m²", 3600.0, 4.5, 0.0, 0.0, 16200.0, "", ""}}};
    // SumPrice is stored ready-made too. The first loan is 500000 × 4.9% × 2 years = 49000. In the
    // yearly form, new money counts half: 600000 / 2 × 4.9% = 14700, then (600000 + 14700 + 400000
    // / 2) × 4.9% = 39920.3, kept as 39920.
    const dao::TableRows loans{QStringLiteral("LoanRate"),
                               {"WorkID", "Class", "OCode", "Name", "Price", "Rate", "Year", "RateTag", "SumPrice", "SM"},
                               {{1, "贷款利息", 1, "第一期贷款", 500000.0, 4.9, 2.0, "是", 49000.0, ""},
                                {1, "贷款利息", 2, "第二期贷款", 300000.0, 4.9, 1.0, "否", 0.0, "当年不计息"},
                                {1, "贷款利息07", 1, QVariant(), 600000.0, 4.9, QVariant(), QVariant(), 14700.0, ""},
                                {1, "贷款利息07", 2, QVariant(), 400000.0, 4.9, QVariant(), QVariant(), 39920.0, ""}}};
    const dao::TableRows furniture{QStringLiteral("Other_GZF"),
                                   {"WorkID", "Class", "Price", "Number", "Tag"},
                                   {{1, "家具购置07", "14500", "2.35", "1"}}};
    const dao::TableRows reserve{QStringLiteral("Other_YBF"), {"WorkID", "Interest", "Year"}, {{1, "3", "2"}}};
    // All tables go in together at the end, once every ID they refer to is settled.
    dao::insertRows(work, {items, costs, keys, detail, loans, furniture, reserve});
}

} // namespace qv::sample
