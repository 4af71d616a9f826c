// The fee-class index grid: when it shows, the totals of every class and their sum, the events of
// its load, the class switch by its rows, and a failure inside a handler shown to the user.
#include "feetablefixture.h"

using namespace feetable;

namespace {

const QString kClassC = QStringLiteral("市政工程");

class IndexTest : public FeeTableTest
{
protected:
    void SetUp() override
    {
        world.buildConfig(true);
        world.buildStandard(gradedStandard());
        QList<TableRows> rows = items({{1, kClassA, ""}, {2, kClassB, ""}, {3, kClassC, ""}},
                                      {{1, "$RGF$", 1000}, {2, "$RGF$", 250.5}, {3, "$RGF$", 40}});
        rows << feeRows({
            {kClassA, 0, 1, "A", "人工费", "", "$RGF$", "", 1},
            {kClassA, 0, 2, "Z", "工程造价", "10%", "[A]", "总合计", 1},       // 100.00
            {kClassB, 0, 1, "A", "人工费", "", "$RGF$", "", 1},
            {kClassB, 0, 2, "Z", "工程造价", "", "[A]*0", "总合计", 1},        // 0: the 综合合价 row
            {kClassB, 0, 3, "Y", "综合合价", "", "[A]*2", "综合合价", 1},      // 501.00
            {kClassC, 0, 1, "A", "人工费", "", "$RGF$", "", 1},                // neither key: 0.00
        });
        world.buildWork(rows);
    }

    QString indexRow(int p_Row)
    {
        QStringList out;
        for (int c = 0; c < 4; ++c)
            out << table.indexGrid()->textMatrix(p_Row, c);
        return out.join(QLatin1Char('|'));
    }
};

} // namespace

TEST_F(IndexTest, shouldListEveryClassWithItsTotalAndTheSumThenShowTheHostsClass)
{
    load(kClassB);
    qv::grid::Grid &index = *table.indexGrid();
    EXPECT_FALSE(index.isHidden());
    ASSERT_EQ(index.rows(), 4);
    // Classes in the work's order (ascending), the total row last
    EXPECT_EQ(indexRow(0), "[" + kClassB + "]费用合计|501.00||" + kClassB);
    EXPECT_EQ(indexRow(1), "[" + kClassC + "]费用合计|0.00||" + kClassC);
    EXPECT_EQ(indexRow(2), "[" + kClassA + "]费用合计|100.00||" + kClassA);
    EXPECT_EQ(indexRow(3), "合  计|601.00||");
    EXPECT_TRUE(index.cell(qv::grid::CellProperty::FontBold, 3, 0).toBool());
    EXPECT_EQ(index.rowHeightMin(), 300);
    // One load per class, one more for the class shown; ReCalc carries the sum filled so far
    EXPECT_EQ(events, (QStringList{"ReCalc:501.00", "ChangeQFClass:" + kClassB, "ReCalc:501.00",
                                   "ChangeQFClass:" + kClassC, "ReCalc:601.00", "ChangeQFClass:" + kClassA,
                                   "ReCalc:601.00", "ChangeQFClass:" + kClassB}));
    EXPECT_EQ(index.row(), 0);
    EXPECT_EQ(d().m_CurQFClass, kClassB);
    EXPECT_EQ(grid().textMatrix(3, d().m_Col.price), "501.00");

    // The index stands below the fee grid, 30 twips apart
    call(id::Resize);
    const auto fee = table.twipsModel().box(QStringLiteral("F"));
    const auto below = table.twipsModel().box(QStringLiteral("FIndex"));
    EXPECT_EQ(below.top, fee.top + fee.height + 30);
    EXPECT_EQ(below.height, 310 * 4);
    EXPECT_EQ(below.top + below.height, table.scaleHeight());
}

TEST_F(IndexTest, shouldSwitchTheListByItsRowsButNotByTheTotalRow)
{
    load(kClassB);
    events.clear();
    table.indexGrid()->setRow(2);
    EXPECT_EQ(d().m_CurQFClass, kClassA);
    EXPECT_EQ(mainBand().tool(QStringLiteral("Edit_Kind")).text(), kClassA);
    EXPECT_EQ(events, (QStringList{"ReCalc:601.00", "ChangeQFClass:" + kClassA}));

    table.indexGrid()->setRow(3);
    EXPECT_EQ(d().m_CurQFClass, kClassA);

    // A recalculation of the class shown updates its row and the sum
    world.openWork().execute(QStringLiteral("UPDATE Items_Price SET Price=2000 WHERE ItemsID=1"));
    events.clear();
    call(id::CalcFY);
    EXPECT_EQ(indexRow(2), "[" + kClassA + "]费用合计|200.00||" + kClassA);
    EXPECT_EQ(indexRow(3), "合  计|701.00||");
    EXPECT_EQ(events, (QStringList{"ReCalc:701.00"}));
}

TEST_F(IndexTest, shouldNotShowForOneClassOnlyOrANodeOrAnUnknownHostClassRow)
{
    put(id::SetQFKind, 1);
    load();
    EXPECT_TRUE(table.indexGrid()->isHidden());
    put(id::SetQFKind, 0);

    // A class the work does not have is loaded all the same, and no index row takes its total
    load(QStringLiteral("不存在"));
    EXPECT_FALSE(table.indexGrid()->isHidden());
    EXPECT_EQ(d().m_CurQFClass, "不存在");
    EXPECT_EQ(indexRow(2), "[" + kClassA + "]费用合计|100.00||" + kClassA);

    // A node's load leaves the index as it was
    world.openWork().execute(QStringLiteral("UPDATE Items SET QFClass=? WHERE ID=3"), {kClassA});
    events.clear();
    load(kClassA, 3);
    EXPECT_FALSE(table.indexGrid()->isHidden());
    EXPECT_EQ(indexRow(2), "[" + kClassA + "]费用合计|100.00||" + kClassA);
    EXPECT_EQ(indexRow(3), "合  计|601.00||");
    // The host gets the node's own total: 10% of the node's labour 40
    EXPECT_EQ(events, (QStringList{"ReCalc:4.00", "ChangeQFClass:" + kClassA}));

    world.buildConfig(false);
    load();
    EXPECT_TRUE(table.indexGrid()->isHidden());
}

TEST_F(IndexTest, shouldShowAFailureOfTheClassSwitchInAMessageAndGoOn)
{
    load(kClassB);
    QFile::remove(world.standardFile());
    qv::ui::ScriptedDialogs dialogs;
    dialogs.answer(qv::ui::Button::Ok);
    EXPECT_NO_THROW(table.indexGrid()->setRow(1));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().startsWith(QStringLiteral("载入专业类别“%1”的费用失败。").arg(kClassC)));
    EXPECT_TRUE(dialogs.messages().first().contains(QStringLiteral("其他费率标准.KXFL")));
    EXPECT_EQ(dialogs.shown().first().title, "提示");
}
