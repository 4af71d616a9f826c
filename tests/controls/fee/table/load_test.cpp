// Loading fee lists: the rows shown, each rate cell resolved in its order (the work's own value,
// a percentage's first value stored, the rate standard by the chosen marks, a plain number), the
// mark boxes, project-class columns at work and node level, and the failures.
#include "feetablefixture.h"

#include "dao/daoerror.h"

using namespace feetable;

namespace {

// The fee list of class A: A is the labour cost of the class's items (1000), the others rates
// on it. Rates as the cases expect them are worked out beside each row.
Rows classARows()
{
    return {
        {kClassA, 0, 1, "A", "人工费", "", "$RGF$", "RGF", 1},
        {kClassA, 0, 2, "B", "管理费", "FL_GLF", "[A]", "", 2},    // 工程类别=二类: 24%, 240.00
        {kClassA, 0, 3, "C", "利润", "FL_LR", "[A]", "", 2},       // 二类 and 城区 (first entry): 15%, 150.00
        {kClassA, 0, 4, "D", "规费", "5%", "[A]", "", 2},          // first value stored: 5%, 50.00
        {kClassA, 0, 5, "FL_GLF", "按编号取费", "", "[A]", "", 2},  // looked up by its key: 24%, 240.00
        {kClassA, 0, 6, "F", "系数", "1.5", "[A]", "", 2},         // a plain number: 1.5, 1500.00
        {kClassA, 0, 7, "H", "已存费率", "XS_H", "[A]", "", 2},    // the work's own 12.34567%: 12.346%, 123.50
        {kClassA, 0, 8, "I", "未定标志", "FL_GF", "[A]", "", 2},   // no value matches: "" and no amount
        {kClassA, 0, 9, "Z", "工程造价", "", "[A]+[B]", "总合计", 1},
        {kClassA, 7, 1, "N", "另一节点的行", "", "1", "", 1},
    };
}

class LoadTest : public FeeTableTest
{
protected:
    void SetUp() override
    {
        world.buildStandard(gradedStandard());
        QList<TableRows> rows = items({{1, kClassA, ""}, {2, kClassA, ""}, {3, kClassB, ""}},
                                      {{1, "$RGF$", 600}, {2, "$RGF$", 400}, {3, "$RGF$", 5000}});
        rows << feeRows(classARows())
             << TableRows{QStringLiteral("FY_Mark"), {"WorkID", "QFClass", "MarkKey", "Value"}, {{kWork, kClassA, "工程类别", "二类"}}}
             << TableRows{QStringLiteral("FY_FL"),
                          {"WorkID", "QFClass", "FL", "Class", "Value"},
                          {{kWork, kClassA, "XS_H", "", "12.34567%"}}};
        world.buildWork(rows);
    }
};

} // namespace

TEST_F(LoadTest, shouldShowTheRowsOfTheListWithTheirRatesResolvedAndCalculated)
{
    load();
    EXPECT_EQ(rows(), (QStringList{"A|人工费|||1000.00|$RGF$", "B|管理费|24%||240.00|[A]", "C|利润|15%||150.00|[A]",
                                   "D|规费|5%||50.00|[A]", "FL_GLF|按编号取费|24%||240.00|[A]", "F|系数|1.5||1500.00|[A]",
                                   "H|已存费率|12.346%||123.50|[A]", "I|未定标志||||[A]",
                                   "Z|工程造价|||1240.00|[A]+[B]"}));
    EXPECT_EQ(events, (QStringList{"ReCalc:1240.00", "ChangeQFClass:" + kClassA}));
    // The stored rate stays in its hidden column, the row's ID and class beside it
    EXPECT_EQ(grid().textMatrix(2, d().m_Col.flKey), "FL_GLF");
    EXPECT_EQ(grid().textMatrix(2, d().m_Col.qfClass), kClassA);
    EXPECT_EQ(grid().textMatrix(9, d().m_Col.calcKey), "总合计");
    EXPECT_EQ(grid().textMatrix(2, d().m_Col.id), world.query("SELECT ID FROM FY WHERE \"Key\"='B'").value(0));
    // Rows with a rate key are shaded, others not
    EXPECT_EQ(grid().cell(qv::grid::CellProperty::BackColor, 2, 3).toInt(), int(qv::com::rgb(238, 255, 255)));
    EXPECT_EQ(grid().cell(qv::grid::CellProperty::BackColor, 4, 3).toInt(), 0);
}

TEST_F(LoadTest, shouldStoreOnlyAPercentagesFirstValueAndTheMarkChoices)
{
    load();
    EXPECT_EQ(world.query("SELECT FL, Class, \"Value\", QFClass FROM FY_FL ORDER BY rowid"),
              (QStringList{"XS_H||12.34567%|" + kClassA, "D||5%|" + kClassA}));
    // The mark without a stored choice stores its first entry; the undefined one stores nothing
    EXPECT_EQ(world.query("SELECT MarkKey, \"Value\" FROM FY_Mark ORDER BY MarkKey"),
              (QStringList{"地区|城区", "工程类别|二类"}));

    // A second load finds the stored value and adds nothing
    world.openWork().execute(QStringLiteral("UPDATE FY_FL SET \"Value\"='6%' WHERE FL='D'"));
    load();
    EXPECT_EQ(row(4), "D|规费|6%||60.00|[A]");
    EXPECT_EQ(world.query("SELECT count(*) FROM FY_FL").value(0), "2");
    EXPECT_EQ(world.query("SELECT count(*) FROM FY_Mark").value(0), "2");
}

TEST_F(LoadTest, shouldPutOneBoxPerMarkOfTheListAfterTheFixedTools)
{
    load();
    // FL_GLF and FL_LR share 工程类别; FL_GF's mark is not defined by the standard: no box A3
    EXPECT_EQ(d().m_MarkKeys, (QStringList{"工程类别", "地区", "未定义"}));
    QStringList tools;
    for (const qv::bar::Tool *t : mainBand().tools())
        tools << t->name();
    EXPECT_EQ(tools, kFixedTools + QStringList({"A1", "A2"}));
    const qv::bar::Tool &grade = mainBand().tool(QStringLiteral("A1"));
    EXPECT_EQ(grade.caption(), "工程类别");
    EXPECT_EQ(grade.id(), 101);
    EXPECT_EQ(grade.entries(), (QStringList{"一类", "二类", "三类"}));
    EXPECT_EQ(grade.text(), "二类");
    EXPECT_EQ(mainBand().tool(QStringLiteral("A2")).text(), "城区");

    // A list without rate keys gets no boxes, and the boxes of the last load go
    world.openWork().execute(QStringLiteral("UPDATE FY SET FL=''"));
    load();
    EXPECT_EQ(mainBand().count(), kFixedTools.size());
    EXPECT_TRUE(d().m_MarkKeys.isEmpty());
}

TEST_F(LoadTest, shouldShowOnlyTheRowsOfTheControlsNodeID)
{
    load(kClassA, 0, 7);
    EXPECT_EQ(rows(), (QStringList{"N|另一节点的行|||1.00|1"}));
}

TEST_F(LoadTest, shouldLoadRowsFlatFromAnFYWithoutLevel)
{
    world.openWork().execute(QStringLiteral("ALTER TABLE FY DROP COLUMN \"Level\""));
    load();
    EXPECT_EQ(grid().rows(), 10);
    EXPECT_FALSE(grid().isSubtotal(2));
    EXPECT_EQ(row(2), "B|管理费|24%||240.00|[A]");
}

TEST_F(LoadTest, shouldOfferTheWorksClassesAndFallBackToTheFirstForAnUnknownOne)
{
    load(QStringLiteral("不存在的类别"));
    const qv::bar::Tool &kind = mainBand().tool(QStringLiteral("Edit_Kind"));
    EXPECT_EQ(kind.entries(), (QStringList{kClassB, kClassA}));
    EXPECT_EQ(kind.text(), kClassB);
    EXPECT_EQ(events.last(), "ChangeQFClass:" + kClassB);
    EXPECT_EQ(grid().rows(), 1);

    // Offering only the current class
    put(id::SetQFKind, 1);
    load(kClassA);
    EXPECT_EQ(kind.entries(), (QStringList{kClassA}));
}

TEST_F(LoadTest, shouldApplyTheMarkChoiceOfABoxToTheRatesAndSaveTheList)
{
    load();
    d().m_Coe = 1.1;
    events.clear();

    // When the user chooses 一类 in the grade box
    mainBand().tool(QStringLiteral("A1")).setListIndex(0);

    // Then the choice is stored, the rate keys follow it times the coefficient, the list is
    // recalculated and saved
    EXPECT_EQ(world.query("SELECT \"Value\" FROM FY_Mark WHERE MarkKey='工程类别'"), (QStringList{"一类"}));
    EXPECT_EQ(row(2), "B|管理费|30.8%||308.00|[A]");
    EXPECT_EQ(row(3), "C|利润||||[A]");
    EXPECT_EQ(row(7), "H|已存费率||||[A]");
    EXPECT_EQ(row(6), "F|系数||||[A]");
    EXPECT_EQ(row(5), "FL_GLF|按编号取费|24%||240.00|[A]");
    EXPECT_EQ(row(4), "D|规费|5%||50.00|[A]");
    EXPECT_EQ(events, (QStringList{"ReCalc:1308.00", "AfterEdit"}));
    EXPECT_EQ(world.query("SELECT \"Key\", FL FROM FY WHERE NodeID=0 ORDER BY Code").value(1), "B|FL_GLF");
    // The rates shown are stored for their keys
    EXPECT_EQ(world.query("SELECT FL, \"Value\" FROM FY_FL WHERE FL IN ('FL_LR', 'XS_H', 'D') ORDER BY FL"),
              (QStringList{"D|5%", "FL_LR|", "XS_H|"}));
}

TEST_F(LoadTest, shouldFailWithTheFileWhenTheRateStandardIsMissingOrNotAPlainName)
{
    QFile::remove(world.standardFile());
    try {
        load();
        FAIL() << "a load without its rate standard succeeded";
    } catch (const qv::dao::DaoError &e) {
        EXPECT_EQ(e.fileName(), world.standardFile());
    }

    world.buildStandard(gradedStandard());
    world.openWork().execute(QStringLiteral("INSERT INTO FY_FLFileName (WorkID, QFClass, FL_FileName) VALUES (1, ?, ?)"),
                             {kClassA, QStringLiteral("../../外面.KXFL")});
    EXPECT_THROW(load(), qv::dao::DaoError);
}

namespace {

// A work database with project classes: work 1 has 甲, 乙 and "0费率"; item 7 is of class 乙.
class ClassLoadTest : public FeeTableTest
{
protected:
    void SetUp() override
    {
        world.buildStandard(gradedStandard());
        QList<TableRows> rows = items({{1, kClassA, ""}, {7, kClassA, "乙"}}, {{1, "$RGF$", 1000}, {7, "$RGF$", 200}});
        rows << feeRows({{kClassA, 0, 1, "A", "人工费", "", "$RGF$", "", 1},
                         {kClassA, 0, 2, "B", "管理费", "FL_GLF", "[A]", "", 1},
                         {kClassA, 0, 3, "D", "规费", "5%", "[A]", "", 1}})
             << TableRows{QStringLiteral("Class"), {"WorkID", "Name", "OCode"}, {{kWork, "乙", 2}, {kWork, "甲", 1}, {kWork, "0费率", 3}}}
             << TableRows{QStringLiteral("FY_FL"),
                          {"WorkID", "QFClass", "FL", "Class", "Value"},
                          {{kWork, kClassA, "FL_GLF", "甲", "2.456789"}, {kWork, kClassA, "FL_GLF", "乙", "2.45678%"}}};
        world.buildWork(rows);
    }
};

} // namespace

TEST_F(ClassLoadTest, shouldShowOneRateColumnPerClassAtWorkLevelWithoutAmounts)
{
    load();
    const int first = d().m_ClassColFirst;
    EXPECT_EQ(d().m_ClassMode, 2);
    EXPECT_EQ(cells(0, first, first + 2), "甲|乙|0费率");
    EXPECT_EQ(cells(2, first, first + 2), "2.457|2.457%|");
    EXPECT_EQ(cells(3, first, first + 2), "5%|5%|");
    EXPECT_TRUE(grid().colHidden(d().m_Col.price));
    EXPECT_EQ(grid().textMatrix(2, d().m_Col.price), "");
    // The mark boxes are taken off again; nothing is calculated
    EXPECT_EQ(mainBand().count(), kFixedTools.size());
    EXPECT_EQ(events, (QStringList{"ChangeQFClass:" + kClassA}));
    // The first values of the percentage: "" for the zero-rate class
    EXPECT_EQ(world.query("SELECT Class, \"Value\" FROM FY_FL WHERE FL='D' ORDER BY rowid"),
              (QStringList{"甲|5%", "乙|5%", "0费率|"}));
}

TEST_F(ClassLoadTest, shouldShowTheNodeClassesValueAsStoredAndCalculateAtNodeLevel)
{
    load(kClassA, 7);
    EXPECT_EQ(grid().cols(), 12);
    // Stored values at node level are shown unformatted; the node's labour is 200
    EXPECT_EQ(row(1), "A|人工费|||200.00|$RGF$");
    EXPECT_EQ(row(2), "B|管理费|2.45678%||4.92|[A]");
    EXPECT_EQ(row(3), "D|规费|5%||10.00|[A]");
    EXPECT_EQ(events, (QStringList{"ReCalc:0.00", "ChangeQFClass:" + kClassA}));
}

TEST_F(ClassLoadTest, shouldStoreAnEmptyFirstValueForAWorkWithoutClassesOfItsOwn)
{
    world.openWork().execute(QStringLiteral("UPDATE Class SET WorkID=2"));
    load();
    EXPECT_EQ(d().m_ClassMode, 2);
    EXPECT_EQ(grid().cols(), 12);
    EXPECT_EQ(row(3), "D|规费||||[A]");
    EXPECT_EQ(world.query("SELECT Class, \"Value\" FROM FY_FL WHERE FL='D'"), (QStringList{"|"}));
}
