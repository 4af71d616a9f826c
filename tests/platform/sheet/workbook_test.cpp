// Workbooks made by other spreadsheet programs (fixtures/make_fixtures.sh), read as their
// cells show them; addresses; text files.
#include "sheet/workbook.h"

#include "tempfolder.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace qv::sheet;
using qv::test::TempFolder;

namespace {

QString fixture(const char *name)
{
    return QStringLiteral(QV_SHEET_FIXTURES "/") + QString::fromUtf8(name);
}

// An address and the text expected there, both in UTF-8. An empty text means that the cell must
// read as empty, which includes cells outside the sheet's used area.
struct CellCase
{
    const char *address;
    const char *text;
};

// The first sheet of the supplier price list (fixtures/make_prices.py) as every format shows it.
const CellCase priceCells[] = {
    {"A1", "2024年第一季度材料价格"}, {"E1", "2024年第一季度材料价格"}, // a merged title
    {"A2", "材料编号"}, {"E2", "发布日期"}, {"A3", "0101001"}, {"B3", "普通硅酸盐水泥 P.O42.5"},
    {"C6", "m³"}, {"B5", "螺纹钢 HRB400 Φ12"}, {"B8", "  前后有空格的名称  "},
    {"D3", "456.5"}, {"D4", "780"}, // shown as 780.00: the general form all the same
    {"D5", "3980.25"}, {"D6", "0.1"}, {"D8", "1234567890123"}, {"A10", "20240315"}, {"D10", "-12.5"},
    {"D11", "0"}, {"D14", "2.5E-09"},
    {"E3", "2024/3/15"}, {"E4", "2024/1/2"}, {"E5", "2023年12月31日"}, {"E6", "2024-03-15 14:30:05"},
    {"A7", ""}, {"E7", ""}, {"A12", ""}, {"A13", ""}, {"B14", "隔两行之后"}, // empty rows between
    {"C16", "TRUE"}, {"D16", ""}, // an error value reads ""
    {"B17", "合并的两行"}, {"C17", "合并的两行"}, {"B18", "合并的两行"}, {"C18", "合并的两行"}, {"D17", ""},
    {"F3", ""}, {"A19", ""}, {"XFD1048576", ""},
};

// The parameter is a fixture's file name. Every file is held to the same table, so a difference
// between the formats' readers shows up as a failure.
class PriceWorkbook : public testing::TestWithParam<const char *>
{
};

TEST_P(PriceWorkbook, ReadsEverySheetAsItsCellsShow)
{
    Workbook book(fixture(GetParam()));
    // An ASSERT, because the rest of the test reads sheets 1 to 3 and would only add follow-on
    // failures.
    ASSERT_EQ(book.sheetCount(), 3);
    EXPECT_EQ(book.sheetNames(), (QStringList{"材料价格", "说明", "空白"}));
    EXPECT_EQ(book.sheetName(2), QStringLiteral("说明"));

    const Sheet prices = book.readSheet(1);
    EXPECT_EQ(prices.name(), QStringLiteral("材料价格"));
    EXPECT_EQ(prices.firstRow(), 1);
    // Row 18 counts only because the merged area B17:C18 reaches into it; the text export of the
    // same sheet ends at row 17.
    EXPECT_EQ(prices.lastRow(), 18);
    EXPECT_EQ(prices.firstColumn(), 1);
    EXPECT_EQ(prices.lastColumn(), 5);
    // The table also asks for XFD1048576, far outside the used area, which must give an empty
    // string and not an error.
    for (const CellCase &c : priceCells)
        EXPECT_EQ(prices.cell(QString::fromUtf8(c.address)), QString::fromUtf8(c.text)) << c.address;
    // A formula's last result; openpyxl writes formulas without one.
    EXPECT_EQ(prices.cell(u"D9"), QString::fromLatin1(QByteArray(GetParam()) == "prices_inline.xlsx" ? "" : "913"));

    // Reads a second sheet from the same Workbook, so reading one sheet must not use the book up
    // for the next.
    const Sheet notes = book.readSheet(2);
    EXPECT_EQ(notes.cell(u"A1"), QStringLiteral("本表价格含税"));
    EXPECT_EQ(notes.cell(u"B2"), QStringLiteral("3.14159"));
    EXPECT_EQ(notes.cell(u"C3"), QStringLiteral("第三行"));
    EXPECT_EQ(notes.lastRow(), 3);
    EXPECT_EQ(notes.lastColumn(), 3);

    const Sheet empty = book.readSheet(3);
    EXPECT_EQ(empty.name(), QStringLiteral("空白"));
    // A sheet without cells reports 0 as its last row and column, so a loop from 1 to lastRow()
    // does not run.
    EXPECT_EQ(empty.lastRow(), 0);
    EXPECT_EQ(empty.lastColumn(), 0);
    EXPECT_EQ(empty.cell(1, 1), QString());

    // Sheets are numbered from 1 to sheetCount(). A number outside that range is a caller's
    // mistake and throws, unlike a cell outside the sheet, which reads as empty.
    EXPECT_THROW(book.readSheet(0), std::out_of_range);
    EXPECT_THROW(book.readSheet(4), std::out_of_range);
    EXPECT_THROW(book.sheetName(4), std::out_of_range);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PriceWorkbook,
                         testing::Values("prices_shared.xlsx", "prices_inline.xlsx", "prices.xls",
                                         "prices_chart.xls")); // a chart embedded in the first sheet

// Covers the three ways to name a cell: row and column numbers, letters with a row number, and a
// whole address. The numeric form takes the row first, the one with letters takes the column
// first.
TEST(SheetAddress, ColumnLettersAndRowInEveryForm)
{
    Workbook book(fixture("prices_shared.xlsx"));
    const Sheet sheet = book.readSheet(1);
    const QString name = QStringLiteral("普通硅酸盐水泥 P.O42.5");
    EXPECT_EQ(sheet.cell(3, 2), name);
    EXPECT_EQ(sheet.cell(u"B", 3), name);
    EXPECT_EQ(sheet.cell(u"b", 3), name);
    // Case and the $ signs of absolute references make no difference.
    for (const char16_t *address : {u"B3", u"b3", u"$B$3", u"B$3", u"$B3"})
        EXPECT_EQ(sheet.cell(address), name) << QString::fromUtf16(address).toStdString();
    // Anything but one to three letters up to XFD followed by a row number without leading zeros
    // gives an empty string. B03 is therefore not taken for B3, although its number would be the
    // same.
    for (const char16_t *address : {u"", u"B", u"3", u"3B", u"B0", u"B03", u"B-3", u"B3.0", u"B 3", u"AAAA3",
                                    u"XFE3", u"无3", u"B3x"})
        EXPECT_EQ(sheet.cell(address), QString()) << QString::fromUtf16(address).toStdString();
    EXPECT_EQ(sheet.cell(u"无", 3), QString()); // the mapping dialog's "no column"
    EXPECT_EQ(sheet.cell(u"", 3), QString());
    // Rows and columns count from 1, so 0 and negative numbers lie outside and read as empty.
    EXPECT_EQ(sheet.cell(0, 2), QString());
    EXPECT_EQ(sheet.cell(3, 0), QString());
    EXPECT_EQ(sheet.cell(-1, -1), QString());

    // Letters count in base 26 with A as 1 and no zero: ZZ is 26 × 26 + 26 = 702, and XFD is 24 ×
    // 676 + 6 × 26 + 4 = 16384. A result of 0 means "not a column", for XFE as well as for text
    // with other characters.
    const struct
    {
        const char16_t *letters;
        int column;
    } columns[] = {{u"A", 1}, {u"z", 26}, {u"AA", 27}, {u"AZ", 52}, {u"ZZ", 702}, {u"XFD", 16384},
                   {u"XFE", 0}, {u"", 0}, {u"A1", 0}, {u"ÄB", 0}};
    for (const auto &c : columns) {
        EXPECT_EQ(columnNumber(c.letters), c.column) << QString::fromUtf16(c.letters).toStdString();
        // Only valid columns can be turned back into letters. These come back as capitals, so "z"
        // is compared as "Z".
        if (c.column) {
            EXPECT_EQ(columnLetters(c.column), QString::fromUtf16(c.letters).toUpper());
        }
    }
    // The way back has the same bounds: outside 1 to 16384 there are no letters.
    EXPECT_EQ(columnLetters(0), QString());
    EXPECT_EQ(columnLetters(16385), QString());
}

// Kept apart from PriceWorkbook since a text file has one sheet and neither number formats nor
// merged areas, so several cells read differently.
class PriceText : public testing::TestWithParam<const char *>
{
};

// A spreadsheet program's export of the first sheet: texts as written, no merged areas.
TEST_P(PriceText, ReadsChineseTextInBothEncodings)
{
    Workbook book(fixture(GetParam()));
    // The only sheet of a text file is named after the file; chopped(4) takes off ".csv".
    EXPECT_EQ(book.sheetNames(), QStringList{QString::fromLatin1(GetParam()).chopped(4)});
    const Sheet sheet = book.readSheet(1);
    // Compare with priceCells: D4 keeps its written "780.00" where the workbooks give "780", and
    // B1 is empty because no merged title fills it.
    const CellCase cells[] = {{"A1", "2024年第一季度材料价格"}, {"B1", ""}, {"A3", "0101001"},
                              {"B5", "螺纹钢 HRB400 Φ12"}, {"C6", "m³"}, {"B8", "  前后有空格的名称  "},
                              {"D4", "780.00"}, {"E5", "2023年12月31日"}, {"D9", "913"}, {"A7", ""},
                              {"B14", "隔两行之后"}, {"C16", "TRUE"}};
    for (const CellCase &c : cells)
        EXPECT_EQ(sheet.cell(QString::fromUtf8(c.address)), QString::fromUtf8(c.text)) << c.address;
    // Only rows present in the text count, so the last is 17 and not 18.
    EXPECT_EQ(sheet.lastRow(), 17);
    EXPECT_EQ(sheet.lastColumn(), 5);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PriceText, testing::Values("prices_utf8bom.csv", "prices_gb18030.csv"));

// Each case checks one cell, chosen so that a wrong split shows: in "row after a quoted break", A2
// is "y" only if the line break inside the quotes did not start a new row. Malformed quoting is
// read leniently and raises no error, so an unclosed quote runs to the end of the file.
TEST(CsvFile, FieldsQuotesAndLineEnds)
{
    TempFolder folder;
    const struct
    {
        const char *name;
        // Bytes rather than a QString, because the encoding is part of the case: the same reader
        // must recognise UTF-8 with and without a mark, and GB18030.
        QByteArray bytes;
        const char *address;
        const char *text;
    } cases[] = {
        {"plain", "a,b,c\nd,e,f", "C2", "f"},
        {"crlf", "a,b\r\nc,d\r\n", "B2", "d"},
        {"cr", "a,b\rc,d", "A2", "c"},
        {"comma in quotes", "\"1,5\",x", "A1", "1,5"},
        {"doubled quote", "\"say \"\"hi\"\"\",x", "A1", "say \"hi\""},
        {"line break in quotes", "\"two\nlines\",x\ny", "A1", "two\nlines"},
        {"row after a quoted break", "\"two\nlines\",x\ny", "A2", "y"},
        {"empty fields", ",,z", "C1", "z"},
        {"text after closing quote", "\"ab\"c,d", "A1", "abc"},
        {"unclosed quote", "\"abc", "A1", "abc"},
        {"leading zeros kept", "007,1.50", "B1", "1.50"},
        {"utf-8 without mark", "水泥,t", "A1", "水泥"},
        {"gb18030", QStringEncoder("GB18030")(QStringLiteral("螺纹钢,吨")), "B1", "吨"},
        {"utf-8 mark", "\xEF\xBB\xBF" "编号,名称", "A1", "编号"},
    };
    for (const auto &c : cases) {
        // Each case overwrites the same file. The book of the previous turn is destroyed by then,
        // as it is local to the loop body.
        const QString file = folder.write(QStringLiteral("c.csv"), c.bytes);
        Workbook book(file);
        EXPECT_EQ(book.readSheet(1).cell(QString::fromUtf8(c.address)), QString::fromUtf8(c.text)) << c.name;
    }
}

} // namespace
