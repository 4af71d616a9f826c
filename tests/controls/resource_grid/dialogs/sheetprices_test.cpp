// The spreadsheet side of the price import: the scan of a worksheet by mapped columns with its
// stop rule, codes trimmed and each taken once with repeats reported, the pairing with the grid's
// resource rows by exact code, and the rows a kept pair prices.
#include "../mateworld.h"

#include "sheetprices.h"

#include "mateerror.h"
#include "matelayout.h"
#include "matesheet.h"

#include "sheet/workbook.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::mate;

namespace {

const SheetPriceColumns kABCD{"A", "B", "C", "D"};

// The first sheet of a ".csv" workbook of those lines.
sheet::Sheet csvSheet(const test::TempFolder &folder, const QStringList &lines)
{
    const QString file = folder.write("价格.csv", lines.join("\r\n").toUtf8());
    sheet::Workbook book(file);
    return book.readSheet(1);
}

QString items(const SheetPriceScan &scan)
{
    QStringList out;
    for (const SheetPriceItem &i : scan.items)
        out << QString("%1:%2/%3/%4/%5").arg(i.row).arg(i.code, i.name, i.unit).arg(i.price);
    return out.join('|');
}

// A grid sheet over the fixture's layout with rows of (kind, code, MateID, MateKey).
struct GridRow
{
    RowKind kind;
    const char *code;
    qint32 mateID;
    const char *mateKey;
};

MateSheet gridOf(std::initializer_list<GridRow> rows)
{
    static test::MateWorld world;
    MateSheet s(BuildMateLayout(world.context()));
    for (const GridRow &g : rows) {
        const int r = s.appendRow(g.kind);
        s.setText(r, Col_Code, g.code);
        s.setText(r, s.layout().m_Col_MateID, QString::number(g.mateID));
        s.setText(r, s.layout().m_Col_MateKey, g.mateKey);
    }
    return s;
}

} // namespace

TEST(SheetPricesTest, shouldReadEachCodeOnceFromItsFirstRowAndReportTheRepeats)
{
    test::TempFolder folder;
    const sheet::Sheet s = csvSheet(folder, {
                                                "材料编号,材料名称,单位,单价",       // a header row takes part
                                                " 0101 ,水泥,t,456.5",                // blanks around the code
                                                ",无编号的行,t,1",                     // no code: passed over
                                                "0102,中砂,m³,约120元",               // no leading number: 0
                                                "0101,水泥 (重复),t,470",              // a repeat of row 2
                                                "0103,碎石,m³,",                       // no price: not 0
                                                "0103,碎石 (有价),m³,98",              // the code's first price
                                                "0104,石灰,t,\"  \"",                   // blanks are no price
                                                "",
                                                "0101,水泥 (再次),t,480",
                                                "0105,钢筋,t,\"4,185.50\"",           // thousands grouped
                                                "0106,钢丝,t,\"1,23\"",               // not grouped: 1
                                            });
    const SheetPriceScan scan = ScanSheetPrices(s, kABCD);
    EXPECT_EQ(items(scan), "1:材料编号/材料名称/单位/0|2:0101/水泥/t/456.5|4:0102/中砂/m³/0|7:0103/碎石 (有价)/m³/98|"
                           "11:0105/钢筋/t/4185.5|12:0106/钢丝/t/1");
    ASSERT_EQ(scan.duplicates.size(), 2u);
    EXPECT_EQ(scan.duplicates[0].code, "0101");
    EXPECT_EQ(scan.duplicates[0].firstRow, 2);
    EXPECT_EQ(scan.duplicates[0].row, 5);
    EXPECT_EQ(scan.duplicates[1].row, 10);
    QStringList unpriced;
    for (const SheetPriceScan::Unpriced &u : scan.unpriced)
        unpriced << QString("%1@%2").arg(u.code).arg(u.row);
    EXPECT_EQ(unpriced.join('|'), "0103@6|0104@8");
    EXPECT_EQ(scan.unreadCodeRows, 0);

    // Columns in another order, one left out.
    const SheetPriceScan other = ScanSheetPrices(s, {"a", "无", "", "D"});
    EXPECT_EQ(other.items[1].name, "");
    EXPECT_EQ(other.items[1].price, 456.5);
}

TEST(SheetPricesTest, shouldReadBelowRow1500OnlyWhileTheNameCellHoldsText)
{
    struct Case
    {
        int namedRows;  // rows 1 to this hold a code and a name
        int codeRowsAfter; // then one row without a name, then rows with codes and names
        int stopRow, items, unread;
    };
    const Case cases[] = {
        {20, 5, 27, 26, 0},       // all of a short sheet is read
        {2000, 0, 2001, 2000, 0}, // read as long as the names go on
        {1600, 3, 1601, 1600, 4}, // a gap past row 1499 ends the scan: the rest is counted
    };
    for (const Case &c : cases) {
        QStringList lines;
        for (int r = 1; r <= c.namedRows; ++r)
            lines << QString("C%1,名称%1,t,%1").arg(r);
        if (c.codeRowsAfter) {
            lines << QString("X0,,t,1");
            for (int k = 1; k <= c.codeRowsAfter; ++k)
                lines << QString("X%1,后面%1,t,1").arg(k);
        }
        test::TempFolder folder;
        const SheetPriceScan scan = ScanSheetPrices(csvSheet(folder, lines), kABCD);
        EXPECT_EQ(scan.stopRow, c.stopRow) << c.namedRows;
        EXPECT_EQ(int(scan.items.size()), c.items) << c.namedRows;
        EXPECT_EQ(scan.unreadCodeRows, c.unread) << c.namedRows;
    }
}

TEST(SheetPricesTest, shouldRefuseColumnsThatCannotImport)
{
    test::TempFolder folder;
    const sheet::Sheet s = csvSheet(folder, {"0101,水泥,t,456.5"});
    struct Case
    {
        SheetPriceColumns columns;
        const char *says;
    };
    const Case cases[] = {
        {{"无", "B", "C", "D"}, "未指定“材料编号”对应的列"},
        {{"A", "B", "C", "无"}, "未指定“单价”对应的列"},
        {{"A", "B", "C", ""}, "未指定“单价”对应的列"},
        {{"A", "B", "1", "D"}, "“单位”对应的列“1”不是Excel的列"},
        {{"A", "[", "C", "D"}, "“材料名称”对应的列“[”不是Excel的列"},
        {{"A", "B", "C", "XFE"}, "“单价”对应的列“XFE”不是Excel的列"},
    };
    for (const Case &c : cases) {
        try {
            ScanSheetPrices(s, c.columns);
            ADD_FAILURE() << c.says;
        } catch (const MateTableError &e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.says))) << e.message().toStdString();
        }
    }
}

TEST(SheetPricesTest, shouldPairEveryResourceRowOfTheSameCodeAndNoOtherRow)
{
    test::TempFolder folder;
    const SheetPriceScan scan = ScanSheetPrices(
        csvSheet(folder, {"0101,水泥,t,456.5", "0202,钢筋,t,4200", "130001,平板灯,套,150", "abc,小写,个,1"}), kABCD);
    const MateSheet grid = gridOf({
        {RowKind::GroupHeader, "", 0, ""},
        {RowKind::Resource, "0202", 100000, "CJ1"},
        {RowKind::Resource, "0101 ", 7, "CJ1"}, // a code with a trailing blank
        {RowKind::Resource, "0101", 7, "AA0"},  // the same code in another library
        {RowKind::Resource, "ABC", 9, "CJ1"},   // codes compare exactly
        {RowKind::Aggregate, "130001", 0, ""},  // a main-material row summed from items
        {RowKind::Resource, "130001", 0, ""},
        {RowKind::SubtotalMaterial, "", 0, ""},
    });
    QStringList pairs;
    for (const SheetPricePair &p : PairSheetPrices(scan, grid))
        pairs << scan.items[p.item].code + ">" + QString::number(p.gridRow);
    EXPECT_EQ(pairs.join('|'), "0101>3|0101>4|0202>2");
}

TEST(SheetPricesTest, shouldPriceExactlyTheRowsOfAKeptResource)
{
    const MateSheet grid = gridOf({
        {RowKind::Resource, "0202", 100000, "CJ1"},
        {RowKind::Resource, "0202", 100000, "AA0"},
        {RowKind::Resource, "0303", 34464, "CJ1"}, // 100000 in 16 bits
        {RowKind::Resource, "0202", 100000, "CJ1"}, // the same resource under another quota library
        {RowKind::Aggregate, "", 0, ""},
    });
    QStringList rows;
    for (const RowPrice &r : RowsToPrice(grid, {{100000, "CJ1", 4200}, {0, "", 1}, {5, "CJ1", 3}}))
        rows << QString("%1=%2").arg(r.row).arg(r.price);
    EXPECT_EQ(rows.join('|'), "1=4200|4=4200");
}
