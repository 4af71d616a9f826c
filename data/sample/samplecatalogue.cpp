/*
 * Adds the catalogue content to a sample whose libraries, indexes and price files already exist:
 * class trees, quotas, quota prices, conversion rules, a bill-item book and a second quota
 * library. The content lies in constant tables, which small converters turn into database rows.
 * Some steps append to files made by BuildSample, others replace whole files of their own. The
 * tables refer to each other by plain quota IDs, which nothing here checks, so a changed ID must
 * be followed through links, rules, errata and prices.
 */
#include "samplecatalogue.h"

#include "sampleresources.h"
#include "sampleupdate.h"

#include "dao/tablerows.h"
#include "foundation/keyinfo.h"
#include "foundation/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <stdexcept>

namespace qv::sample {

namespace {

const QString kBookName = QStringLiteral("示例地区房屋建筑与装饰工程工程量清单(2024).KXQD");

// One quota: code, chapter and number (the sort keys), class, name, unit, work content, notes.
struct Quota
{
    // The ID is what the other tables of this file refer to; chapter and number repeat the digits
    // of the code as integers.
    qint32 id;
    const char *code;
    int chapter, number;
    const char *cls, *name, *unit, *workInfo, *notes;
};

// Chapter and number must agree with the code, since they carry the order: as text "A1-10" sorts
// before "A1-2", while the numbers 10 and 2 put it after. IDs 4 and 12 are also named in the
// errata rows of addQuotas.
const Quota kQuotas[] = {
    {1, "A1-1", 1, 1, "A101", "人工平整场地", "100m²", "厚度±30cm以内的挖、填、运、找平。", ""},
    {2, "A1-2", 1, 2, "A101", "机械平整场地", "1000m²", "厚度±30cm以内的挖、填、找平。", ""},
    {3, "A1-10", 1, 10, "A101", "人工挖一般土方 三类土", "100m³", "挖土、装土、修理底边。", "挖土深度超过1.5m时，另计人工超挖费。"},
    {4, "A1-18", 1, 18, "A102", "挖掘机挖一般土方 三类土", "1000m³", "挖土、装土，清理机下余土。",
     "机械挖土方中，人工辅助开挖部分按相应人工挖土方定额乘以系数1.5。"},
    {5, "A1-38", 1, 38, "A102", "自卸汽车运土方 运距1km以内", "1000m³", "运土、卸土、场内道路洒水。", ""},
    {6, "A1-82", 1, 82, "A103", "回填土 夯填", "100m³", "取土、分层夯实、场内运输。", ""},
    {7, "A4-1", 4, 1, "A401", "砖基础", "10m³", "调运砂浆、铺砂浆、运砖、砌砖。", "基础与墙身使用同一种材料时，以设计室内地面为界。"},
    {8, "A4-10", 4, 10, "A402", "混水砖墙 1砖", "10m³", "调运砂浆、砌砖、安放木砖。", ""},
    {9, "A4-30", 4, 30, "A403", "蒸压加气混凝土砌块墙 墙厚200mm", "10m³", "调运砂浆、运砌块、砌砌块。", "墙厚不同时砌块用量按设计调整。"},
    {10, "A5-12", 5, 12, "A501", "现浇矩形柱 商品混凝土", "10m³", "浇筑、振捣、养护。", ""},
    {11, "A5-33", 5, 33, "A502", "现浇有梁板 商品混凝土", "10m³", "浇筑、振捣、养护。", ""},
    {12, "A5-88", 5, 88, "A503", "现浇构件带肋钢筋 HRB400 Φ12", "t", "钢筋制作、绑扎、安装。", "钢筋搭接长度按设计规定计算。"},
    {13, "A5-91", 5, 91, "A503", "现浇构件带肋钢筋 HRB400 Φ25", "t", "钢筋制作、焊接、绑扎、安装。", ""},
    {14, "A9-34", 9, 34, "A901", "SBS改性沥青防水卷材 热熔法 一层", "100m²", "清理基层、刷基层处理剂、热熔铺贴。", ""},
};

// The class tree: ID, parent, name, class code (a quota's class begins with it).
struct ClassNode
{
    qint32 id, parent;
    const char *name, *cls;
};

// The code grows with the depth: quota "A1-18" has class "A102", which lies under "A1" and that
// under "A". Selecting by the beginning of the class thus finds the quotas of a whole branch.
const ClassNode kQuotaClasses[] = {
    {1, 0, "房屋建筑与装饰工程", "A"},     {2, 1, "土石方工程", "A1"},       {3, 2, "平整场地及人工土方", "A101"},
    {4, 2, "机械土石方", "A102"},          {5, 2, "回填", "A103"},           {6, 1, "砌筑工程", "A4"},
    {7, 1, "混凝土及钢筋混凝土工程", "A5"}, {8, 1, "屋面及防水工程", "A9"},
};

// Bill items: code, class, name, unit, features, work content, rule.
struct BillItem
{
    qint32 id;
    const char *code, *cls, *name, *unit, *feature, *content, *ruler;
};

// Features and work content hold several numbered lines in one text, separated by line breaks.
// Item 3 leaves both empty, which gives readers of the book a case without them.
const BillItem kBillItems[] = {
    {1, "010101001", "0101", "平整场地", "m²", "1. 土壤类别\n2. 弃土运距\n3. 取土运距", "1. 土方挖填\n2. 场地找平\n3. 运输",
     "按设计图示尺寸以建筑物首层建筑面积计算。"},
    {2, "010101002", "0101", "挖一般土方", "m³", "1. 土壤类别\n2. 挖土深度\n3. 弃土运距", "1. 排地表水\n2. 土方开挖\n3. 运输",
     "按设计图示尺寸以体积计算。"},
    {3, "010103001", "0101", "回填方", "m³", "", "", "按设计图示尺寸以体积计算。"},
    {4, "010401001", "0104", "砖基础", "m³", "1. 砖品种、规格、强度等级\n2. 基础类型\n3. 砂浆强度等级",
     "1. 砂浆制作、运输\n2. 砌砖\n3. 防潮层铺设", "按设计图示尺寸以体积计算。"},
    {5, "010402001", "0104", "砌块墙", "m³", "1. 砌块品种、规格、强度等级\n2. 墙体类型\n3. 砂浆强度等级",
     "1. 砂浆制作、运输\n2. 砌砖、砌块\n3. 勾缝", "按设计图示尺寸以体积计算。"},
    {6, "010502001", "0105", "矩形柱", "m³", "1. 混凝土种类\n2. 混凝土强度等级", "1. 模板及支架制作、安装\n2. 混凝土浇筑、振捣、养护",
     "按设计图示尺寸以体积计算。"},
    {7, "010505001", "0105", "有梁板", "m³", "1. 混凝土种类\n2. 混凝土强度等级", "混凝土浇筑、振捣、养护", "按设计图示尺寸以体积计算。"},
    {8, "010515001", "0105", "现浇构件钢筋", "t", "钢筋种类、规格", "1. 钢筋制作、运输\n2. 钢筋安装\n3. 焊接",
     "按设计图示钢筋长度乘单位理论质量计算。"},
    {9, "010902001", "0109", "屋面卷材防水", "m²", "1. 卷材品种、规格、厚度\n2. 防水层数", "1. 基层处理\n2. 刷底油\n3. 铺油毡卷材、接缝",
     "按设计图示尺寸以面积计算。"},
};

// The same scheme as for the quotas, with digit codes: bill items of class "0104" belong to node 3
// and, through the beginning "01", to the root.
const ClassNode kBookClasses[] = {
    {1, 0, "房屋建筑与装饰工程", "01"}, {2, 1, "土石方工程", "0101"},           {3, 1, "砌筑工程", "0104"},
    {4, 1, "混凝土及钢筋混凝土工程", "0105"}, {5, 1, "屋面及防水工程", "0109"},
};

// Linked quotas of the bill items: bill item, order, level, own name, kind, quota ID.
struct Link
{
    // A row with quota 0 and an empty kind is a heading; a row of kind "DE" names a quota by its
    // ID in the first library.
    qint32 item;
    int code, level;
    const char *name, *kind;
    qint32 quota;
};

// Order and level together form a small tree for each bill item. Item 2 has the heading "人工挖土"
// with quota 3 below it, then the heading "机械挖运" with quotas 4 and 5. Items such as 3 need no
// heading and hold their quota at level 0. A name on a quota row, as for quota 5, is the link's
// own.
const Link kLinks[] = {
    {1, 1, 0, "平整场地", "", 0},      {1, 2, 1, "", "DE", 1},          {1, 3, 1, "", "DE", 2},
    {2, 1, 0, "人工挖土", "", 0},      {2, 2, 1, "", "DE", 3},          {2, 3, 0, "机械挖运", "", 0},
    {2, 4, 1, "", "DE", 4},            {2, 5, 1, "自卸汽车运土方", "DE", 5},
    {3, 1, 0, "", "DE", 6},
    {4, 1, 0, "", "DE", 7},            {5, 1, 0, "", "DE", 9},          {5, 2, 0, "", "DE", 8},
    {6, 1, 0, "", "DE", 10},           {7, 1, 0, "", "DE", 11},
    {8, 1, 0, "Φ10以内", "", 0},       {8, 2, 1, "", "DE", 12},         {8, 3, 0, "Φ10以上", "", 0},
    {8, 4, 1, "", "DE", 13},           {9, 1, 0, "", "DE", 14},
};

// Conversion rules: library ("系统" or "用户"), quota, order, kind, name, note.
struct Rule
{
    const char *library;
    qint32 quota;
    int code, kind;
    const char *name, *note;
};

// In names with "<PN>", the words for the user stand before the mark and the change itself behind
// it: "R*1.1" goes with labour times 1.1, "*0.84" with the whole quota times 0.84. The row of kind
// 1 has no such part. Order numbers start again at 1 for each quota within a library.
const Rule kRules[] = {
    {"系统", 3, 1, 0, "挖土深度超过1.5m 人工乘以1.1<PN>R*1.1", "挖土深度超过1.5m时，人工费乘以系数1.1。"},
    {"系统", 3, 2, 0, "湿土 人工乘以1.18<PN>R*1.18", "挖湿土时，人工乘以系数1.18。"},
    {"系统", 4, 1, 0, "挖二类土 定额乘以0.84<PN>*0.84", "挖二类土时，定额乘以系数0.84。"},
    {"系统", 4, 2, 1, "机械台班换算", "机械型号不同时按实调整。"},
    {"系统", 4, 3, 0, "挖四类土 定额乘以1.14<PN>*1.14", "挖四类土时，定额乘以系数1.14。"},
    {"系统", 5, 1, 0, "运距每增加1km<PN>+A1-39", "运距超过1km时，每增加1km按A1-39计算。"},
    {"系统", 9, 1, 0, "砌块墙厚100mm 人工乘以1.1<PN>R*1.1", "墙厚100mm时，人工乘以系数1.1。"},
    {"系统", 10, 1, 0, "混凝土强度等级换算<PN>C30", "设计混凝土强度等级与定额不同时换算。"},
    {"用户", 9, 1, 0, "弧形墙 人工乘以1.2<PN>R*1.2", "本单位经验：弧形墙人工乘以系数1.2。"},
};

// The second quota library, for installation works; its quota IDs follow the first library's.
const QString kSecondQuotaName = QStringLiteral("示例地区通用安装工程消耗量定额(2024).KXDE");
// Has to differ from kDEKey, as the key is what tells apart rows that name quotas of different
// libraries.
const QString kSecondDEKey = QStringLiteral("QV2024AZ");
// Listed in the quota index but not installed: the update server has it.
const QString kUninstalledQuotaName = QStringLiteral("示例地区市政工程消耗量定额(2024).KXDE");

// IDs start at 101 so that they do not meet those of the first library. The quota price rows carry
// an ID and no library key, so an ID used in both libraries would be ambiguous there.
const Quota kSecondQuotas[] = {
    {101, "C4-266", 4, 266, "C401", "成套配电箱安装 悬挂嵌入式 半周长1.0m以内", "台", "开箱、检查、安装、接线、接地。", ""},
    {102, "C4-267", 4, 267, "C401", "成套配电箱安装 悬挂嵌入式 半周长1.5m以内", "台", "开箱、检查、安装、接线、接地。", ""},
    {103, "C4-1138", 4, 1138, "C412", "砖、混凝土结构暗配 刚性阻燃管 公称直径20mm以内", "100m", "测位、划线、刨沟、敷设、固定。",
     "管路超过规定长度时，按设计加装接线盒。"},
    {104, "C4-1368", 4, 1368, "C412", "管内穿照明线 铜芯 导线截面2.5mm²以内 单线", "100m", "穿引线、扫管、穿线、编号、接焊包头。", ""},
    {105, "C4-1369", 4, 1369, "C412", "管内穿照明线 铜芯 导线截面4mm²以内 单线", "100m", "穿引线、扫管、穿线、编号、接焊包头。", ""},
    {106, "C10-181", 10, 181, "C1001", "室内给水塑料管 热熔连接 公称外径25mm以内", "10m", "切管、热熔连接、管道及管件安装、水压试验。", ""},
    {107, "C10-183", 10, 183, "C1001", "室内给水塑料管 热熔连接 公称外径40mm以内", "10m", "切管、热熔连接、管道及管件安装、水压试验。", ""},
    {108, "C10-331", 10, 331, "C1001", "室内排水塑料管 粘接 公称外径110mm以内", "10m", "切管、调制、粘接、管道及管件安装、灌水试验。",
     "排水管道包括检查口、伸缩节安装。"},
};

// Quota "C10-331" has class "C1001", found under "C10" and the root "C". The prefixes "C4" and
// "C10" differ from their second character on, so neither branch takes in the other.
const ClassNode kSecondQuotaClasses[] = {
    {1, 0, "通用安装工程", "C"},       {2, 1, "电气设备安装工程", "C4"}, {3, 2, "控制设备及低压电器", "C401"},
    {4, 2, "配管配线", "C412"},        {5, 1, "给排水、采暖、燃气工程", "C10"}, {6, 5, "给排水管道", "C1001"},
};

// Quota prices of the market price file, by quota ID.
const std::pair<qint32, double> kQuotaPrices[] = {
    {1, 412.50},   {2, 1268.40},  {3, 4385.10},  {4, 5210.80},  {5, 9876.30},  {6, 2710.25}, {7, 4620.90},
    {8, 5130.60},  {9, 5088.45},  {10, 6210.30}, {11, 5987.70}, {12, 5402.15}, {13, 5012.80}, {14, 4380.50},
    {101, 285.60}, {102, 352.40}, {103, 1320.75}, {104, 218.30}, {105, 246.90}, {106, 205.40}, {107, 268.10},
    {108, 412.35},
};

QString schema(const QString &p_Dir, const char *p_Name)
{
    return p_Dir + QLatin1Char('/') + QString::fromLatin1(p_Name) + QStringLiteral(".sql");
}

// Used for the files this part owns entirely. The material library, the first quota library and
// the market price file must not go through it, as that would drop the rows written before.
void replaceDatabase(const QString &p_FullName, const QStringList &p_Schema, const QList<dao::TableRows> &p_Rows)
{
    if (QFileInfo::exists(p_FullName) && !QFile::remove(p_FullName))
        throw std::runtime_error("cannot replace " + p_FullName.toStdString());
    dao::Database db = m_DBEngine().createDatabaseFromFiles(p_FullName, p_Schema);
    dao::insertRows(db, p_Rows);
    db.close();
}

// Takes a half-open range, p_Last being one past the end, so arrays of different lengths share
// this code. OCode is the ID, hence the nodes keep the order in which the tables list them.
dao::TableRows classTree(const QString &p_Table, const ClassNode *p_First, const ClassNode *p_Last)
{
    dao::TableRows t{p_Table, {"ID", "ParentID", "OCode", "Name", "Class"}, {}};
    for (const ClassNode *n = p_First; n != p_Last; ++n)
        t.rows << QVariantList{n->id, n->parent, n->id, QString::fromUtf8(n->name), QString::fromUtf8(n->cls)};
    return t;
}

// The material library's classes are the resources' class names, under one root for all.
void addMaterialClasses(const SampleFolders &p_F)
{
    // The root takes ID 1 and has no class of its own; every class found below becomes its child.
    dao::TableRows tree{QStringLiteral("MateIndex"), {"ID", "ParentID", "OCode", "Name", "Class"},
                        {{1, 0, 1, QStringLiteral("建设工程材料"), QString()}}};
    QStringList classes;
    // Keeps each class once, in the order of its first appearance, so the tree follows the
    // resource list and comes out the same on each build.
    for (const SampleResource &r : SampleResources())
        if (!classes.contains(r.Class))
            classes << r.Class;
    // Numbering starts at 2 because the root holds 1: the first class gets ID and OCode 2, the
    // second 3. The class name serves as both the label and the Class value.
    for (qsizetype i = 0; i < classes.size(); ++i)
        tree.rows << QVariantList{qint32(i + 2), 1, qint32(i + 2), classes[i], classes[i]};
    // Appends to the library built earlier; run twice on one file, it would add the same tree
    // again.
    dao::insertRows(OpenDB(p_F.mateLibrary), {tree});
}

// Shared by both libraries, so their DM tables are filled alike. Code1 and Code2 take chapter and
// number as integers for sorting; Code3 and Code4 are 0 for every quota.
dao::TableRows quotaRows(const Quota *p_First, const Quota *p_Last)
{
    dao::TableRows dm{QStringLiteral("DM"),
                      {"ID", "DECode", "Name", "Unit", "Class", "Code1", "Code2", "Code3", "Code4", "WorkInfo", "DESM"},
                      {}};
    for (const Quota *q = p_First; q != p_Last; ++q)
        dm.rows << QVariantList{q->id, q->code, QString::fromUtf8(q->name), QString::fromUtf8(q->unit), q->cls, q->chapter,
                                q->number, 0, 0, QString::fromUtf8(q->workInfo), QString::fromUtf8(q->notes)};
    return dm;
}

void addQuotas(const SampleFolders &p_F)
{
    const dao::TableRows dm = quotaRows(std::begin(kQuotas), std::end(kQuotas));
    // DMID refers to the quotas above: 4 is the excavator quota and 12 the reinforcement of 12 mm.
    const dao::TableRows errata{QStringLiteral("EditRecord"),
                                {"DMID", "EditDate", "SM"},
                                {{4, QStringLiteral("2024-06-01"), QStringLiteral("机械台班消耗量更正为2.35。")},
                                 {12, QStringLiteral("2024-06-01"), QStringLiteral("镀锌铁丝用量更正为3.6kg。")}}};
    dao::insertRows(OpenDB(p_F.deLibrary),
                    {classTree(QStringLiteral("DMIndex"), std::begin(kQuotaClasses), std::end(kQuotaClasses)), dm, errata});
}

// Who made the first library, when, its description and version, as the quota chooser shows them.
void addLibraryInfo(const SampleFolders &p_F)
{
    // Adds to the KeyInfo rows that buildLibraries wrote, which are Key, Name and WithMateKey; the
    // codes here must stay different from those.
    dao::insertRows(OpenDB(p_F.deLibrary),
                    {{QStringLiteral("KeyInfo"),
                      {"Code", "WithCode"},
                      {{"Man", "示例地区建设工程造价管理站"},
                       {"Date", "2024-03-01"},
                       {"Direction", "示例地区房屋建筑与装饰工程消耗量定额(2024)，含土石方、砌筑、混凝土及钢筋混凝土、屋面及防水工程。"},
                       {"Ver", kSampleQuotaVersion}}}});
}

void buildSecondLibrary(const SampleFolders &p_F, const QString &p_SchemaDir)
{
    // Written in one go, unlike the first library, whose rows come from several steps. WithMateKey
    // is that of the first library too, so both quota libraries work with the same material
    // library and price folder.
    replaceDatabase(SampleSecondQuotaLibrary(p_F), {schema(p_SchemaDir, "keyinfo"), schema(p_SchemaDir, "delib")},
                    {{QStringLiteral("KeyInfo"),
                      {"Code", "WithCode"},
                      {{"Key", kSecondDEKey},
                       {"Name", "示例地区通用安装工程消耗量定额(2024)"},
                       {"WithMateKey", kMateKey},
                       {"Man", "示例地区建设工程造价管理站"},
                       {"Date", "2024-03-01"},
                       {"Direction", "示例地区通用安装工程消耗量定额(2024)，含电气设备安装工程与给排水工程。"},
                       {"Ver", kSampleQuotaVersion}}},
                     classTree(QStringLiteral("DMIndex"), std::begin(kSecondQuotaClasses), std::end(kSecondQuotaClasses)),
                     quotaRows(std::begin(kSecondQuotas), std::end(kSecondQuotas))});
    // The index already holds entry 1, the region, and entry 2, the first library; these continue
    // the numbering below the same heading. Entry 4 names a file that is not created in this
    // folder, which gives the index an entry for a library still to be fetched.
    dao::insertRows(OpenDB(p_F.dataPath + QStringLiteral("定额库/DEIndex.mdb")),
                    {{QStringLiteral("Index"),
                      {"ID", "ParentID", "OCode", "Name", "WithFileName"},
                      {{3, 1, 3, QStringLiteral("通用安装工程消耗量定额(2024)"), kSecondQuotaName},
                       {4, 1, 4, QStringLiteral("市政工程消耗量定额(2024)"), kUninstalledQuotaName}}}});
}

void addQuotaPrices(const SampleFolders &p_F)
{
    // One table covers both libraries, 14 quotas of the first and 8 of the second. The prices go
    // into the market price file alone; the base price file gets none here.
    dao::TableRows prices{QStringLiteral("DMPrice"), {"DMID", "CorePrice"}, {}};
    for (const auto &[id, price] : kQuotaPrices)
        prices.rows << QVariantList{id, price};
    dao::insertRows(OpenDB(p_F.priceFolder + p_F.marketPriceFile), {prices});
}

// The empty linked-quota file the quota chooser copies for a library that has none.
void buildLinkTemplate(const SampleFolders &p_F, const QString &p_SchemaDir)
{
    // The file has the KeyInfo table and no rows, so a copy of it starts out blank.
    replaceDatabase(p_F.appPath + QStringLiteral("System/WithDE.mdb"), {schema(p_SchemaDir, "keyinfo")}, {});
}

void buildConversionLibraries(const SampleFolders &p_F, const QString &p_SchemaDir)
{
    // The folder lies beside the quota library and is derived from its path, so the two move
    // together.
    const QString folder = GetFilePath(p_F.deLibrary) + QStringLiteral("换算库/");
    CreatePath(folder);
    const QString base = GetFileNameNoExt(p_F.deLibrary);
    // Makes one file for each library name, such as "示例地区房屋建筑与装饰工程消耗量定额(2024)_系统换算库.KXHS". The
    // file name is built from that of the quota library, so renaming the library renames these
    // files as well.
    for (const char *library : {"系统", "用户"}) {
        dao::TableRows hs{QStringLiteral("HS"), {"DMID", "DEKey", "Code", "Kind", "HSName", "SM"}, {}};
        // The names are C strings, so their text is compared; == would compare addresses. Eight
        // rules go to the "系统" file and one to the "用户" file. A rule with any other library name
        // would be left out without an error.
        for (const Rule &r : kRules)
            if (qstrcmp(r.library, library) == 0)
                hs.rows << QVariantList{r.quota, kDEKey, r.code, r.kind, QString::fromUtf8(r.name), QString::fromUtf8(r.note)};
        replaceDatabase(folder + base + QLatin1Char('_') + QString::fromUtf8(library) + QStringLiteral("换算库.KXHS"),
                        {schema(p_SchemaDir, "keyinfo"), schema(p_SchemaDir, "hslib")}, {hs});
    }
}

void buildBook(const SampleFolders &p_F, const QString &p_SchemaDir)
{
    // BuildSample does not create this folder, so it has to be made before the book is written.
    CreatePath(GetFilePath(SampleBookFile(p_F)));
    dao::TableRows items{QStringLiteral("DataBook"),
                         {"ID", "Code", "Name", "Unit", "Class", "OCode", "Feature", "Content", "Ruler"},
                         {}};
    for (const BillItem &b : kBillItems)
        items.rows << QVariantList{b.id, b.code, QString::fromUtf8(b.name), QString::fromUtf8(b.unit), b.cls, b.id,
                                   QString::fromUtf8(b.feature), QString::fromUtf8(b.content), QString::fromUtf8(b.ruler)};
    dao::TableRows links{QStringLiteral("WithDE_01"), {"QDID", "Code", "Level", "Name", "Kind", "DMID", "DEKey"}, {}};
    // A quota row gets the key of the first library, while a heading, with quota 0, gets an empty
    // one, since it refers to no library.
    for (const Link &l : kLinks)
        links.rows << QVariantList{l.item, l.code, l.level, QString::fromUtf8(l.name), QString::fromUtf8(l.kind), l.quota,
                                   l.quota ? kDEKey : QString()};
    // Class tree, items and links go into one new file. The links hold item IDs and the items hold
    // class codes, so the three tables must be changed together.
    replaceDatabase(SampleBookFile(p_F), {schema(p_SchemaDir, "keyinfo"), schema(p_SchemaDir, "databook")},
                    {{QStringLiteral("KeyInfo"),
                      {"Code", "WithCode"},
                      {{"Key", "QV2024QD"}, {"Name", "示例地区房屋建筑与装饰工程工程量清单(2024)"}}},
                     classTree(QStringLiteral("QDIndex"), std::begin(kBookClasses), std::end(kBookClasses)), items, links});
}

// The header icon of the conversion column: a small blue "换" mark drawn as two bars and a box.
void writeKindIcon(const SampleFolders &p_F)
{
    const QString folder = p_F.appPath + QStringLiteral("System/Ico/Edit/");
    CreatePath(folder);
    // The format has an alpha channel, which the transparent background needs; a new QImage has
    // undefined pixels until it is filled.
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved, so all drawing is finished
        // by then and the image is no longer in use by a painter.
        QPainter p(&icon);
        p.setPen(QColor(0, 0, 180));
        // With a pen one pixel wide the outline runs from 2 to 13 in both directions, inside the
        // 16 pixels. The bars fill columns 5 to 10 in rows 5 to 6 and 9 to 10.
        p.drawRect(2, 2, 11, 11);
        p.fillRect(5, 5, 6, 2, QColor(0, 0, 180));
        p.fillRect(5, 9, 6, 2, QColor(0, 0, 180));
    }
    const QString file = folder + QStringLiteral("Kind.ico");
    // Writing ICO depends on an image plugin that an installation of Qt may lack. PNG is then
    // written under the same file name, and the build stops only when both fail.
    if (!icon.save(file, "ICO") && !icon.save(file, "PNG"))
        throw std::runtime_error("cannot write " + file.toStdString());
}

} // namespace

QString SampleBookFile(const SampleFolders &p_Folders) { return p_Folders.dataPath + QStringLiteral("清单库/") + kBookName; }

QString SampleSecondQuotaLibrary(const SampleFolders &p_Folders)
{
    return p_Folders.dataPath + QStringLiteral("定额库/") + kSecondQuotaName;
}

QString SampleUninstalledQuotaName() { return kUninstalledQuotaName; }

// Names two files that this part creates whole, not those it only adds rows to. Nothing is checked
// on disk.
QStringList CatalogueSampleFiles(const SampleFolders &p_Folders)
{
    return {SampleSecondQuotaLibrary(p_Folders), p_Folders.appPath + QStringLiteral("System/WithDE.mdb")};
}

// The first three steps and the quota prices append to databases of BuildSample and need them
// freshly built, otherwise their rows would double. The second library also adds to the existing
// quota index. The update server comes last, when the catalogue's own files are complete.
void BuildSampleCatalogue(const SampleFolders &p_Folders, const QString &p_SchemaDir)
{
    addMaterialClasses(p_Folders);
    addQuotas(p_Folders);
    addLibraryInfo(p_Folders);
    buildSecondLibrary(p_Folders, p_SchemaDir);
    addQuotaPrices(p_Folders);
    buildLinkTemplate(p_Folders, p_SchemaDir);
    buildConversionLibraries(p_Folders, p_SchemaDir);
    buildBook(p_Folders, p_SchemaDir);
    writeKindIcon(p_Folders);
    BuildSampleUpdateServer(p_Folders, p_SchemaDir);
}

} // namespace qv::sample
