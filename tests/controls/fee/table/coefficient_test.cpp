// A coefficient typed into the box "系数：" and confirmed with Enter: stored for the whole work,
// every rate of the list looked up again and multiplied by it, particular rates by their own
// analyses, and the list recalculated and stored, a node's rows every one.
#include "feetablefixture.h"

#include <QLineEdit>
#include <QTest>

using namespace feetable;

namespace {

class CoefficientTest : public FeeTableTest
{
protected:
    void SetUp() override
    {
        QList<TableRows> standardRows = gradedStandard();
        standardRows << TableRows{QStringLiteral("FY_FL"), {"ID", "Key"}, {{9, "FL_GDZY_GL"}}}
                     << TableRows{QStringLiteral("FY_FL_Value"),
                                  {"FLID", "Class", "Ruler", "Value"},
                                  {{9, "", "运距=100", "2"}, {9, "", "运距=200", "1.5"}, {9, "甲类", "运距=100", "4"},
                                   {9, "甲类", "运距=200", "3"}, {2, "乙类", "工程类别=二类,地区=城区", "8%"}}}
                     << TableRows{QStringLiteral("PatCoe"), {"Class", "Key", "Coe"}, {{"FL_GDZY_GL", "More", 10}}};
        world.buildStandard(standardRows);
        QList<TableRows> rows = items({{1, kClassA, ""}, {7, kClassA, "乙类"}}, {{1, "$RGF$", 800}, {7, "$RGF$", 200}});
        rows << feeRows({{kClassA, 0, 1, "A", "人工费", "", "$RGF$", "", 1},
                         {kClassA, 0, 2, "B", "管理费", "FL_GLF", "[A]", "", 1},
                         {kClassA, 0, 3, "D", "规费", "5%", "[A]", "", 1},
                         {kClassA, 0, 4, "G", "运距费", "FL_GDZY_GL", "[A]", "", 1},
                         {kClassA, 0, 5, "S", "综合费率", "XS_S*", "B+D", "", 1},
                         {kClassA, 0, 6, "Z", "合计", "", "[A]+[B]", "总合计", 1}})
             << TableRows{QStringLiteral("FY_Mark"), {"WorkID", "QFClass", "MarkKey", "Value"}, {{kWork, kClassA, "工程类别", "二类"}}}
             << TableRows{QStringLiteral("FY_FLFileName"),
                          {"WorkID", "QFClass", "FL_FileName", "Coe"},
                          {{kWork, kClassA, kStandard, 1}, {kWork, kClassB, kStandard, 1}}}
             << TableRows{QStringLiteral("PatCoe"), {"WorkID", "Key", "Value", "Coe"}, {{kWork, "GDZY_Result", "150", 0}}};
        world.buildWork(rows);
        table.show();
    }

    void addClasses()
    {
        world.openWork().execute(QStringLiteral("INSERT INTO Class (WorkID, Name, OCode) VALUES (1, '甲类', 1), (1, '乙类', 2)"));
    }

    // Types p_Text into the coefficient box and presses Enter.
    void enterCoefficient(const QString &p_Text)
    {
        auto *box = table.toolBar()->findChild<QLineEdit *>(QStringLiteral("Edit_Coe"));
        ASSERT_NE(box, nullptr);
        box->selectAll();
        QTest::keyClicks(box, p_Text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    QStringList storedRates(const QString &p_Key)
    {
        return world.query("SELECT Class, \"Value\" FROM FY_FL WHERE FL=? ORDER BY Class", {p_Key});
    }
};

} // namespace

TEST_F(CoefficientTest, shouldStoreTheCoefficientAndRecomputeTheRatesOfAListWithoutClasses)
{
    load();
    events.clear();
    enterCoefficient(QStringLiteral("1.2"));
    EXPECT_EQ(world.query("SELECT Coe FROM FY_FLFileName ORDER BY QFClass"), (QStringList{"1.2", "1.2"}));
    EXPECT_EQ(d().m_Coe, 1.2);
    // 24% by the marks becomes 28.8%; a percentage of its own and the formula rate keep theirs
    EXPECT_EQ(row(2), "B|管理费|28.8%||288.00|[A]");
    EXPECT_EQ(row(3), "D|规费|5%||50.00|[A]");
    EXPECT_EQ(grid().textMatrix(5, d().m_Col.fl), "33.8%");
    EXPECT_EQ(events, (QStringList{"ReCalc:1288.00"}));
    EXPECT_EQ(storedRates("FL_GLF"), (QStringList{"|28.8%"}));

    // 0 is stored as typed and counts as 1
    enterCoefficient(QStringLiteral("0"));
    EXPECT_EQ(world.query("SELECT Coe FROM FY_FLFileName").value(0), "0");
    EXPECT_EQ(row(2), "B|管理费|24%||240.00|[A]");

    // Without a work database the box does nothing
    put(id::SetWorkDBFullName, world.work() + QStringLiteral(".没有"));
    events.clear();
    enterCoefficient(QStringLiteral("2"));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(row(2), "B|管理费|24%||240.00|[A]");
}

TEST_F(CoefficientTest, shouldRecomputeEveryClassColumnAndTheParticularRatesByTheirAnalysis)
{
    addClasses();
    load();
    const int first = d().m_ClassColFirst;
    enterCoefficient(QStringLiteral("1.2"));
    // 甲类 30% and 乙类 10% for 二类; the distance rate of 甲类 from its figure 150: 3.5 x 1.2
    EXPECT_EQ(cells(2, first, first + 1), "36%|12%");
    EXPECT_EQ(cells(4, first, first + 1), "4.2%|");
    EXPECT_EQ(cells(5, first, first + 1), "41%|17%");
    EXPECT_EQ(storedRates("FL_GLF"), (QStringList{"乙类|12%", "甲类|36%"}));
    EXPECT_EQ(storedRates("FL_GDZY_GL"), (QStringList{"乙类|", "甲类|4.2%"}));
}

TEST_F(CoefficientTest, shouldStoreEveryRowOfANodesListNotOnlyTheLast)
{
    addClasses();
    world.openWork().execute(QStringLiteral("UPDATE FY SET FL='FL_LR' WHERE \"Key\"='D'"));
    load(kClassA, 7);
    enterCoefficient(QStringLiteral("1.5"));
    // The node's class 乙类: 10% and, for 二类 and 城区, 8%; the node's labour is 200
    EXPECT_EQ(row(2), "B|管理费|15%||30.00|[A]");
    EXPECT_EQ(row(3), "D|规费|12%||24.00|[A]");
    EXPECT_EQ(storedRates("FL_GLF"), (QStringList{"乙类|15%"}));
    EXPECT_EQ(storedRates("FL_LR"), (QStringList{"乙类|12%"}));
    load(kClassA, 7);
    EXPECT_EQ(row(2), "B|管理费|15%||30.00|[A]");
    EXPECT_EQ(row(3), "D|规费|12%||24.00|[A]");
}
