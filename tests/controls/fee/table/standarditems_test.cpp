// Standard fee items: the items chosen in the standard-items dialog become rows above the current
// one with free codes, added with their signs to the formulas of the rows ticked; the list is
// stored and recalculated, also when the dialog is cancelled; codes past B100 stay unique.
#include "feetablefixture.h"

#include "frmfy_additems.h"

#include <QListWidget>

using namespace feetable;
using qv::grid::CellProperty;
using qv::grid::Tick;

namespace {

class StandardItemsTest : public FeeTableTest
{
protected:
    void SetUp() override
    {
        world.buildConfig(false, QStringLiteral("安全文明施工费,$RGF$*0.1|规费,[A]*0.02"));
        world.buildStandard(gradedStandard());
        QList<TableRows> rows = items({{1, kClassA, ""}}, {{1, "$RGF$", 1000}});
        rows << feeRows({{kClassA, 0, 1, "A", "人工费", "", "$RGF$", "", 1},
                         {kClassA, 0, 2, "B1", "已有", "", "[A]", "", 2},
                         {kClassA, 0, 3, "Z", "合计", "", "[A]+[B1]", "总合计", 1}});
        world.buildWork(rows);
    }

    // Answers the dialog: the items p_Items chosen, the rows p_Ticks ticked with their signs.
    void choose(const QList<int> &p_Items, const QList<QPair<int, QString>> &p_Ticks)
    {
        dialogs.answerForm([p_Items, p_Ticks](QDialog &form) {
            auto &dialog = static_cast<qv::fee::frmFY_AddItems &>(form);
            qv::grid::Grid &F = dialog.grid();
            for (const auto &[row, sign] : p_Ticks) {
                F.select(row, 1);
                emit F.rowColChange();
                F.setTextMatrix(row, 3, sign);
                F.setCell(CellProperty::Checked, row, 1, int(Tick::Checked));
                emit F.afterEdit(row, 1);
            }
            for (int i : p_Items)
                dialog.listBox()->item(i)->setSelected(true);
            dialog.Sure();
        });
    }

    qv::ui::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(StandardItemsTest, shouldInsertTheChosenItemsWithFreeCodesAndAddThemToTheTickedRows)
{
    load();
    grid().select(3, d().m_Col.name);
    events.clear();
    choose({0, 1}, {{2, "+"}, {3, "-"}});
    call(id::AddStandarItems);
    // B1 is taken: the items get B2 and B3, above the row that was current, in the order chosen
    EXPECT_EQ(rows(), (QStringList{"A|人工费|||1000.00|$RGF$", "B1|已有|||1120.00|[A]+B2+B3",
                                   "B2|安全文明施工费|||100.00|$RGF$*0.1", "B3|规费|||20.00|[A]*0.02",
                                   "Z|合计|||2000.00|[A]+[B1]-B2-B3"}));
    EXPECT_EQ(events, (QStringList{"ReCalc:2000.00"}));
    EXPECT_EQ(world.query("SELECT Code, \"Key\", Wffs FROM FY ORDER BY Code"),
              (QStringList{"1|A|$RGF$", "2|B1|[A]+B2+B3", "3|B2|$RGF$*0.1", "4|B3|[A]*0.02", "5|Z|[A]+[B1]-B2-B3"}));
    EXPECT_EQ(grid().rowOutlineLevel(3), 1);
}

TEST_F(StandardItemsTest, shouldGiveAFreshCodeWhenB1ToB100AreTaken)
{
    Rows taken;
    for (int k = 1; k <= 100; ++k)
        taken.append({kClassA, 0, k, QStringLiteral("B%1").arg(k), QStringLiteral("项%1").arg(k), "", "", "", 1});
    world.openWork().execute(QStringLiteral("DELETE FROM FY"));
    qv::dao::insertRows(world.openWork(), {feeRows(taken)});
    load();
    grid().select(1, d().m_Col.name);
    choose({0}, {});
    call(id::AddStandarItems);
    EXPECT_EQ(row(1), "B101|安全文明施工费|||100.00|$RGF$*0.1");
}

TEST_F(StandardItemsTest, shouldStoreAndRecalculateWhenCancelledAndDoNothingWithoutItems)
{
    load();
    events.clear();
    dialogs.answerForm([](QDialog &form) { form.reject(); });
    call(id::AddStandarItems);
    EXPECT_EQ(grid().rows(), 4);
    EXPECT_EQ(events, (QStringList{"ReCalc:2000.00"}));

    world.buildConfig(false);
    events.clear();
    call(id::AddStandarItems);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(dialogs.shown().size(), 1);
}
