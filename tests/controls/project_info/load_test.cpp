// Loading a work's sheet: seeding from the template, the rows and their look, defaults stored,
// the price-file groups; the control's identity, dispatch interface and persistence.
#include "workinfofixture.h"

#include "com/registry.h"
#include "workinfoerror.h"

using namespace workinfofixture;
using qv::grid::CellProperty;

namespace {

using LoadTest = WorkInfoTest;

// Work 1 is a project, so its rows come from class XM although DW is passed. The test compares the
// grid, as code, label and value, with the table, as code and text: a title row shows as Title but
// is stored under its own code T1.
TEST_F(LoadTest, shouldSeedAProjectFromClassXMWithItsNameAndStoreTheDefaults)
{
    load(1, QStringLiteral("DW"));

    EXPECT_EQ(shown(), (QStringList{"Title:项目信息=项目信息", "M_WorkName:项目名称=示例项目", "M_Date:编制日期=" + today(),
                                    "M_JGLX:结构类型=框架结构"}));
    EXPECT_EQ(stored(1), (QStringList{"T1=", "M_WorkName=示例项目", "M_Date=" + today(), "M_JGLX=框架结构"}));

    // A second load reads the stored rows and seeds nothing again
    execute("UPDATE WorkInfo SET \"Text\"='钢结构' WHERE Code='M_JGLX'");
    load(1);
    // Seeding again would have doubled the four rows.
    EXPECT_EQ(stored(1).size(), 4);
    // A stored value wins over the default: 框架结构 is filled in only where the text is empty.
    EXPECT_EQ(grid().textMatrix(rowOf("M_JGLX"), 1), "钢结构");
}

TEST_F(LoadTest, shouldSeedAnotherKindFromTheClassGivenKeepingTheTemplateName)
{
    load(2);

    // Only the project takes its name from the works; this one keeps the text the template gives.
    EXPECT_EQ(grid().textMatrix(rowOf("M_WorkName"), 1), "单位工程");
    EXPECT_EQ(grid().textMatrix(rowOf("M_Coe"), 1), "1") << "the first WithItem value is the default";
    // Only the first seven rows are compared. The defaults are in the table right after the load,
    // without an edit.
    EXPECT_EQ(stored(2).mid(0, 7), (QStringList{"T1=", "M_WorkName=单位工程", "M_Coe=1", "M_Price=0", "M_UnitPrice=0",
                                               "M_List=A", "T2="}));
    // The stored empty M_Coe text the default replaced counts as a change
    EXPECT_EQ(column("SELECT AnalyzState FROM Items WHERE WorkID=2"), (QStringList{"", ""}));
    // The default stored for work 2 leaves the item of work 3 untouched.
    EXPECT_EQ(column("SELECT AnalyzState FROM Items WHERE WorkID=3"), QStringList{"1"});
}

TEST_F(LoadTest, shouldShowTitlesAsCollapsibleMergedHeadersAndRowsAtTheirHeights)
{
    load(2);

    const int t1 = rowOf("Title"), t2 = rowOf("Title*"), remark = rowOf("M_SM");
    // Heights read back as shown, to the pixel
    EXPECT_NEAR(grid().rowHeight(t1), 260, 14);
    EXPECT_EQ(grid().rowHeight(rowOf("M_Coe")), 300);
    EXPECT_EQ(grid().rowHeight(remark), 600) << "a remark row is twice as high";
    EXPECT_TRUE(grid().mergeRow(t1));
    EXPECT_EQ(grid().cell(CellProperty::FontBold, t1, 1).toBool(), true);
    EXPECT_EQ(grid().cell(CellProperty::Alignment, t1, 0).toInt(), int(qv::grid::LeftCenter));
    // Titles stand at level 0 and their rows at level 1, which is what lets a title collapse the
    // rows under it.
    EXPECT_EQ(grid().rowOutlineLevel(t1), 0);
    EXPECT_EQ(grid().rowOutlineLevel(remark), 1);
    // "标题信息*" comes collapsed, "标题信息" expanded
    EXPECT_EQ(grid().isCollapsed(t2), int(qv::grid::OutlineState::Collapsed));
    // The row is still in the grid and found by its code; it is hidden because its title is
    // collapsed.
    EXPECT_FALSE(grid().rowShown(remark));
    EXPECT_EQ(grid().isCollapsed(t1), int(qv::grid::OutlineState::Expanded));
    EXPECT_TRUE(grid().rowShown(rowOf("M_Coe")));
    // Code and ID columns are hidden keys; labels right aligned
    EXPECT_EQ(grid().colWidth(2), 0);
    EXPECT_EQ(grid().colWidth(3), 0);
    EXPECT_EQ(grid().colAlignment(0), int(qv::grid::RightCenter));
}

TEST_F(LoadTest, shouldListEachQuotaLibrarysPriceFilesByTheirWholeNames)
{
    // The names are separated by bars in the order of the library's price keys, so the empty
    // middle part leaves DE blank and c goes to DQ. Only the final extension is cut: the dot in
    // 2024.05 must survive.
    execute("UPDATE DEIndex SET WithPriceName='2024.05补充价.KXJG||c.KXJG' WHERE DEKey='DE1'");
    // DE9 has no library in the data folder, so its title has to say so while its price file is
    // still listed.
    execute("INSERT INTO DEIndex (WorkID, DEKey, WithPriceTitle, WithPriceName, WithPriceKey) "
            "VALUES (2, 'DE9', '市场价', 'x.KXJG', 'SC')");
    load(2);

    const QStringList all = shown();
    // The rows from the table come first; the comparison starts at the first price-file title.
    const QStringList tail = all.mid(all.indexOf("Title:对应价格文件[房建]=对应价格文件[房建]"));
    // A price row's code joins the library key and the price key, as in Price_DE1,SC.
    EXPECT_EQ(tail, (QStringList{"Title:对应价格文件[房建]=对应价格文件[房建]", "Price_DE1,SC:市场价=2024.05补充价",
                                 "Price_DE1,DE:定额价=", "Price_DE1,DQ:地区价=c",
                                 "Title:对应价格文件[安装]=对应价格文件[安装]", "Price_DE2,SC:安装市场价=",
                                 // A library missing from the data folder is said on its own row
                                 "Title:对应价格文件[未找到定额库：DE9]=对应价格文件[未找到定额库：DE9]",
                                 "Price_DE9,SC:市场价=x"}));
    EXPECT_NEAR(grid().rowHeight(rowOf("Price_DE2,SC") - 1), 250, 14) << "an added title row";
    // Column 3 holds the table row's ID, so an empty one marks a row that is not stored in the
    // table.
    EXPECT_TRUE(grid().textMatrix(rowOf("Price_DE1,SC"), 3).isEmpty()) << "price-file rows have no table row";
}

TEST_F(LoadTest, shouldShowNoPriceFilesUnlessTheWorkDatabaseAllowsIt)
{
    // This setting in the work database switches the price-file groups off as a whole.
    execute("UPDATE KeyInfo SET WithCode='0' WHERE Code='CanEditWithPriceFileName'");
    load(2);
    for (const QString &row : shown())
        EXPECT_FALSE(row.startsWith("Price_")) << row.toStdString();
}

TEST_F(LoadTest, shouldUseTheTableTheHostNamesAndRefuseOneTheDatabaseLacks)
{
    // The statement is left without its closing bracket, so the template's table can take a
    // further Class column.
    const QString ddl = QStringLiteral("CREATE TABLE 工程信息 (ID INTEGER PRIMARY KEY AUTOINCREMENT, WorkID SMALLINT, "
                                       "Code TEXT(50), Title TEXT(255), \"Text\" LONGTEXT, Kind TEXT(50), OCode LONG");
    execute(ddl + ");");
    execute(ddl + ", Class TEXT(50));" + "INSERT INTO 工程信息 (Class, Code, Title, \"Text\", Kind, OCode) "
                                          "VALUES ('DW', 'M_X', '甲', '乙', '概况.文本', 1);",
            templateDB());
    // The name has to be set before the load, which uses it for both the work and the template
    // database.
    put(sheet.get(), id::TableName, QStringLiteral("工程信息"));
    load(2);
    EXPECT_EQ(shown().first(), "M_X:甲=乙");
    EXPECT_EQ(stored(2, "工程信息"), QStringList{"M_X=乙"});
    EXPECT_TRUE(stored(2).isEmpty()) << "the default table is not touched";
    short row = short(rowOf("M_X"));
    EXPECT_EQ(call(sheet.get(), id::GetDataKind, {row}).toString(), "文本") << "the row type is read from the same table";

    // A name that is no table of the database never reaches SQL
    put(sheet.get(), id::TableName, QStringLiteral("WorkInfo; DROP TABLE Items"));
    // The exception is caught by hand because its message is checked too: it has to carry the
    // refused name.
    try {
        load(2);
        FAIL() << "a missing table must fail the load";
    } catch (const qv::workinfo::WorkInfoError &e) {
        EXPECT_TRUE(e.message().contains("WorkInfo; DROP TABLE Items")) << e.what();
    }
    // All three items are still there, so the DROP inside the name was not run.
    EXPECT_EQ(column("SELECT count(*) FROM Items"), QStringList{"3"});
}

TEST_F(LoadTest, shouldSeedAWorkWholeOrNotAtAll)
{
    // A table that refuses the second template row (no title) fails the seeding there
    execute("CREATE TABLE 严格 (ID INTEGER PRIMARY KEY AUTOINCREMENT, WorkID SMALLINT, Code TEXT(50), "
            "Title TEXT(255) CHECK (Title <> ''), \"Text\" LONGTEXT, Kind TEXT(50), OCode LONG);");
    execute("CREATE TABLE 严格 (Class TEXT(50), Code TEXT(50), Title TEXT(255), \"Text\" LONGTEXT, Kind TEXT(50), OCode LONG);"
            "INSERT INTO 严格 VALUES ('DW', 'M_A', '甲', '', '概况.文本', 1);"
            "INSERT INTO 严格 VALUES ('DW', 'M_B', '', '', '概况.文本', 2);",
            templateDB());
    put(sheet.get(), id::TableName, QStringLiteral("严格"));
    EXPECT_THROW(load(2), std::exception);
    EXPECT_TRUE(stored(2, "严格").isEmpty()) << "no half-seeded work, which would never be seeded again";

    execute("UPDATE 严格 SET Title='乙' WHERE Code='M_B'", templateDB());
    // Since nothing was left behind, the work still counts as unseeded and this load brings in
    // both rows.
    load(2);
    EXPECT_EQ(stored(2, "严格"), (QStringList{"M_A=", "M_B="}));
}

TEST_F(LoadTest, shouldStoreValuesOfRowsWhoseIDsPassThe16BitRange)
{
    // An ID of 70000 cut to 16 bits would be 70000 - 65536 = 4464, and the update would miss the
    // row.
    execute("INSERT INTO WorkInfo (ID, WorkID, Code, Title, \"Text\", Kind, OCode) VALUES (70000, 3, 'M_Big', '大', '旧', '概况.文本', 2)");
    load(3);
    ASSERT_EQ(grid().textMatrix(rowOf("M_Big"), 3), "70000");
    QString code = QStringLiteral("M_Big"), text = QStringLiteral("新");
    call(sheet.get(), id::SetOneInfo, {code, text});
    EXPECT_EQ(column("SELECT \"Text\" FROM WorkInfo WHERE ID=70000"), QStringList{"新"});
}

TEST_F(LoadTest, shouldFailALoadWithoutATemplateDatabaseNamingIt)
{
    // The template file does not exist. The load has to fail before any row is stored for the
    // work.
    EXPECT_THROW(call(sheet.get(), id::LoadWorkInfo, {workDB(), short(2), root.file("无.mdb"), QStringLiteral("DW")}),
                 std::exception);
    EXPECT_TRUE(stored(2).isEmpty());
}

TEST_F(LoadTest, shouldAppendRowsThatNoTableRowStandsBehind)
{
    load(3);
    // The count of the old rows is also the index of the first one appended, and is used both ways
    // below.
    const int before = grid().rows();
    call(sheet.get(), id::AddOneTitle, {QStringLiteral("Title"), QStringLiteral("附加")});
    call(sheet.get(), id::AddOneInfo, {QStringLiteral("X_1"), QStringLiteral("附加项"), QStringLiteral("值")});
    EXPECT_EQ(shown().mid(before), (QStringList{"Title:附加=附加", "X_1:附加项=值"}));
    EXPECT_NEAR(grid().rowHeight(before), 250, 14);
    short row = short(before + 1);
    // The row has no ID in the table, so writing it must do nothing, neither insert nor change
    // another row.
    call(sheet.get(), id::UpdateRow, {row});
    EXPECT_EQ(stored(3), QStringList{"M_List=C"}) << "nothing is written for them";
}

// ---------------------------------------------------------------- the control

TEST(WorkInfoControl, shouldBeCreatedByItsIdentifierWithItsDefaults)
{
    // The new control has no parent, so the pointer owns it.
    std::unique_ptr<QWidget> w(qv::com::ControlRegistry::instance().create(QStringLiteral("Qv_WorkInfo.QvWorkInfo")));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(get(w.get(), id::RowHeight).toInt(), 300);
    EXPECT_EQ(get(w.get(), id::TableName).toString(), "WorkInfo");
    EXPECT_EQ(get(w.get(), id::ColWidth0).toInt(), 1200) << "one default for a new instance and a saved form";
    // The property and the grid's real column width must agree from the start, before anything
    // sets them.
    EXPECT_EQ(qobject_cast<QvWorkInfo *>(w.get())->grid()->colWidth(0), 1200);
}

TEST(WorkInfoControl, shouldPersistItsFourKeysBorderColorAlways)
{
    QvWorkInfo fresh;
    qv::com::PropertyBag bag;
    fresh.writeProperties(bag);
    EXPECT_EQ(bag.keys(), QStringList{"BorderColor"}) << "the others at their defaults are left out";

    QvWorkInfo loaded;
    // The bag holds only BorderColor; keys it lacks must fall back to the defaults.
    loaded.readProperties(bag);
    EXPECT_EQ(loaded.ColWidth0(), 1200);

    QStringList notices;
    QObject::connect(&loaded, &qv::com::Control::propertyChanged, &loaded, [&](const QString &n) { notices << n; });
    put(&loaded, id::BorderColor, qv::com::rgb(0, 0, 255));
    put(&loaded, id::RowHeight, short(360));
    put(&loaded, id::ColWidth0, short(1500));
    put(&loaded, id::TableName, QStringLiteral("工程信息"));
    // AllowEdit is a run-time switch: it sends no change notice and is not among the saved keys.
    put(&loaded, id::AllowEdit, true);
    EXPECT_EQ(notices, (QStringList{"BorderColor", "RowHeight", "ColWidth0", "TableName"}));
    // Setting the property also widens the live column, with no load in between.
    EXPECT_EQ(loaded.grid()->colWidth(0), 1500);

    qv::com::PropertyBag saved;
    loaded.writeProperties(saved);
    EXPECT_EQ(saved.keys(), (QStringList{"BorderColor", "RowHeight", "ColWidth0", "TableName"}));
    // A further instance reads the bag back, so the check covers the full round trip of the four
    // values.
    QvWorkInfo again;
    again.readProperties(saved);
    EXPECT_EQ(again.BorderColor(), qv::com::rgb(0, 0, 255));
    EXPECT_EQ(again.RowHeight(), 360);
    EXPECT_EQ(again.ColWidth0(), 1500);
    EXPECT_EQ(again.TableName(), "工程信息");
}

TEST(WorkInfoControl, shouldLayTheGridInsideItsBorderWithTheFourCorners)
{
    QvWorkInfo sheet;
    sheet.resize(300, 200); // 4500 x 3000 twips
    sheet.show();
    const auto &m = sheet.twipsModel();
    // The grid starts 10 twips in and is 4500 - 30 = 4470 wide, so it ends at 4480, just where the
    // corner piece begins.
    EXPECT_EQ(m.box("F"), (qv::com::TwipsRect{10, 10, 4470, 2970}));
    // The last corner fills the remaining 20 twips each way, up to 4500 and 3000.
    EXPECT_EQ(m.box("Angle3"), (qv::com::TwipsRect{4480, 2980, 20, 20}));
    EXPECT_EQ(m.line("shpRight").color, 0u);
}

} // namespace
