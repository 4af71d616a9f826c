// The parts of an ".xlsx" as other writers spell them: rich and phonetic text, cells without
// addresses, ISO dates, styles, prefixes, relationships.
#include "sheet/workbook.h"

#include "packagewriter.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

using namespace qv::sheet;
using qv::test::Parts;
using qv::test::TempFolder;
using qv::test::workbookParts;
using qv::test::writePackage;

namespace {

// The Sheet comes back by value and is used after the workbook and the folder are gone, so it must
// depend on neither. The book is declared after the folder and is therefore destroyed before it.
Sheet readOne(const Parts &parts)
{
    TempFolder folder;
    const QString file = folder.file(QStringLiteral("book.xlsx"));
    writePackage(file, parts);
    Workbook book(file);
    return book.readSheet(1);
}

// The number goes only into the row element, so callers keep it in step with the addresses in
// their cells. Cells without an address take their row from it: the second such cell in row 2 is
// B2.
QByteArray row(const QByteArray &cells, int r = 1)
{
    return "<row r=\"" + QByteArray::number(r) + "\">" + cells + "</row>";
}

QByteArray data(const QByteArray &rows)
{
    return "<sheetData>" + rows + "</sheetData>";
}

// A cell's s attribute counts the xf entries of cellXfs from 0, so 1 is format 14 and 3 is the
// custom 164. If the xf in cellStyleXfs were counted too, s="1" would land on format 0 and 45366
// would stay a plain number.
const QByteArray dateStyles = "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/>"
                              "<numFmt numFmtId=\"165\" formatCode=\"yyyy-mm\"/></numFmts>"
                              "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
                              "<cellXfs count=\"5\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"2\"/>"
                              "<xf numFmtId=\"164\"/><xf numFmtId=\"165\"/></cellXfs>";

TEST(XlsxParts, CellsAsWritersSpellThem)
{
    // Entry 1 joins its two runs and keeps the trailing space. The reading inside rPh is also a t
    // element, so collecting t elements without regard to their parent would add すい to the text.
    const QByteArray shared = "<si><t>普通</t></si>"
                              "<si><r><t>水</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">泥 </t></r>"
                              "<rPh sb=\"0\" eb=\"1\"><t>すい</t></rPh></si>"
                              "<si><t/></si>";
    // Cells and rows without an address follow the one before, so C1 and then a bare cell gives
    // D1. Unusable content is not treated alike: a bad shared index, an error or 12,5 reads as
    // empty, while a d cell that holds no date keeps its text. A range written B2:A1 does not
    // carry the 7 of A1 to B2.
    const struct
    {
        const char *name;
        QByteArray body;
        const char *address;
        const char *text;
    } cases[] = {
        {"shared", data(row("<c r=\"A1\" t=\"s\"><v>0</v></c>")), "A1", "普通"},
        {"rich shared, phonetic left out", data(row("<c r=\"B1\" t=\"s\"><v>1</v></c>")), "B1", "水泥 "},
        {"shared index beyond the table", data(row("<c r=\"A1\" t=\"s\"><v>9</v></c>")), "A1", ""},
        {"shared index not a number", data(row("<c r=\"A1\" t=\"s\"><v>x</v></c>")), "A1", ""},
        {"inline rich", data(row("<c r=\"A1\" t=\"inlineStr\"><is><r><t>a</t></r><r><t>b</t></r></is></c>")), "A1", "ab"},
        {"inline with entities", data(row("<c r=\"A1\" t=\"inlineStr\"><is><t>&lt;&#27700;&amp;</t></is></c>")), "A1", "<水&"},
        {"formula text", data(row("<c r=\"A1\" t=\"str\"><f>A2&amp;\"x\"</f><v>ax</v></c>")), "A1", "ax"},
        {"error", data(row("<c r=\"A1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>")), "A1", ""},
        {"false", data(row("<c r=\"A1\" t=\"b\"><v>0</v></c>")), "A1", "FALSE"},
        {"formula without result", data(row("<c r=\"A1\"><f>B1*2</f></c>")), "A1", ""},
        {"number with spaces", data(row("<c r=\"A1\"><v> 12.50 </v></c>")), "A1", "12.5"},
        {"number that is none", data(row("<c r=\"A1\"><v>12,5</v></c>")), "A1", ""},
        {"cells without addresses", data(row("<c><v>1</v></c><c><v>2</v></c>", 2)), "B2", "2"},
        {"rows without numbers", data("<row><c><v>1</v></c></row><row><c><v>2</v></c></row>"), "A2", "2"},
        {"address after a gap", data(row("<c r=\"C1\"><v>3</v></c><c><v>4</v></c>")), "D1", "4"},
        {"out of order", data(row("<c r=\"C1\"><v>3</v></c><c r=\"A1\"><v>1</v></c>")), "A1", "1"},
        {"twice at one place, the last wins", data(row("<c r=\"A1\"><v>1</v></c><c r=\"A1\"><v>9</v></c>")), "A1", "9"},
        {"prefixed elements",
         "<x:sheetData xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:row r=\"1\">"
         "<x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>前缀</x:t></x:is></x:c></x:row></x:sheetData>",
         "A1", "前缀"},
        {"built-in date style", data(row("<c r=\"A1\" s=\"1\"><v>45366</v></c>")), "A1", "2024/3/15"},
        {"number style", data(row("<c r=\"A1\" s=\"2\"><v>780</v></c>")), "A1", "780"},
        {"custom date style", data(row("<c r=\"A1\" s=\"3\"><v>45366</v></c>")), "A1", "2024年3月15日"},
        {"custom month style", data(row("<c r=\"A1\" s=\"4\"><v>45366</v></c>")), "A1", "2024-03"},
        {"style beyond the table", data(row("<c r=\"A1\" s=\"99\"><v>45366</v></c>")), "A1", "45366"},
        {"ISO date", data(row("<c r=\"A1\" t=\"d\"><v>2024-03-15T00:00:00</v></c>")), "A1", "2024/3/15"},
        {"ISO date and time", data(row("<c r=\"A1\" t=\"d\"><v>2024-03-15T14:30:00</v></c>")), "A1", "2024/3/15 14:30"},
        {"ISO date, styled", data(row("<c r=\"A1\" t=\"d\" s=\"3\"><v>2024-03-15</v></c>")), "A1", "2024年3月15日"},
        {"ISO text that is no date", data(row("<c r=\"A1\" t=\"d\"><v>soon</v></c>")), "A1", "soon"},
        {"merged, top-left empty", data(row("<c r=\"B1\"><v>2</v></c>")) + "<mergeCells><mergeCell ref=\"A1:B1\"/></mergeCells>",
         "B1", "2"},
        {"merged range written backwards", data(row("<c r=\"A1\"><v>7</v></c>")) + "<mergeCells><mergeCell ref=\"B2:A1\"/></mergeCells>",
         "B2", ""},
    };
    // Serial 45366 is 15 March 2024 in the 1900 date system, the day the ISO cases spell out.
    // QString compares null and empty as equal, so an expected "" accepts both.
    for (const auto &c : cases)
        EXPECT_EQ(readOne(workbookParts(c.body, shared, dateStyles)).cell(QString::fromLatin1(c.address)),
                  QString::fromUtf8(c.text))
            << c.name;
}

TEST(XlsxParts, UsedRangeCountsCellsThatShowSomething)
{
    // A3 has only a style, Z3 and D5 hold empty strings and the error in A12 reads as empty.
    // Counted, they would stretch the range to rows 3 to 12 and columns A to Z. C5 and B9 remain,
    // the latter spread to C11 by its merged area.
    const Sheet sheet = readOne(workbookParts(
        data(row("<c r=\"A3\" s=\"1\"/><c r=\"Z3\" t=\"inlineStr\"><is><t></t></is></c>", 3)
             + row("<c r=\"C5\"><v>1</v></c><c r=\"D5\" t=\"s\"><v>0</v></c>", 5)
             + row("<c r=\"B9\" t=\"inlineStr\"><is><t>x</t></is></c>", 9) + row("<c r=\"A12\" t=\"e\"><v>#N/A</v></c>", 12))
            + "<mergeCells><mergeCell ref=\"B9:C11\"/><mergeCell ref=\"E20:F30\"/></mergeCells>",
        "<si><t></t></si>"));
    EXPECT_EQ(sheet.firstRow(), 5);
    EXPECT_EQ(sheet.lastRow(), 11); // the merged area of B9; not the one of the empty E20
    EXPECT_EQ(sheet.firstColumn(), 2);
    EXPECT_EQ(sheet.lastColumn(), 3);
    // A cell inside a merged area reads as its top-left cell does; D11 lies just outside.
    EXPECT_EQ(sheet.cell(u"C11"), QStringLiteral("x"));
    EXPECT_EQ(sheet.cell(u"D11"), QString());
}

TEST(XlsxParts, SheetsInWorkbookOrderHiddenOnesIncluded)
{
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // Serial 0 under a date style makes A1 depend on the workbook's date system. The parts are
    // replaced by position below, index 3 being the relationships and index 2 the workbook, so the
    // order workbookParts gives them matters.
    Parts parts = workbookParts(data(row("<c r=\"A1\" s=\"1\"><v>0</v></c>")), {}, dateStyles);
    // Strict-schema relationship names, an absolute target, a hidden sheet, the 1904 system.
    parts[3].second = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"s2\" Type=\"http://purl.oclc.org/ooxml/officeDocument/relationships/worksheet\""
                      " Target=\"/xl/worksheets/sheet1.xml\"/>"
                      "<Relationship Id=\"s1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/../worksheets/other.xml\"/>"
                      "<Relationship Id=\"st\" Type=\"" + rel + "/styles\" Target=\"styles.xml\"/>"
                      "<Relationship Id=\"x\" Type=\"" + rel + "/hyperlink\" Target=\"http://x/\" TargetMode=\"External\"/>"
                      "</Relationships>";
    // Sheets are numbered by their place in this list. Neither the sheetId values 5, 2, 3 nor the
    // relationships, where s2 stands before s1, give that order.
    parts[2].second = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\""
                      "http://purl.oclc.org/ooxml/officeDocument/relationships\"><workbookPr date1904=\"1\"/><sheets>"
                      "<sheet name=\"隐藏\" sheetId=\"5\" state=\"hidden\" r:id=\"s1\"/>"
                      "<sheet name=\"第二\" sheetId=\"2\" r:id=\"s2\"/>"
                      "<sheet name=\"缺页\" sheetId=\"3\" r:id=\"nowhere\"/></sheets></workbook>";
    // The target worksheets/../worksheets/other.xml counts from xl/ and so resolves to this name.
    parts.append(qMakePair(QByteArray("xl/worksheets/other.xml"), QByteArray("<worksheet><sheetData><row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>藏</t>"
                                             "</is></c></row></sheetData></worksheet>")));
    TempFolder folder;
    const QString file = folder.file(QStringLiteral("book.xlsx"));
    writePackage(file, parts);
    Workbook book(file);
    EXPECT_EQ(book.sheetNames(), (QStringList{"隐藏", "第二", "缺页"}));
    EXPECT_EQ(book.readSheet(1).cell(u"B2"), QStringLiteral("藏"));
    // With date1904 set, day 0 is 1 January 1904.
    EXPECT_EQ(book.readSheet(2).cell(u"A1"), QStringLiteral("1904/1/1"));
    EXPECT_EQ(book.readSheet(3).lastRow(), 0); // a sheet without a part of its own shows nothing
}

} // namespace
