/*
 * Turns fixed tables of works, items, own prices and flags into rows for eight tables of a work
 * database, without opening a file or database. For each work the items are walked in order, and
 * the resource use of each quota item is added to that item, to its bill item and to the work. The
 * work's totals then give the work-level analysis rows, the price rows and the price summary.
 * Resources are identified by number throughout: positive ones are catalogue positions from 1,
 * negative ones are the work's own.
 */
#include "sampleworkdb.h"

#include "samplebuilder.h"
#include "sampleresources.h"

#include "foundation/mateprice.h"
#include "foundation/numbers.h"

#include <QHash>
#include <QMap>
#include <QStringList>

namespace qv::sample {

namespace {

struct WorkSpec
{
    short id;
    const char *name;
    const char *secondKind;   // "UnitWorkSecondKind_" of the work
    // Used twice: as the work's default class and as the class of each of its items.
    const char *qfClass;
    // Chooses the tax method written to KeyInfo and whether calculation prices leave out VAT.
    bool generalVAT;
};

const WorkSpec kWorks[] = {
    {1, "1#办公楼 建筑与装饰工程", "土建", "建筑工程", true},
    {2, "1#办公楼 给排水及电气工程", "安装", "安装工程", true},
    {3, "室外道路及排水管网工程", "市政", "市政工程", false},
};

// One item of a work's tree. Level 1 is a division ("Node"), 2 a bill item ("DataBook"),
// 3 a quota item ("DE") or a main material or equipment item with its own price ("ZC", "SB").
// uses lists "resource name:content per unit" separated by "|"; "#n" names the work's own
// resource -n.
struct ItemSpec
{
    short work;
    short level;
    const char *kind;
    const char *code;
    const char *name;
    const char *unit;
    // Counted in the item's own unit, so 1260 m² of a bill item stands as 12.6 in a quota item
    // measured per 100m².
    double num;
    // Above 0 for items that carry their own price (ZC and SB here); 0 leaves both DJ and HJ null.
    double dj;
    const char *uses;
};

// The order of rows carries the tree: an item belongs to the nearest earlier item one level up,
// and a quota item's resources go to the latest bill item. Moving a row can therefore change its
// parent and the sums, and it renumbers the items after it.
const ItemSpec kItems[] = {
    {1, 1, "Node", "0101", "土石方工程", "", 0, 0, ""},
    {1, 2, "DataBook", "010101001001", "平整场地", "m²", 1260, 0, ""},
    {1, 3, "DE", "A1-1", "人工平整场地", "100m²", 12.6, 0, "综合工日:2.86"},
    {1, 2, "DataBook", "010101002001", "挖一般土方 三类土", "m³", 3850, 0, ""},
    {1, 3, "DE", "A1-18", "挖掘机挖一般土方 三类土", "1000m³", 3.85, 0,
     "综合工日:4.5|履带式单斗液压挖掘机 斗容量 1m³:2.35|履带式推土机 功率 75kW:0.22"},
    {1, 3, "DE", "A1-38", "自卸汽车运土方 运距1km以内", "1000m³", 3.85, 0,
     "自卸汽车 载重质量 12t:9.8|洒水车 罐容量 4000L:0.6|水:12"},
    {1, 1, "Node", "0104", "砌筑工程", "", 0, 0, ""},
    {1, 2, "DataBook", "010402001001", "砌块墙 加气混凝土砌块", "m³", 420, 0, ""},
    {1, 3, "DE", "A4-30", "蒸压加气混凝土砌块墙 墙厚200mm", "10m³", 42, 0,
     "综合工日:12.6|蒸压加气混凝土砌块 600×200×200:9.7|干混砌筑砂浆 DM M5:0.88|水:1|灰浆搅拌机 拌筒容量 200L:0.11"},
    {1, 1, "Node", "0105", "混凝土及钢筋混凝土工程", "", 0, 0, ""},
    {1, 2, "DataBook", "010502001001", "矩形柱 C30", "m³", 186, 0, ""},
    {1, 3, "DE", "A5-12", "现浇矩形柱 商品混凝土", "10m³", 18.6, 0,
     "综合工日:9.8|商品混凝土 C30:10.1|塑料薄膜:5|水:0.9|电:3.75|混凝土振捣器 插入式:0.86"},
    {1, 2, "DataBook", "010505001001", "有梁板 C30", "m³", 528, 0, ""},
    {1, 3, "DE", "A5-33", "现浇有梁板 商品混凝土", "10m³", 52.8, 0,
     "综合工日:7.2|商品混凝土 C30:10.1|塑料薄膜:29|水:3.1|混凝土振捣器 插入式:0.6|混凝土振捣器 平板式:0.6"},
    {1, 2, "DataBook", "010515001001", "现浇构件钢筋 HRB400", "t", 96.5, 0, ""},
    {1, 3, "DE", "A5-88", "现浇构件带肋钢筋 HRB400 Φ12", "t", 38, 0,
     "综合工日:7.8|钢筋 HRB400 Φ12:1.025|镀锌铁丝 22#:3.6|电焊条 E43 φ3.2:4.1|钢筋切断机 直径 40mm:0.09|"
     "钢筋弯曲机 直径 40mm:0.2|交流弧焊机 容量 32kV·A:0.32"},
    {1, 3, "DE", "A5-91", "现浇构件带肋钢筋 HRB400 Φ25", "t", 58.5, 0,
     "综合工日:4.6|钢筋 HRB400 Φ25:1.025|镀锌铁丝 22#:1.4|电焊条 E43 φ3.2:3.3|钢筋切断机 直径 40mm:0.08|"
     "钢筋弯曲机 直径 40mm:0.15|交流弧焊机 容量 32kV·A:0.4"},
    {1, 1, "Node", "0109", "屋面及防水工程", "", 0, 0, ""},
    {1, 2, "DataBook", "010902001001", "屋面卷材防水 SBS 3mm", "m²", 1180, 0, ""},
    {1, 3, "DE", "A9-34", "SBS改性沥青防水卷材 热熔法 一层", "100m²", 11.8, 0,
     "综合工日:3.8|SBS改性沥青防水卷材 3mm:115.6|石油沥青 10#:22|其他材料费:28"},

    {2, 1, "Node", "0310", "给排水工程", "", 0, 0, ""},
    {2, 2, "DataBook", "031001006001", "塑料给水管 PP-R De25", "m", 680, 0, ""},
    {2, 3, "DE", "C10-238", "室内PP-R给水管 热熔连接 De25", "10m", 68, 0,
     "综合工日:0.95|PP-R给水管 De25:10.16|水:0.05|电:0.8"},
    {2, 2, "DataBook", "031001006002", "塑料排水管 PVC-U De110", "m", 420, 0, ""},
    {2, 3, "DE", "C10-312", "室内PVC-U排水管 粘接 De110", "10m", 42, 0,
     "综合工日:1.6|PVC-U排水管 De110:9.5|其他材料费:6.2"},
    {2, 2, "DataBook", "031004003001", "洗脸盆 台下式", "组", 48, 0, ""},
    {2, 3, "DE", "C10-654", "洗脸盆安装 台下式", "10组", 4.8, 0, "综合工日:3.2|其他材料费:36"},
    {2, 3, "ZC", "130003", "陶瓷洗脸盆 台下式", "组", 48.48, 420, ""},
    {2, 1, "Node", "0304", "电气工程", "", 0, 0, ""},
    {2, 2, "DataBook", "030411001001", "配管 刚性阻燃管 PC20", "m", 2360, 0, ""},
    {2, 3, "DE", "C4-1136", "刚性阻燃管 砖混凝土结构暗配 PC20", "100m", 23.6, 0,
     "综合工日:9.1|刚性阻燃管 PC 20:106|接线盒 86型:18|其他材料费:12"},
    {2, 2, "DataBook", "030411004001", "配线 BV-2.5mm²", "m", 6850, 0, ""},
    {2, 3, "DE", "C4-1359", "管内穿照明线 铜芯 2.5mm²", "100m单线", 68.5, 0,
     "综合工日:1.8|铜芯聚氯乙烯绝缘电线 BV 2.5mm²:116|其他材料费:4.2"},
    {2, 2, "DataBook", "030412005001", "LED平板灯 600×600", "套", 320, 0, ""},
    {2, 3, "DE", "C4-1780", "嵌入式平板灯安装", "10套", 32, 0, "综合工日:2.6|其他材料费:15"},
    {2, 3, "ZC", "130001", "LED平板灯 600×600 36W", "套", 323.2, 168, ""},
    {2, 2, "DataBook", "030404017001", "照明配电箱 AL1", "台", 6, 0, ""},
    {2, 3, "DE", "C4-268", "成套配电箱安装 悬挂嵌入式", "台", 6, 0,
     "综合工日:1.9|镀锌铁丝 12#:0.6|其他材料费:22"},
    {2, 3, "SB", "140001", "照明配电箱 AL1", "台", 6, 2860, ""},

    {3, 1, "Node", "0402", "道路工程", "", 0, 0, ""},
    {3, 2, "DataBook", "040202002001", "级配砂石基层 厚20cm", "m²", 2400, 0, ""},
    {3, 3, "DE", "B2-45", "级配砂石基层 厚20cm", "100m²", 24, 0,
     "综合工日:3.4|级配砂石:24.5|水:5|振动压路机 工作质量 15t:0.21|轮胎式装载机 斗容量 1m³:0.14"},
    {3, 2, "DataBook", "040203007001", "水泥混凝土面层 C30 厚22cm", "m²", 2400, 0, ""},
    {3, 3, "DE", "B2-120", "水泥混凝土路面 厚22cm", "100m²", 24, 0,
     "综合工日:16.5|商品混凝土 C30:22.44|塑料薄膜:65|水:9.6|混凝土振捣器 平板式:1.2"},
    {3, 1, "Node", "0405", "排水管网", "", 0, 0, ""},
    {3, 2, "DataBook", "040501004001", "HDPE双壁波纹管 DN400", "m", 560, 0, ""},
    {3, 3, "DE", "D5-88", "HDPE双壁波纹管铺设 DN400", "10m", 56, 0,
     "综合工日:1.9|HDPE双壁波纹管 DN400:10.1|汽车式起重机 提升质量 8t:0.05"},
    {3, 2, "DataBook", "040504001001", "成品检查井 Φ1000", "座", 14, 0, ""},
    {3, 3, "DE", "D6-12", "成品检查井安装 Φ1000", "座", 14, 0, "#1:1|综合工日:2.4|汽车式起重机 提升质量 8t:0.12"},
};

// Resources the works define themselves (MateID -n is row n).
const QVariantList kWorkMate{1, QStringLiteral("B0001"), QStringLiteral("成品混凝土检查井 Φ1000"), QStringLiteral("座"),
                             QStringLiteral("C"), QStringLiteral("其他材料"), 1, 0.0, 0, 13.0};

// The work's own prices: work, resource, price key, price with VAT.
struct OwnPrice
{
    short work;
    const char *resource;
    // "SC" replaces the market price in the calculation; "JS" only adds a price row of its own.
    const char *priceKey;
    double price;
};

// A price takes effect only if the work's quota items use the resource, because the table is
// searched while going through the work's totals.
const OwnPrice kOwnPrices[] = {
    {1, "综合工日", "SC", 135.00},
    {1, "钢筋 HRB400 Φ12", "SC", 4310.00},
    {1, "商品混凝土 C30", "SC", 495.00},
    {1, "钢筋 HRB400 Φ12", "JS", 4280.00},
    {3, "综合工日", "SC", 132.00},
    {3, "#1", "SC", 3680.00},
};

// Work-level flags: owner-purchased share, ready-mix, main material, provisional price.
struct Flags
{
    short work;
    const char *resource;
    // A fraction of the work's total quantity, not a quantity; 0 means no share.
    double jgShare;
    bool sh;
    bool isZ;
    bool zg;
};

// Matched against work-level rows only, so the rows of bill and quota items keep zeros in these
// columns.
const Flags kFlags[] = {
    {1, "钢筋 HRB400 Φ25", 0.5, false, false, false},
    {1, "商品混凝土 C30", 0, true, false, false},
    {1, "SBS改性沥青防水卷材 3mm", 0, false, false, true},
    {2, "PP-R给水管 De25", 0, false, true, false},
    {2, "PVC-U排水管 De110", 0, false, true, false},
    {3, "商品混凝土 C30", 0, true, false, false},
};

struct Resource
{
    qint32 id;
    QString kind;
    QString klass;
    double price;
    double rate;
};

// A name such as "#1" gives ID -1, with kind, class and rate read by position from the work's own
// row and a price of 0. Other names go to the catalogue, which throws on an unknown one. A name
// like "镀锌铁丝 22#" is a catalogue name, since only a leading # counts.
Resource resourceOf(const QString &p_Name)
{
    if (p_Name.startsWith(QLatin1Char('#')))
        return {-p_Name.mid(1).toInt(), kWorkMate[4].toString(), kWorkMate[5].toString(), 0, kWorkMate[9].toDouble()};
    const SampleResource &r = SampleResourceNamed(p_Name);
    return {r.ID, r.Kind, r.Class, r.Price, r.SLCoe};
}

// Analysis rows of one node: MateID to quantity, in MateID order.
using Analysis = QMap<qint32, double>;

QVariantList analyzRow(short p_Work, qint32 p_Node, qint32 p_MateID, double p_Number, int p_OCode)
{
    // Catalogue IDs start at 1 and the list at 0, hence the minus one. A negative ID must not
    // reach the list, so its kind comes from the own row.
    const QString kind = p_MateID < 0 ? kWorkMate[4].toString() : SampleResources()[p_MateID - 1].Kind;
    const double n = RoundHalfEven(p_Number, 4);
    // The values stand in the order of kAnalyzColumns. Number and RealNum start equal, and the two
    // partial quantities stay null until a flag fills them.
    return {p_Work, p_Node, p_MateID, kMateKey, kDEKey, kind, n, p_OCode, n, 0, 0, 0, 0, 0, QVariant(), QVariant()};
}

// applyFlags addresses these columns by index: 2 is MateID, 6 Number, 9 JG, 10 SH, 11 IsZ, 13 ZG,
// 14 Num_JG and 15 Num_SH. Inserting or moving a column means changing those indexes and analyzRow
// as well.
const QStringList kAnalyzColumns{"WorkID", "NodeID", "MateID", "MateKey", "DEKey", "MateKind", "Number", "OCode",
                                 "RealNum", "JG", "SH", "IsZ", "NoT", "ZG", "Num_JG", "Num_SH"};

// Changes the row in place; a row no flag matches keeps its zeros and nulls.
void applyFlags(short p_Work, QVariantList &p_Row)
{
    for (const Flags &f : kFlags) {
        if (f.work != p_Work || resourceOf(QString::fromUtf8(f.resource)).id != p_Row[2].toInt())
            continue;
        const double number = p_Row[6].toDouble();
        // The share is taken from the rounded total. HRB400 Φ25 in work 1 totals 58.5 × 1.025 =
        // 59.9625, and half of that, rounded to 4 places, goes into Num_JG.
        if (f.jgShare > 0) {
            p_Row[9] = 1;
            p_Row[14] = RoundHalfEven(number * f.jgShare, 4);
        }
        // Ready-mix covers the whole quantity: C30 concrete in work 1 totals 18.6 × 10.1 + 52.8 ×
        // 10.1 = 721.14, and Num_SH gets the same figure.
        if (f.sh) {
            p_Row[10] = 1;
            p_Row[15] = number;
        }
        p_Row[11] = f.isZ ? 1 : 0;
        p_Row[13] = f.zg ? 1 : 0;
    }
}

// Compares resolved IDs and not names, so "#1" finds resource -1. The result points into the
// constant table and is null when the work has no such price, which callers must check.
const OwnPrice *ownPrice(short p_Work, qint32 p_MateID, const char *p_Key)
{
    for (const OwnPrice &p : kOwnPrices)
        if (p.work == p_Work && qstrcmp(p.priceKey, p_Key) == 0 && resourceOf(QString::fromUtf8(p.resource)).id == p_MateID)
            return &p;
    return nullptr;
}

// The price used in calculation of a price with VAT: without VAT under general VAT.
double calcPrice(const WorkSpec &p_Work, double p_WithVAT, double p_Rate)
{
    // The same 2 that SampleWorkRows writes for each work under "除税位数"; the two should change
    // together.
    int digits = 2;
    return p_Work.generalVAT ? GetNoSJPrice(p_WithVAT, p_Rate, digits) : p_WithVAT;
}

} // namespace

// Scales a base price by a factor for its class and rounds to 2 places. A class not listed has
// factor 1, so its price is merely rounded. A base price of 100 in 黑色金属 gives 103.50.
double MarketPrice(double p_BasePrice, const QString &p_Class)
{
    static const QHash<QString, double> change{{QStringLiteral("人工"), 1.04},     {QStringLiteral("黑色金属"), 1.035},
                                               {QStringLiteral("水泥及混凝土"), 0.98}, {QStringLiteral("砂石料"), 1.05},
                                               {QStringLiteral("木材"), 1.02},     {QStringLiteral("电气材料"), 1.025}};
    return RoundHalfEven(p_BasePrice * change.value(p_Class, 1.0), 2);
}

// The two file names are only written into DEIndex. An unknown resource name in the tables ends
// the whole call with the catalogue's exception, so no partial result is returned.
QList<dao::TableRows> SampleWorkRows(const QString &p_BasePriceFile, const QString &p_MarketPriceFile)
{
    dao::TableRows keys{QStringLiteral("KeyInfo"), {"Code", "WithCode"}, {{QStringLiteral("EditKind"), kEditKind}}};
    dao::TableRows works{QStringLiteral("WorkStruct"), {"ID", "Kind", "Name", "OCode", "WithDEKey", "DefaultQFClass"}, {}};
    dao::TableRows deIndex{QStringLiteral("DEIndex"),
                           {"WorkID", "DEKey", "WithPriceCount", "WithPriceTitle", "WithPriceName", "WithPriceKey"},
                           {}};
    dao::TableRows items{QStringLiteral("Items"),
                         {"ID", "WorkID", "ParentID", "Level", "OCode", "TableClass", "ProjectKind", "Code", "Name", "Unit", "Num",
                          "DJ", "HJ", "QFClass", "DEKey", "AnalyzState"},
                         {}};
    dao::TableRows analyz{QStringLiteral("Mate_Analyz"), kAnalyzColumns, {}};
    dao::TableRows prices{QStringLiteral("MatePrice"),
                          {"WorkID", "MateID", "MateKey", "DEKey", "PriceKey", "Price", "HaveSJPrice", "NoSJPrice",
                           "SLCoe", "TranKind"},
                          {}};
    dao::TableRows infos{QStringLiteral("MateInfo"),
                         {"WorkID", "MateID", "MateKey", "DEKey", "Price_SC", "Price_DE", "Price_DQ"},
                         {}};
    // These ten columns give the positions at which the own row is read elsewhere: 4 is Kind, 5
    // Class and 9 SLCoe.
    dao::TableRows ownMate{QStringLiteral("Mate"),
                           {"ID", "Code", "Name", "Unit", "Kind", "Class", "OCode", "Waste", "IsZ", "SLCoe"},
                           {kWorkMate}};

    // Both counters run on across the works, so an item ID is unique in the whole table and not
    // just within its work.
    qint32 nextID = 0;
    int ocode = 0;
    for (const WorkSpec &w : kWorks) {
        const QString n = QString::number(w.id);
        const QString second = QString::fromUtf8(w.secondKind);
        // The settings of all works share one table, so the work's number is appended to each code
        // to keep them apart.
        keys.rows << QVariantList{"计税方式" + n, w.generalVAT ? QStringLiteral("一般增值税") : QStringLiteral("简易计税")}
                  << QVariantList{"税率标准" + n, QStringLiteral("2019")} << QVariantList{"除税位数" + n, QStringLiteral("2")}
                  << QVariantList{"计税位数" + n, QStringLiteral("2")} << QVariantList{"UnitWorkSecondKind_" + n, second};
        works.rows << QVariantList{w.id, QStringLiteral("单位工程"), QString::fromUtf8(w.name), w.id, kDEKey,
                                   QString::fromUtf8(w.qfClass)};
        // Titles, files and price keys are parallel lists separated by bars: the market price file
        // comes first with SC, the base price file second with DE.
        deIndex.rows << QVariantList{w.id, kDEKey, 2, QStringLiteral("市场价|定额价"),
                                     p_MarketPriceFile + QLatin1Char('|') + p_BasePriceFile, QStringLiteral("SC|DE")};

        // Items, with the analysis of each quota item summed into its bill item and the work.
        qint32 parents[4] = {0, 0, 0, 0};
        qint32 bill = 0;
        QMap<qint32, Analysis> nodes;
        Analysis work;
        QList<qint32> order;   // nodes in item order
        for (const ItemSpec &it : kItems) {
            if (it.work != w.id)
                continue;
            const qint32 id = ++nextID;
            // Remembers the latest item of each level. Slot 0 stays 0, which makes divisions
            // roots. The first four rows of work 1 get IDs 1 to 4: item 2 lies under 1, item 3
            // under 2, and the bill item 4 under 1 again.
            parents[it.level] = id;
            const QString kind = QString::fromUtf8(it.kind);
            if (kind == QLatin1String("DataBook"))
                bill = id;
            // A priced item's total is price times quantity: the washbasins give 420 × 48.48 =
            // 20361.60.
            const bool priced = it.dj > 0;
            const bool analysed = kind == QLatin1String("DE");
            items.rows << QVariantList{id, w.id, parents[it.level - 1], it.level, ++ocode, QStringLiteral("1"), kind,
                                       QString::fromUtf8(it.code), QString::fromUtf8(it.name), QString::fromUtf8(it.unit),
                                       it.level == 1 ? QVariant() : QVariant(it.num),
                                       priced ? QVariant(it.dj) : QVariant(),
                                       priced ? QVariant(RoundHalfEven(it.dj * it.num, 2)) : QVariant(),
                                       QString::fromUtf8(w.qfClass), it.level == 1 ? QString() : kDEKey,
                                       analysed ? QStringLiteral("1") : QString()};
            // Divisions, bill items and items with their own price stop here, so a ZC or SB item
            // adds no analysis rows and no resource totals.
            if (!analysed)
                continue;
            // The bill item has an entry in nodes as soon as its first quota item has added
            // resources. Testing before that puts it once in the order, ahead of its quota items,
            // even when several follow.
            if (!nodes.contains(bill))
                order << bill;
            order << id;
            for (const QString &use : QString::fromUtf8(it.uses).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
                const qint32 mate = resourceOf(use.section(QLatin1Char(':'), 0, 0)).id;
                const double number = use.section(QLatin1Char(':'), 1).toDouble() * it.num;
                // Sums stay unrounded until analyzRow. The 22# wire is used by both reinforcement
                // items of one bill item, which collects 3.6 × 38 + 1.4 × 58.5 = 218.7.
                nodes[id][mate] += number;
                nodes[bill][mate] += number;
                work[mate] += number;
            }
        }
        for (qint32 node : order) {
            // Numbering restarts at each node and follows ascending MateID, so a work's own
            // resource, being negative, comes first.
            int seq = 0;
            for (auto m = nodes[node].cbegin(); m != nodes[node].cend(); ++m)
                analyz.rows << analyzRow(w.id, node, m.key(), m.value(), ++seq);
        }

        // Work-level rows with the flags, the work's own prices and the price summary.
        int seq = 0;
        for (auto m = work.cbegin(); m != work.cend(); ++m) {
            // Node 0 marks the total of the whole work; item IDs start at 1, so it cannot clash
            // with one.
            QVariantList row = analyzRow(w.id, 0, m.key(), m.value(), ++seq);
            applyFlags(w.id, row);
            analyz.rows << row;

            const qint32 mate = m.key();
            // Guards each catalogue access below, since a negative ID would index outside the
            // list. Own resources have no base price, so base and market are 0 until an own SC
            // price is found.
            const bool own = mate < 0;
            const double rate = own ? kWorkMate[9].toDouble() : SampleResources()[mate - 1].SLCoe;
            const double base = own ? 0 : SampleResources()[mate - 1].Price;
            const double market = own ? 0 : MarketPrice(base, SampleResources()[mate - 1].Class);
            // The market price is the fallback; an own SC price found in the loop replaces it
            // before the summary row is written.
            double priceSC = calcPrice(w, market, rate);
            for (const char *key : {"SC", "JS"}) {
                const OwnPrice *p = ownPrice(w.id, mate, key);
                if (!p)
                    continue;
                if (qstrcmp(key, "SC") == 0) {
                    int digits = 2;
                    const double noSJ = GetNoSJPrice(p->price, rate, digits);
                    priceSC = calcPrice(w, p->price, rate);
                    // Price is what the calculation uses, and the next two values are the price
                    // with and without VAT. Work 3 is under simple VAT, so its labour has 132.00
                    // both as Price and with VAT, while the price without VAT is filled in too.
                    prices.rows << QVariantList{w.id, mate, kMateKey, kDEKey, QStringLiteral("SC"), priceSC,
                                                p->price, noSJ, rate, 0};
                } else {
                    // The JS price is stored as given, with the VAT columns null, and leaves
                    // priceSC untouched.
                    prices.rows << QVariantList{w.id, mate, kMateKey, kDEKey, QStringLiteral("JS"), p->price,
                                                QVariant(), QVariant(), QVariant(), QVariant()};
                }
            }
            // Written for each resource the work uses, with or without an own price. Price_DE is
            // the catalogue price with VAT, while Price_SC has lost its VAT under general VAT.
            infos.rows << QVariantList{w.id, mate, kMateKey, kDEKey, priceSC, base, QVariant()};
        }
    }
    return {keys, works, deIndex, items, analyz, prices, infos, ownMate};
}

} // namespace qv::sample
