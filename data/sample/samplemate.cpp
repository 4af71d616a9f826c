/*
 * Builds a second material library holding concrete and mortar mixes, with its own price folder,
 * and fills one work of the work database with bill items, resource analysis and prices that draw
 * on both libraries. The constant tables are the source: workRows walks kItems, resolves each
 * resource text through useOf and sums quantities per quota item, bill item and work. A resource
 * is identified by MateKey together with MateID, as the libraries number theirs separately.
 * BuildMateSample first completes the main library, then writes the mix files and icon, and
 * inserts the work's rows last.
 */
#include "samplemate.h"

#include "sampleresources.h"

#include "dao/tablerows.h"
#include "file/wholefile.h"
#include "foundation/keyinfo.h"
#include "foundation/mateprice.h"
#include "foundation/numbers.h"
#include "foundation/paths.h"
#include "foundation/pricefiles.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QHash>
#include <QMap>
#include <QPainter>

namespace qv::sample {

namespace {

const QString kMixLibraryName = QStringLiteral("示例配比材料库(2024).KXCJ");

// A mix of the mix library: ID (apart from the main library's), code, name, unit, VAT rate, base
// and market price with VAT.
struct Mix
{
    qint32 id;
    const char *code, *name, *unit;
    double rate, base, market;
};

// samplemach.cpp names these IDs in its compositions, and workRows takes the first entry as the
// C15 mix, so neither the IDs nor the order can change alone.
const Mix kMixes[] = {
    {9001, "PB0001", "现场搅拌混凝土 C15", "m³", 3, 318.00, 336.00},
    {9002, "PB0002", "现场搅拌混凝土 C20", "m³", 3, 332.00, 351.00},
    {9003, "PB0003", "水泥砂浆 M10", "m³", 3, 286.00, 298.00},
};

// A resource of work 4 in the item specs: a catalogue name, "PB:" and a mix code, or "#n" for the
// work's own resource -n.
struct Use
{
    // Positive for a library resource or mix, negative for the work's own resource.
    qint32 mateID;
    QString mateKey;
    QString kind;
};

// The work's own resource without any price row.
const QVariantList kOwnResource{2, QStringLiteral("B0002"), QStringLiteral("现场预制混凝土盖板"), QStringLiteral("块"),
                                QStringLiteral("C"), QStringLiteral("其他材料"), 2, 0.0, 0, 3.0};

// Three forms are told apart by prefix: "#2" becomes ID -2 with the kind of kOwnResource,
// "PB:PB0001" becomes 9001 under the mix key with kind CC, and anything else is looked up in the
// catalogue. An unknown mix code or name ends in std::out_of_range, so a misspelt table entry
// stops the build.
Use useOf(const QString &p_Name)
{
    if (p_Name.startsWith(QLatin1Char('#')))
        return {-p_Name.mid(1).toInt(), kMateKey, kOwnResource[4].toString()};
    if (p_Name.startsWith(QLatin1String("PB:"))) {
        for (const Mix &m : kMixes)
            if (p_Name.mid(3) == QLatin1String(m.code))
                return {m.id, kMixMateKey, QStringLiteral("CC")};
        throw std::out_of_range("no sample mix " + p_Name.toStdString());
    }
    const SampleResource &r = SampleResourceNamed(p_Name);
    return {r.ID, kMateKey, r.Kind};
}

// The item tree of work 4: level 1 divisions, 2 bill items, 3 quota items with their resources
// ("name:content per unit", "|"-separated) and main-material or equipment items with a price.
struct ItemSpec
{
    short level;
    const char *kind, *code, *name, *unit;
    // A dj above 0 marks a priced item, for which dj, the rounded total and the rate are stored;
    // otherwise all three stay null. A rate of -1 is stored as it stands.
    double num, dj, rate;
    short caleKind;
    // Amounts are per unit of the quota item, and num counts those units: 8.6 of "10m³" matches
    // the 86 m³ of the bill item above.
    const char *uses;
};

// The order of the rows is the tree: a row hangs below the nearest earlier row one level up, and a
// quota item is summed into the last DataBook before it. Quantities are meant to agree: 12 quota
// units with 10.1 lamps each make the 121.2 lamps of the ZC item.
const ItemSpec kItems[] = {
    {1, "Node", "0105", "混凝土及钢筋混凝土工程", "", 0, 0, 0, 0, ""},
    {2, "DataBook", "010501001001", "垫层 C15", "m³", 86, 0, 0, 0, ""},
    {3, "DE", "A5-1", "现场搅拌混凝土垫层 C15", "10m³", 8.6, 0, 0, 0,
     "综合工日:6.2|PB:PB0001:10.1|水:5|双锥反转出料混凝土搅拌机 出料容量 500L:0.38|混凝土振捣器 平板式:0.5"},
    {2, "DataBook", "010502001001", "矩形柱 C30", "m³", 46, 0, 0, 0, ""},
    {3, "DE", "A5-12", "现浇矩形柱 商品混凝土", "10m³", 4.6, 0, 0, 0,
     "综合工日:9.8|商品混凝土 C30:10.1|PB:PB0003:0.3|塑料薄膜:5|水:0.9|混凝土振捣器 插入式:0.86|#2:3"},
    {2, "DataBook", "010503002001", "矩形梁 C20", "m³", 28, 0, 0, 0, ""},
    {3, "DE", "A5-20", "现场搅拌混凝土矩形梁 C20", "10m³", 2.8, 0, 0, 0,
     "综合工日:12.4|PB:PB0002:10.15|水:2.2|混凝土振捣器 插入式:0.9"},
    {1, "Node", "0304", "电气工程", "", 0, 0, 0, 0, ""},
    {2, "DataBook", "030412005001", "LED平板灯 600×600", "套", 120, 0, 0, 0, ""},
    {3, "DE", "C4-1780", "嵌入式平板灯安装", "10套", 12, 0, 0, 0,
     "综合工日:2.6|LED平板灯 600×600 36W:10.1|其他材料费:15"},
    {3, "ZC", "130001", "LED平板灯 600×600 36W", "套", 121.2, 168, -1, 10, ""}, // provisional, rate unset
    {2, "DataBook", "030404017001", "照明配电箱 AL2", "台", 2, 0, 0, 0, ""},
    {3, "DE", "C4-268", "成套配电箱安装 悬挂嵌入式", "台", 2, 0, 0, 0,
     "综合工日:1.9|照明配电箱 AL1:1|镀锌铁丝 12#:0.6"},
    {3, "SB", "140002", "照明配电箱 AL2", "台", 2, 3120, 13, 0, ""},
    {3, "SB", "140002", "照明配电箱 AL2", "台", 1, 3120, 13, 0, ""}, // summed with the one above
};

// Work-level flags and prices of work 4 by resource.
struct WorkRow
{
    const char *use;
    int jg, sh, isZ, noT, zg;
    // The share of the work's quantity written to Num_JG; 0 leaves that column null.
    double jgShare;
    double market;     // the work's market price with VAT, 0 for none
    double settlement; // 0 for none
};

const WorkRow kWorkRows[] = {
    {"综合工日", 0, 0, 0, 0, 0, 0, 135.00, 0},
    {"商品混凝土 C30", 1, 1, 0, 1, 0, 0.5, 495.00, 482.00},
    {"LED平板灯 600×600 36W", 0, 0, 1, 0, 1, 0, 0, 0},
    {"照明配电箱 AL1", 0, 0, 1, 0, 0, 0, 2980.00, 0},
};

// Compares key and ID, not names, so any spelling that resolves to the same resource matches. The
// result points into the constant table and stays valid; null means the resource has no flags or
// prices of its own.
const WorkRow *workRowOf(const Use &u)
{
    for (const WorkRow &w : kWorkRows) {
        const Use other = useOf(QString::fromUtf8(w.use));
        if (other.mateID == u.mateID && other.mateKey == u.mateKey)
            return &w;
    }
    return nullptr;
}

dao::TableRows keyInfo(const QList<QPair<QString, QString>> &p_Codes)
{
    dao::TableRows t{QStringLiteral("KeyInfo"), {"Code", "WithCode"}, {}};
    for (const auto &c : p_Codes)
        t.rows << QVariantList{c.first, c.second};
    return t;
}

// Replaces an existing file and closes the new one before returning, so callers can open it again
// at once.
void build(const QString &p_File, const QStringList &p_Schema, const QList<dao::TableRows> &p_Rows)
{
    if (QFileInfo::exists(p_File))
        QFile::remove(p_File);
    dao::Database db = m_DBEngine().createDatabaseFromFiles(p_File, p_Schema);
    dao::insertRows(db, p_Rows);
    db.close();
}

QString mixFolder(const SampleFolders &p_F)
{
    return p_F.dataPath + kPriceRootName + kMixMateKey + QLatin1Char('/');
}

// The VAT rates of a library's resources under the rate standards "2018" and "2019": the 2019
// rates are those stored, the 2018 ones before that year's cut (16 for 13, 10 for 9).
void fillRateStandards(const dao::Database &p_Library)
{
    // Covers the rows present at this moment, so it must follow the insertion of the resources.
    // Other rates, such as the mixes' 3, are the same in both columns.
    p_Library.execute(QStringLiteral(
        "UPDATE Mate SET SLCoe2019=SLCoe, SLCoe2018=CASE SLCoe WHEN 13 THEN 16 WHEN 9 THEN 10 ELSE SLCoe END"));
}

void buildMixLibrary(const SampleFolders &p_F, const QStringList &p_Library, const QStringList &p_PriceFile)
{
    dao::TableRows mate{QStringLiteral("Mate"), {"ID", "Code", "Name", "Unit", "Kind", "Class", "OCode", "SLCoe"}, {}};
    dao::TableRows base{QStringLiteral("Price"), {"MateID", "MateKey", "DEKey", "Price"}, {}};
    // Copied while base has no rows yet, so both tables share one set of columns.
    dao::TableRows market = base;
    for (const Mix &m : kMixes) {
        mate.rows << QVariantList{m.id, QString::fromUtf8(m.code), QString::fromUtf8(m.name), QString::fromUtf8(m.unit),
                                  QStringLiteral("CC"), QStringLiteral("混凝土及砂浆配比"), m.id, m.rate};
        base.rows << QVariantList{m.id, kMixMateKey, QString(), m.base};
        market.rows << QVariantList{m.id, kMixMateKey, QString(), m.market};
    }
    const QString library = p_F.dataPath + QStringLiteral("材料库/") + kMixLibraryName;
    build(library, p_Library,
          {keyInfo({{"Key", kMixMateKey}, {"Name", "示例配比材料库(2024)"}, {"ShortName", "配比材料"},
                    {"DefaultPriceMDB", p_F.basePriceFile}}),
           mate});
    // Has to wait until build has inserted the mixes and closed the file.
    fillRateStandards(OpenDB(library));
    CreatePath(mixFolder(p_F));
    const QList<QPair<QString, QString>> info{{"Key", kMixMateKey}, {"UserName", ""}, {"Man", "示例造价站"}};
    // The mix price files bear the same names as the main library's and are told apart by the
    // folder, which is named after kMixMateKey.
    build(mixFolder(p_F) + p_F.basePriceFile, p_PriceFile,
          {keyInfo(info + QList<QPair<QString, QString>>{{"Name", "2024年配比基期价格"}, {"ShortName", "配比基期价"}}), base});
    build(mixFolder(p_F) + p_F.marketPriceFile, p_PriceFile,
          {keyInfo(info + QList<QPair<QString, QString>>{{"Name", "2024年第二季度配比信息价"}, {"ShortName", "配比信息价"}}),
           market});
}

// The edit icon of a mix with a composition of the work's own: a pencil over a sheet.
void writeEditIcon(const SampleFolders &p_F)
{
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved; a QPainter should not be
        // active on an image that is being read.
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(90, 90, 90));
        p.setBrush(Qt::white);
        p.drawRect(1, 2, 10, 12);
        p.setPen(QPen(QColor(200, 110, 20), 2.5));
        p.drawLine(6, 12, 14, 3);
    }
    // The icon is encoded in memory first, so the file is written by a single call with its
    // complete content.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    icon.save(&buffer, "ICO");
    const QString folder = p_F.appPath + QStringLiteral("System/Ico/Edit/");
    CreatePath(folder);
    file::replaceFileWhole(folder + QStringLiteral("Edit.ico"), bytes, folder);
}

// The rows of work 4, its analysis summed from the quota items into their bill items and the work.
QList<dao::TableRows> workRows(const SampleFolders &p_F)
{
    // The work's ID is appended to setting names, which keeps the settings of several works apart
    // in one KeyInfo table.
    const QString w = QString::number(kGridWorkID);
    QList<dao::TableRows> out;
    out << keyInfo({{"计税方式" + w, "一般增值税"}, {"税率标准" + w, "2019"}, {"除税位数" + w, "2"}, {"计税位数" + w, "2"},
                    {"UnitWorkSecondKind_" + w, "土建"}, {"MateCalcKey", "原价|运杂费|损耗率"},
                    {"MateCalcWffs", "原价*(1+损耗率)+运杂费"}});
    out << dao::TableRows{QStringLiteral("WorkStruct"), {"ID", "Kind", "Name", "OCode", "WithDEKey", "DefaultQFClass"},
                          {{kGridWorkID, QStringLiteral("单位工程"), QStringLiteral("2#车库 混凝土与电气工程"), kGridWorkID,
                            kDEKey, QStringLiteral("建筑工程")}}};
    // Title, name and key are parallel lists separated by '|', as long as WithPriceCount says: the
    // market file goes with SC, the base file with DE.
    out << dao::TableRows{QStringLiteral("DEIndex"),
                          {"WorkID", "DEKey", "WithPriceCount", "WithPriceTitle", "WithPriceName", "WithPriceKey"},
                          {{kGridWorkID, kDEKey, 2, QStringLiteral("市场价|定额价"),
                            p_F.marketPriceFile + QLatin1Char('|') + p_F.basePriceFile, QStringLiteral("SC|DE")}}};
    out << dao::TableRows{QStringLiteral("Mate"),
                          {"ID", "Code", "Name", "Unit", "Kind", "Class", "OCode", "Waste", "IsZ", "SLCoe"},
                          {kOwnResource}};

    dao::TableRows items{QStringLiteral("Items"),
                         {"ID", "WorkID", "ParentID", "Level", "OCode", "TableClass", "ProjectKind", "Code", "Name", "Unit",
                          "Num", "DJ", "HJ", "QFClass", "DEKey", "AnalyzState", "SLCoe", "CaleKind"},
                         {}};
    // Items IDs and orders of this work lie above those of the other works.
    qint32 nextID = 1000;
    // Holds the latest ID at each level. Entry 0 stays 0, which makes level 1 rows top-level
    // items.
    qint32 parents[4] = {0, 0, 0, 0};
    qint32 bill = 0;
    QList<qint32> order;
    QMap<qint32, QMap<QString, double>> nodes; // node -> "key|id" -> quantity
    QMap<QString, double> work;
    QMap<QString, Use> uses;
    for (const ItemSpec &it : kItems) {
        const qint32 id = ++nextID;
        parents[it.level] = id;
        const QString kind = QString::fromUtf8(it.kind);
        if (kind == QLatin1String("DataBook"))
            bill = id;
        const bool priced = it.dj > 0;
        // The total is rounded to two places: 121.2 lamps at 168 give 20361.60. Level 1 rows have
        // neither quantity nor DEKey.
        items.rows << QVariantList{id, kGridWorkID, parents[it.level - 1], it.level, id, QStringLiteral("1"), kind,
                                   QString::fromUtf8(it.code), QString::fromUtf8(it.name), QString::fromUtf8(it.unit),
                                   it.level == 1 ? QVariant() : QVariant(it.num), priced ? QVariant(it.dj) : QVariant(),
                                   priced ? QVariant(RoundHalfEven(it.dj * it.num, 2)) : QVariant(),
                                   QStringLiteral("建筑工程"), it.level == 1 ? QString() : kDEKey,
                                   kind == QLatin1String("DE") ? QStringLiteral("1") : QString(),
                                   priced ? QVariant(it.rate) : QVariant(), it.caleKind};
        // Nodes, bill items and priced items end here; resources come from quota items alone.
        if (kind != QLatin1String("DE"))
            continue;
        // Must be asked before nodes[bill] is touched below, since operator[] creates the entry.
        // This puts a bill item into the order once, ahead of its first quota item.
        if (!nodes.contains(bill))
            order << bill;
        order << id;
        for (const QString &entry : QString::fromUtf8(it.uses).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            // The last colon separates the amount, because mix entries such as "PB:PB0001:10.1"
            // contain an earlier one.
            const qsizetype colon = entry.lastIndexOf(QLatin1Char(':'));
            const Use u = useOf(entry.left(colon));
            const QString key = u.mateKey + QLatin1Char('|') + QString::number(u.mateID);
            // The C15 mix in the first quota item comes to 10.1 * 8.6 = 86.86.
            const double number = entry.mid(colon + 1).toDouble() * it.num;
            uses.insert(key, u);
            // One amount is added at three levels. Water gives 5 * 8.6 = 43, 0.9 * 4.6 = 4.14 and
            // 2.2 * 2.8 = 6.16 in its quota items, and 53.3 for the work.
            nodes[id][key] += number;
            nodes[bill][key] += number;
            work[key] += number;
        }
    }
    // The calculation items of water are kept on their section "C" followed by its MateID.
    const qint32 water = SampleResourceNamed(QStringLiteral("水")).ID;
    // Braced lists are evaluated left to right, so the second nextID already has the increased
    // value and OCode equals the ID: 1016 after the 15 rows of kItems. Its TableClass keeps it
    // apart from the tree, whose rows have "1".
    items.rows << QVariantList{++nextID, kGridWorkID, 0, 1, nextID, QStringLiteral("C%1").arg(water),
                               QStringLiteral("DE"), QStringLiteral("C-1"), QStringLiteral("水 单价组成"), QStringLiteral("m³"),
                               1, QVariant(), QVariant(), QString(), kDEKey, QString(), QVariant(), 0};
    out << items;

    const QStringList analyzColumns{"WorkID", "NodeID", "MateID", "MateKey", "DEKey", "MateKind", "Number", "OCode", "RealNum",
                                    "JG", "SH", "IsZ", "NoT", "ZG", "Num_JG", "Num_SH"};
    dao::TableRows analyz{QStringLiteral("Mate_Analyz"), analyzColumns, {}};
    // A resource keeps one order at every level, as the analysis gives it: the rows of one
    // resource from several items of a subtree stand together and merge.
    QHash<QString, int> oCode;
    // Orders start at 1 and follow the map's sorted "key|id" texts, so they are the same in every
    // build.
    for (auto m = work.cbegin(); m != work.cend(); ++m)
        oCode.insert(m.key(), int(oCode.size()) + 1);
    // Rounds the finished sum to four places, not the single contributions. The values must match
    // analyzColumns one for one, since the code below changes them by index.
    auto row = [&](qint32 node, const QString &key, double number) {
        const Use &u = uses[key];
        const double n = RoundHalfEven(number, 4);
        return QVariantList{kGridWorkID, node, u.mateID, u.mateKey, kDEKey, u.kind, n, oCode[key], QVariant(),
                            0, 0, 0, 0, 0, QVariant(), QVariant()};
    };
    // Bill and quota items get rows with flags 0; the flags and shares appear in the work's own
    // rows below.
    for (qint32 node : order)
        for (auto m = nodes[node].cbegin(); m != nodes[node].cend(); ++m)
            analyz.rows << row(node, m.key(), m.value());
    dao::TableRows prices{QStringLiteral("MatePrice"),
                          {"WorkID", "MateID", "MateKey", "DEKey", "PriceKey", "Price", "HaveSJPrice", "NoSJPrice", "SLCoe",
                           "TranKind"},
                          {}};
    dao::TableRows infos{QStringLiteral("MateInfo"), {"WorkID", "MateID", "MateKey", "DEKey", "Price_SC"}, {}};
    // Node 0 stands for the whole work. Indexes 9 to 13 are JG, SH, IsZ, NoT and ZG, while 14 and
    // 15 are Num_JG and Num_SH.
    for (auto m = work.cbegin(); m != work.cend(); ++m) {
        QVariantList r = row(0, m.key(), m.value());
        const Use &u = uses[m.key()];
        double calcPrice = 0;
        if (const WorkRow *w = workRowOf(u)) {
            r[9] = w->jg;
            r[10] = w->sh;
            r[11] = w->isZ;
            r[12] = w->noT;
            r[13] = w->zg;
            // Ready-mixed concrete C30 comes to 10.1 * 4.6 = 46.46, so its share of 0.5 gives
            // 23.23 in Num_JG, and Num_SH takes the full 46.46.
            if (w->jgShare > 0)
                r[14] = RoundHalfEven(r[6].toDouble() * w->jgShare, 4);
            if (w->sh)
                r[15] = r[6];
            // Uses the ID as a position counted from 1, so kWorkRows may name catalogue resources
            // but no mix and no "#n" entry.
            const double rate = SampleResources()[u.mateID - 1].SLCoe;
            if (w->market > 0) {
                int digits = 2;
                // The two digits agree with the 除税位数 setting written to KeyInfo above. The SC row
                // stores the price without VAT twice, as Price and NoSJPrice, and the given one as
                // HaveSJPrice.
                calcPrice = GetNoSJPrice(w->market, rate, digits);
                prices.rows << QVariantList{kGridWorkID, u.mateID, u.mateKey, kDEKey, QStringLiteral("SC"), calcPrice,
                                            w->market, calcPrice, rate, 0};
            }
            // A settlement price is a separate JS row with the price alone; its VAT columns stay
            // null.
            if (w->settlement > 0)
                prices.rows << QVariantList{kGridWorkID, u.mateID, u.mateKey, kDEKey, QStringLiteral("JS"), w->settlement,
                                            QVariant(), QVariant(), QVariant(), QVariant()};
        }
        analyz.rows << r;
        // Every resource of the work gets a MateInfo row; without a market price, Price_SC is
        // null, not 0.
        infos.rows << QVariantList{kGridWorkID, u.mateID, u.mateKey, kDEKey, calcPrice > 0 ? QVariant(calcPrice) : QVariant()};
    }
    out << analyz << prices << infos;

    // With the formula in MateCalcWffs, water costs 5.2 * (1 + 2%) + 0.4 = 5.704. The values are
    // text, so the percent sign is kept.
    out << dao::TableRows{QStringLiteral("MateItems"),
                          {"WorkID", "MateID", "MateKey", "DEKey", "CalcKey", "Value"},
                          {{kGridWorkID, water, kMateKey, kDEKey, QStringLiteral("原价"), QStringLiteral("5.2")},
                           {kGridWorkID, water, kMateKey, kDEKey, QStringLiteral("运杂费"), QStringLiteral("0.4")},
                           {kGridWorkID, water, kMateKey, kDEKey, QStringLiteral("损耗率"), QStringLiteral("2%")}}};
    // The work's own composition of the C15 mix.
    dao::TableRows ms{QStringLiteral("MS"), {"WorkID", "MixMateID", "MateID", "MateKey", "Number"}, {}};
    // The amounts differ on purpose from the standard composition in samplemach.cpp, for instance
    // 0.286 of cement against 0.27. The members carry the mix key with catalogue IDs, matching the
    // copies buildMixCompositions puts into the mix library.
    for (const auto &[name, number] : {std::pair{"水泥 P.O 42.5", 0.286}, std::pair{"中砂", 0.52}, std::pair{"碎石 5~40", 0.84},
                                       std::pair{"水", 0.18}})
        ms.rows << QVariantList{kGridWorkID, kMixes[0].id, SampleResourceNamed(QString::fromUtf8(name)).ID, kMixMateKey, number};
    out << ms;
    return out;
}

} // namespace

// Names the mix library and its two price files; the edit icon is not in the list.
QStringList MateSampleFiles(const SampleFolders &p_F)
{
    return {p_F.dataPath + QStringLiteral("材料库/") + kMixLibraryName, mixFolder(p_F) + p_F.basePriceFile,
            mixFolder(p_F) + p_F.marketPriceFile};
}

void BuildMateSample(const SampleFolders &p_F, const QString &p_SchemaDir)
{
    const auto schema = [&](std::initializer_list<const char *> names) {
        QStringList files;
        for (const char *n : names)
            files << p_SchemaDir + QLatin1Char('/') + QString::fromLatin1(n) + QStringLiteral(".sql");
        return files;
    };
    {
        // The main library's short name heads its group when the list holds two libraries.
        const dao::Database main = OpenDB(p_F.mateLibrary);
        fillRateStandards(main);
        main.execute(QStringLiteral("INSERT INTO KeyInfo (Code, WithCode) VALUES ('ShortName', '建设工程材料')"));
    }
    // Replaces the mix library as a whole, so compositions must be added to it afterwards.
    buildMixLibrary(p_F, schema({"keyinfo", "matelib"}), PriceFileSchema(p_SchemaDir));
    writeEditIcon(p_F);
    // Rows are appended to the work database, so this is for a newly built one that does not hold
    // this work yet.
    dao::insertRows(OpenDB(p_F.workDBFullName), workRows(p_F));
}

} // namespace qv::sample
