/*
 * Writes the fee-related files a user can choose from, namely a highway rate standard, standard
 * fee files, rate templates with their index and a link list, and then adds matching rows to
 * existing databases. Most content goes from tables in the code through buildDatabase, which
 * replaces the target file. Template data files take a longer path, through a temporary work
 * database and the fee module's own copy functions. The configuration and work databases are
 * opened, not built, so they must exist beforehand, and work 1 needs its price-file rows if the
 * added work is to have any.
 */
#include "samplefeefiles.h"

#include "dao/recordset.h"
#include "dao/tablerows.h"
#include "dbutils.h"
#include "foundation/keyinfo.h"
#include "foundation/paths.h"
#include "file/wholefile.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace qv::sample {

namespace {

// This and the next folder are appended to the data path and have file names appended to them, so
// the closing slash is needed.
const QString kFeeFolder = QStringLiteral("费用文件/");
const QString kTemplateFolder = QStringLiteral("费率模板/");
// The same text as kSampleRateStandard in samplefee.h, and written out once more in the template
// list below. A new name has to reach all three, or fee files and templates point to a standard
// under the old name.
const QString kGeneralStandard = QStringLiteral("其他费率标准.KXFL");

QString schemaFile(const QString &p_SchemaDir, const char *p_Name)
{
    return p_SchemaDir + QLatin1Char('/') + QLatin1String(p_Name) + QStringLiteral(".sql");
}

// Serves both to clear the way for a new file and to drop the scratch database after use. A
// missing file is accepted; one that cannot be deleted throws.
void removeOld(const QString &p_FullName)
{
    if (QFileInfo::exists(p_FullName) && !QFile::remove(p_FullName))
        throw std::runtime_error("cannot replace " + p_FullName.toStdString());
}

// Starts from an empty database each time, so repeated builds do not pile up rows. The DDL files
// have to create the tables that p_Rows names. The database is closed on return, which lets
// buildTemplates open the result again by name.
void buildDatabase(const QString &p_FullName, const QStringList &p_Schema, const QList<dao::TableRows> &p_Rows)
{
    // The fee files lie in nested folders such as "建筑工程/一般计税法/", so the folder is made before the
    // file.
    CreatePath(GetFilePath(p_FullName));
    removeOld(p_FullName);
    dao::Database db = m_DBEngine().createDatabaseFromFiles(p_FullName, p_Schema);
    dao::insertRows(db, p_Rows);
    db.close();
}

// The particular rates of highway works: the weights of the composite transport distance, the
// deduction switch of the management fee, and the region divisions of the distance rate.
void buildRateStandard(const QString &p_System, const QString &p_SchemaDir)
{
    // Used as Key in FY_FL and as Class in PatCoe; the weights belong to the rate through this
    // equal text.
    const QVariant zfsbt = QStringLiteral("FL_ZFSBT_GL");
    // The two detail tables refer to a rate differently: PatCoe by its key, FL_List by its ID. The
    // three regions carry FLID 2 and so belong to FL_GDZY_GL; renumbering FY_FL means changing
    // them too. The region names appear again as GDZY_List values in the templates.
    buildDatabase(p_System + kHighwayRateStandard, {schemaFile(p_SchemaDir, "keyinfo"), schemaFile(p_SchemaDir, "ratestandard")},
                  {{QStringLiteral("KeyInfo"), {"Code", "WithCode"}, {{"Name", "示例地区公路工程费率标准(2024)"}}},
                   {QStringLiteral("FY_FL"), {"ID", "Key"}, {{1, zfsbt}, {2, "FL_GDZY_GL"}, {3, "FL_GLF_GL"}}},
                   {QStringLiteral("PatCoe"), {"Class", "Key", "Coe"},
                    {{zfsbt, "ZFSBT_LS", 1.167}, {zfsbt, "ZFSBT_RL", 0.167}, {zfsbt, "ZFSBT_SC", 0.5},
                     {zfsbt, "ZFSBT_Water", 0.333}, {"FL_GLF_GL", "GLF", 0}}},
                   {QStringLiteral("FL_List"), {"FLID", "OCode", "ListText"},
                    {{2, 1, "平原微丘区"}, {2, 2, "山岭重丘区"}, {2, 3, "沙漠地区"}}}});
}

// One standard fee file: its rows (level, key, name, rate, formula), its rate standard, its
// description.
struct FeeFileRow
{
    short level;
    // Formulas in the same file refer to this key in square brackets.
    const char *key;
    const char *name;
    // Empty, a percentage, or a key that must exist in the rate standard the file is bound to.
    const char *rate;
    const char *wffs;
};

// Binds the rows to their rate standard by storing the standard's file name, without a folder,
// under "FileName" in KeyInfo. The description goes into the table SM as a single row.
void buildFeeFile(const QString &p_File, const QString &p_SchemaDir, const QString &p_Standard, const QString &p_SM,
                  const QList<FeeFileRow> &p_Rows)
{
    dao::TableRows fy{QStringLiteral("FY"), {"Code", "Level", "Key", "Name", "FL", "Wffs"}, {}};
    // List order alone decides Code: the second row of a list, with key "B", becomes Code 2 and
    // Level 1. The struct starts with the level but the table with Code, so the values below
    // follow the column list, not the struct.
    short code = 0;
    for (const FeeFileRow &r : p_Rows)
        fy.rows << QVariantList{++code, r.level, QString::fromUtf8(r.key), QString::fromUtf8(r.name), QString::fromUtf8(r.rate),
                                QString::fromUtf8(r.wffs)};
    buildDatabase(p_File, {schemaFile(p_SchemaDir, "feefile")},
                  {fy, {QStringLiteral("KeyInfo"), {"Key", "Value"}, {{"FileName", p_Standard}}},
                   {QStringLiteral("SM"), {"SM"}, {{p_SM}}}});
}

void buildFeeFiles(const QString &p_Data, const QString &p_SchemaDir)
{
    const QString root = p_Data + kFeeFolder;
    const QList<FeeFileRow> building{
        {1, "A", "分部分项工程费", "", "<RGF>+<CLF>+<JXF>"}, {1, "B", "措施项目费", "FL_CSF", "<RGF>+<JXF>"},
        {1, "C", "企业管理费", "FL_GLF", "<RGF>+<JXF>"},   {1, "D", "利润", "FL_LR", "<RGF>+<JXF>"},
        {1, "E", "规费", "FL_GF", "<RGF>"},                {1, "F", "税前工程造价", "", "[A]+...+[E]"},
        {1, "G", "增值税", "9%", "[F]"},                   {1, "H", "工程造价", "", "[F]+[G]"}};
    QList<FeeFileRow> simple = building;
    // Index 6 is the seventh row, the tax. The key "G" is kept so that the total's formula [F]+[G]
    // still holds. A row added before it in building would shift the index, and this line would
    // then overwrite the wrong row.
    simple[6] = {1, "G", "增值税(简易计税)", "3%", "[F]"};
    buildFeeFile(root + QStringLiteral("建筑工程/一般计税法/房屋建筑工程.KXFY"), p_SchemaDir, kGeneralStandard,
                 QStringLiteral("适用范围：一般计税法计价的房屋建筑与装饰工程。\n"
                                "费率按工程类别取定；建筑面积<10000㎡且檐高<30m的工程可按三类工程取费。"),
                 building);
    buildFeeFile(root + QStringLiteral("建筑工程/简易计税法/房屋建筑工程(简易计税).KXFY"), p_SchemaDir, kGeneralStandard,
                 QStringLiteral("适用范围：简易计税法计价的房屋建筑与装饰工程，增值税征收率3%。"), simple);
    // Unlike the building list, the first row also takes in main material and equipment, and there
    // is no FL_GF row, so the tax has the key "E" and the total "F".
    buildFeeFile(root + QStringLiteral("安装工程/通用安装工程.KXFY"), p_SchemaDir, kGeneralStandard,
                 QStringLiteral("适用范围：通用安装工程，措施费、管理费和利润以人工费与机械费之和为基数。"),
                 {{1, "A", "分部分项工程费", "", "<RGF>+<CLF>+<JXF>+$ZCF$+$SBF$"}, {1, "B", "措施项目费", "FL_CSF", "<RGF>+<JXF>"},
                  {1, "C", "企业管理费", "FL_GLF", "<RGF>+<JXF>"}, {1, "D", "利润", "FL_LR", "<RGF>+<JXF>"},
                  {1, "E", "增值税", "9%", "[A]+[B]+[C]+[D]"}, {1, "F", "工程造价", "", "[A]+...+[E]"}});
    // Its rate keys are the three that buildRateStandard defines, which is why this file is bound
    // to the highway standard and not the general one.
    buildFeeFile(root + QStringLiteral("公路工程/公路工程建筑安装工程费.KXFY"), p_SchemaDir, kHighwayRateStandard,
                 QStringLiteral("适用范围：公路工程。主副食运费补贴按综合里程、工地转移费按转移距离与区域划分、"
                                "管理费按地区类别计算，请在“费率设置”中填写。"),
                 {{1, "A", "直接费", "", "<RGF>+<CLF>+<JXF>"}, {1, "B", "主副食运费补贴", "FL_ZFSBT_GL", "<RGF>"},
                  {1, "C", "工地转移费", "FL_GDZY_GL", "<RGF>+<JXF>"}, {1, "D", "企业管理费", "FL_GLF_GL", "[A]"},
                  {1, "E", "建筑安装工程费", "", "[A]+...+[D]"}});
}

// The rate templates of the quota library: an index and its rate data files, written as the fee
// table writes one (its work's rates copied into a new file, then "WithFLFile").
void buildTemplates(const SampleFolders &p_F, const QString &p_SchemaDir)
{
    const QString folder = p_F.dataPath + kTemplateFolder;
    // ParentID makes the tree: 2 and 3 lie under group 1, and 5 under group 4. Groups have an
    // empty file name. The names of the others must equal the file names in the template list
    // below, or the index points to files that are not built.
    buildDatabase(folder + kRateTemplateIndex, {schemaFile(p_SchemaDir, "keyinfo"), schemaFile(p_SchemaDir, "index")},
                  {{QStringLiteral("Index"), {"ID", "ParentID", "OCode", "Name", "WithFileName"},
                    {{1, 0, 1, "公路工程", ""},
                     {2, 1, 2, "平原微丘区(一类地区)", "公路工程_平原微丘区.SFL"},
                     {3, 1, 3, "山岭重丘区(二类地区)", "公路工程_山岭重丘区.SFL"},
                     {4, 0, 4, "房屋建筑工程", ""},
                     {5, 4, 5, "二类工程", "房屋建筑_二类工程.SFL"}}}});

    struct Template
    {
        const char *file;
        const char *standard;
        // A null Coe marks an entry that has a value but no coefficient, such as the chosen
        // region.
        QList<QVariantList> patCoe; // Key, Coe, Value
        QList<QVariantList> marks;  // QFClass, MarkKey, Value
    };
    const Template templates[] = {
        {"公路工程_平原微丘区.SFL", "公路工程费率标准(2024).KXFL",
         {{"ZFSBT_LS", "1.167", "8"}, {"ZFSBT_RL", "0.167", "8"}, {"ZFSBT_SC", "0.5", "3"}, {"ZFSBT_Water", "0.333", "1"},
          {"ZFSBT_Result", QVariant(), "11.31"}, {"GDZY_Result", QVariant(), "50"}, {"GDZY_List", QVariant(), "平原微丘区"},
          {"GLF", "0", "一类地区"}},
         {}},
        {"公路工程_山岭重丘区.SFL", "公路工程费率标准(2024).KXFL",
         {{"GDZY_Result", QVariant(), "120"}, {"GDZY_List", QVariant(), "山岭重丘区"}, {"GLF", "1", "二类地区"}},
         {}},
        {"房屋建筑_二类工程.SFL", "其他费率标准.KXFL", {}, {{"建筑工程", "工程类别", "二类"}}},
    };
    // One scratch file serves the templates in turn. If a build stops halfway it stays in the
    // folder, and the next build replaces it through buildDatabase.
    const QString scratch = folder + QStringLiteral("~模板工作.mdb");
    for (const Template &t : templates) {
        // A work of one template's rates, from which the rate data file is written.
        dao::TableRows patCoe{QStringLiteral("PatCoe"), {"WorkID", "Key", "Coe", "Value"}, {}};
        // Puts the work ID 1 in front, so {"GLF", "0", "一类地区"} becomes {1, "GLF", "0", "一类地区"}.
        // The same 1 is passed to CopyTableData below; the two must agree for the rows to be
        // found.
        for (const QVariantList &row : t.patCoe)
            patCoe.rows << QVariantList{1} + row;
        dao::TableRows marks{QStringLiteral("FY_Mark"), {"WorkID", "QFClass", "MarkKey", "Value"}, {}};
        for (const QVariantList &row : t.marks)
            marks.rows << QVariantList{1} + row;
        // A template without coefficients or marks passes an empty row list for that table. FY_FL
        // gets no rows here in any case.
        buildDatabase(scratch, {schemaFile(p_SchemaDir, "keyinfo"), schemaFile(p_SchemaDir, "workdb_fee")}, {patCoe, marks});

        const QString file = folder + QString::fromUtf8(t.file);
        removeOld(file);
        {
            // The inner block ends the life of both database objects before the scratch file is
            // deleted, since Windows refuses to delete a file that is still open.
            const dao::Database work = OpenDB(scratch);
            fee::CreateMDB(file);
            for (const char *table : {"FY_FL", "FY_Mark", "PatCoe"})
                fee::CopyTableData(work, QString::fromUtf8(table), QString::fromUtf8(table), 1, file);
            // Opened after the copying, which takes the target by file name and not as an open
            // database.
            const dao::Database data = OpenDB(file);
            // The new file needs the KeyInfo table before the next line can store the name of the
            // rate standard in it.
            fee::CopyTableDef(work, data, QStringLiteral("KeyInfo"), QStringLiteral("KeyInfo"));
            fee::SetKeyInfo(data, QStringLiteral("WithFLFile"), QString::fromUtf8(t.standard));
        }
        removeOld(scratch);
    }
}

// The switches the fee table reads for the templates and the standard fee items.
void addSwitches(const SampleFolders &p_F)
{
    // This database lies under the application folder, while the files built above go to the data
    // folder.
    const dao::Database config = OpenDB(p_F.appPath + QStringLiteral("System/Config.mdb"));
    // Both codes end in a key, the quota library's for the template index and the edit kind for
    // the fee items, so the settings hold for that library or kind. The second value joins three
    // items with vertical bars, each a name, a comma and a formula.
    dao::insertRows(config, {{QStringLiteral("KeyInfo"), {"Code", "WithCode"},
                              {{"FLModelIndex_" + kDEKey, kRateTemplateIndex},
                               {"StandarFYItems_" + kEditKind,
                                "安全文明施工费,(<RGF>+<JXF>)*0.12|工程排污费,[G]*0.001|农民工工伤保险费,[G]*0.0012"}}}});
}

// A change-order work of the project, listed among the standard fee items as "<[" its ID "]>".
void addChangeWork(const SampleFolders &p_F)
{
    const dao::Database work = OpenDB(p_F.workDBFullName);
    // Takes the next free ID: with works 1 to 3 the new one is 4. Each call therefore adds a
    // further work, and a fixed result needs a freshly built work database.
    const int id = work.openRecordset(QStringLiteral("SELECT max(ID) FROM WorkStruct")).value(0).toInt() + 1;
    // It prices its resources with the price files of work 1.
    dao::TableRows deIndex{QStringLiteral("DEIndex"), {"WorkID", "DEKey", "WithPriceCount", "WithPriceTitle", "WithPriceName", "WithPriceKey"}, {}};
    // Copies the price-file columns and replaces the work ID. If work 1 has no rows here, the new
    // work gets none either.
    for (dao::Recordset rs = work.openRecordset(QStringLiteral(
             "SELECT DEKey, WithPriceCount, WithPriceTitle, WithPriceName, WithPriceKey FROM DEIndex WHERE WorkID=1"));
         !rs.eof(); rs.moveNext())
        deIndex.rows << QVariantList{id, rs.value(0), rs.value(1), rs.value(2), rs.value(3), rs.value(4)};
    // The per-work settings carry the ID at the end of their code, so work 4 gets "计税方式4", the
    // form in which samplefee.cpp looks the tax method up.
    const QString n = QString::number(id);
    // The ID doubles as OCode. No fee list, mark or cost component is added for this work here.
    dao::insertRows(work, {{QStringLiteral("WorkStruct"), {"ID", "Kind", "Name", "OCode", "WithDEKey", "DefaultQFClass"},
                            {{id, "变更", kChangeWorkName, id, kDEKey, "建筑工程"}}},
                           {QStringLiteral("KeyInfo"), {"Code", "WithCode"},
                            {{"计税方式" + n, "一般增值税"}, {"税率标准" + n, "2019"}, {"除税位数" + n, "2"}, {"计税位数" + n, "2"}}},
                           deIndex});
}

// The link list of the server's fee files: the sample's own files and two it does not have yet.
void writeLinkList(const SampleFolders &p_F)
{
    const QString staging = p_F.appPath + QStringLiteral("Temp/升级/费用/");
    CreatePath(staging);
    // A raw string, so the backslashes in the paths stand for themselves. A closing parenthesis
    // directly followed by a quotation mark would end it early; in "(2024).KXFL" the extension
    // lies between them. Level 0 rows are headings with empty paths, and the Level 1 rows after
    // them are their entries.
    const QByteArray list = R"(<?xml version="1.0" encoding="UTF-8"?>
<Update>
  <Row Name="费用文件" From="" To="" Level="0"/>
  <Row Name="建筑工程\房屋建筑工程.KXFY" From="...\费用文件\建筑工程\房屋建筑工程.rar" To="...造价资料\费用文件\建筑工程\一般计税法\房屋建筑工程.KXFY" Level="1"/>
  <Row Name="安装工程\通用安装工程.KXFY" From="...\费用文件\安装工程\通用安装工程.rar" To="...造价资料\费用文件\安装工程\通用安装工程.KXFY" Level="1"/>
  <Row Name="市政工程\市政道路工程.KXFY" From="...\费用文件\市政工程\市政道路工程.rar" To="...造价资料\费用文件\市政工程\市政道路工程.KXFY" Level="1"/>
  <Row Name="费率标准" From="" To="" Level="0"/>
  <Row Name="市政工程费率标准(2024).KXFL" From="...\费率标准\市政工程费率标准(2024).KXFL" To="...造价资料\System\市政工程费率标准(2024).KXFL" Level="1"/>
</Update>
)";
    file::replaceFileWhole(staging + kFeeLinkListName, list, staging);
}

} // namespace

void BuildSampleFeeFiles(const SampleFolders &p_Folders, const QString &p_SchemaDir)
{
    buildRateStandard(p_Folders.dataPath + QStringLiteral("System/"), p_SchemaDir);
    buildFeeFiles(p_Folders.dataPath, p_SchemaDir);
    buildTemplates(p_Folders, p_SchemaDir);
    // This step and addChangeWork insert into databases that exist already, whereas the three
    // calls above replace the files they write.
    addSwitches(p_Folders);
    writeLinkList(p_Folders);
    addChangeWork(p_Folders);
}

} // namespace qv::sample
