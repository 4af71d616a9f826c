// The grid members a host and the popup call: cells and rows read and written, amounts and rates
// found by code or calculation key; a block of cells filled and cleared, a row added and one
// deleted with its terms taken out of the other formulas, each stored at once.
#include "feetablefixture.h"

using namespace feetable;
using qv::ui::Button;

namespace {

class MembersTest : public FeeTableTest
{
protected:
    void SetUp() override
    {
        world.buildStandard(gradedStandard());
        QList<TableRows> rows = items({{1, kClassA, ""}}, {{1, "$RGF$", 1000}});
        rows << feeRows({{kClassA, 0, 1, "1", "人工费", "", "$RGF$", "RGF", 1},
                         {kClassA, 0, 2, "DJ", "单价", "3%", "[1]", "DJ", 2},
                         {kClassA, 0, 3, "B1", "变更", "", "100", "", 2},
                         {kClassA, 0, 4, "S", "综合费率", "XS_S*", "DJ", "", 2},
                         {kClassA, 0, 5, "Z", "合计", "", "[1]+[DJ]+10+B1", "总合计", 1}});
        world.buildWork(rows);
    }
};

} // namespace

TEST_F(MembersTest, shouldReadTheGridByCellCodeAndCalculationKey)
{
    load();
    EXPECT_EQ(call(id::GetCols).toInt(), 11);
    EXPECT_EQ(call(id::GetRows).toInt(), 5);
    EXPECT_EQ(call(id::GetCellText, {2, d().m_Col.code}).toString(), "DJ");
    call(id::SetCellText, {2, d().m_Col.sm, QStringLiteral("说明")});
    EXPECT_EQ(grid().textMatrix(2, d().m_Col.sm), "说明");
    EXPECT_THROW(call(id::GetCellText, {9, 1}), std::out_of_range);

    EXPECT_EQ(call(id::GetPriceByKey, {QStringLiteral("DJ")}).toDouble(), 30);
    EXPECT_EQ(call(id::GetPriceByKey, {QStringLiteral("dj")}).toDouble(), 0);
    EXPECT_EQ(call(id::GetPriceByCalcKey, {QStringLiteral("总合计")}).toDouble(), 1140);
    EXPECT_FALSE(call(id::GetPriceByCalcKey, {QStringLiteral("没有")}).isValid());
    EXPECT_EQ(call(id::GetFLByCalcKey, {QStringLiteral("DJ")}).toString(), "3%");
    EXPECT_EQ(call(id::GetFLByKey, {QStringLiteral("S")}).toString(), "3%");
    EXPECT_EQ(call(id::GetFLByKey, {QStringLiteral("没有")}).toString(), "");

    QVariantList arrays{QVariant(), QVariant()};
    EXPECT_FALSE(call(id::GetFLKeyArray, arrays).isValid());
    qv::com::invoke(&table, id::GetFLKeyArray, qv::com::InvokeKind::Method, arrays);
    EXPECT_EQ(arrays[0].toStringList(), (QStringList{"", "", "3%", "", "3%", ""}));
    EXPECT_EQ(arrays[1].value<QList<double>>(), (QList<double>{0, 1000, 30, 100, 30, 1140}));

    call(id::ClearRows);
    EXPECT_EQ(call(id::GetRows).toInt(), 0);
    qv::com::invoke(&table, id::GetFLKeyArray, qv::com::InvokeKind::Method, arrays);
    EXPECT_EQ(arrays[0].toStringList(), (QStringList{""}));
    EXPECT_EQ(world.query("SELECT count(*) FROM FY").value(0), "5");
}

TEST_F(MembersTest, shouldFillAndClearTheSelectionLeavingFormulaRatesToTheirFormulas)
{
    load();
    events.clear();
    // From the rate of row 2 down to row 4, rate and description columns
    grid().select(2, d().m_Col.fl, 4, d().m_Col.fl + 1);
    call(id::FillSelText);
    EXPECT_EQ(cells(3, d().m_Col.fl, d().m_Col.fl + 1), "3%|3%");
    // The formula-rate row is left out and computed from its formula
    EXPECT_EQ(cells(4, d().m_Col.fl, d().m_Col.fl + 1), "3%|");
    EXPECT_EQ(row(3), "B1|变更|3%|3%|3.00|100");
    EXPECT_EQ(events, (QStringList{"ReCalc:1043.00", "AfterEdit"}));
    EXPECT_EQ(world.query("SELECT FL, \"Value\" FROM FY_FL WHERE FL IN ('B1', 'XS_S*') ORDER BY FL"),
              (QStringList{"B1|3%", "XS_S*|3%"}));
    EXPECT_EQ(world.query("SELECT SM FROM FY WHERE \"Key\"='B1'"), (QStringList{"3%"}));

    // Clearing asks first; No changes nothing
    qv::ui::ScriptedDialogs dialogs;
    dialogs.answer(Button::No).answer(Button::Yes);
    grid().select(3, d().m_Col.fl, 3, d().m_Col.fl + 1);
    call(id::ClearSelText);
    EXPECT_EQ(dialogs.shown().first().text, QStringLiteral("确信要清除选择单元格的文本吗？"));
    EXPECT_EQ(dialogs.shown().first().defaultButton, Button::No);
    EXPECT_EQ(cells(3, d().m_Col.fl, d().m_Col.fl + 1), "3%|3%");
    call(id::ClearSelText);
    EXPECT_EQ(row(3), "B1|变更|||100.00|100");
    EXPECT_EQ(world.query("SELECT \"Value\" FROM FY_FL WHERE FL='B1'"), (QStringList{""}));

    // A selection made upward fills nothing, but the host still hears of it
    events.clear();
    grid().select(3, d().m_Col.name, 2, d().m_Col.name);
    call(id::FillSelText);
    EXPECT_EQ(grid().textMatrix(2, d().m_Col.name), "单价");
    EXPECT_EQ(events, (QStringList{"AfterEdit"}));
}

TEST_F(MembersTest, shouldAddARowAboveTheCurrentOneAndStoreTheList)
{
    load();
    grid().select(1, d().m_Col.name);
    call(id::AddRow);
    EXPECT_EQ(grid().rows(), 7);
    EXPECT_EQ(row(1), "|||||");
    EXPECT_EQ(grid().rowOutlineLevel(1), 1);
    EXPECT_EQ(grid().textMatrix(1, d().m_Col.qfClass), kClassA);
    EXPECT_EQ(grid().textMatrix(2, 0), "2");
    EXPECT_EQ(world.query("SELECT Code, \"Key\" FROM FY ORDER BY Code").mid(0, 2), (QStringList{"1|", "2|1"}));

    // An empty list gets its first row
    call(id::ClearRows);
    call(id::AddRow);
    EXPECT_EQ(grid().rows(), 2);
    EXPECT_EQ(world.query("SELECT Code, QFClass FROM FY"), (QStringList{"1|" + kClassA}));
}

TEST_F(MembersTest, shouldDeleteARowTakingOnlyItsOwnTermsOutOfTheOtherFormulas)
{
    load();
    qv::ui::ScriptedDialogs dialogs;
    dialogs.answer(Button::No);
    grid().select(3, d().m_Col.name);
    call(id::DelRow);
    EXPECT_EQ(dialogs.shown().first().text, QStringLiteral("确信要删除当前行吗！"));
    EXPECT_EQ(dialogs.shown().first().defaultButton, Button::Yes);
    EXPECT_EQ(grid().rows(), 6);

    // B1 goes with its term "+B1"
    events.clear();
    dialogs.answer(Button::Yes);
    call(id::DelRow);
    EXPECT_EQ(grid().textMatrix(4, d().m_Col.wffs), "[1]+[DJ]+10");
    EXPECT_EQ(row(4), "Z|合计|||1040.00|[1]+[DJ]+10");
    EXPECT_EQ(events, (QStringList{"ReCalc:1040.00", "AfterEdit"}));
    EXPECT_EQ(world.query("SELECT Code, \"Key\", Wffs FROM FY ORDER BY Code").last(), "4|Z|[1]+[DJ]+10");

    // The row coded 1: "+10" is no term of it, and the formulas still naming it are reported
    dialogs.answer(Button::Yes).answer(Button::Ok);
    grid().select(1, d().m_Col.name);
    call(id::DelRow);
    EXPECT_EQ(grid().textMatrix(3, d().m_Col.wffs), "[1]+[DJ]+10");
    EXPECT_EQ(dialogs.messages().size(), 4);
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("已删除的费用项“1”仍被以下费用项的计算公式引用，请修改这些计算公式：\n"
                                                        "第1行  DJ 单价：[1]\n第3行  Z 合计：[1]+[DJ]+10"));
    EXPECT_EQ(world.query("SELECT count(*) FROM FY").value(0), "3");
}
