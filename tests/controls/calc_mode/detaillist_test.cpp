// The detail list of the panel over CalcMode, typed into through the grid's editor: the first
// commit storing the list, row amounts and the rounded total reported to the host, Enter moving
// on, the right-click commands with their OCode shifts, subtotal rows and their lock.
#include "panelfixture.h"

#include "com/olecolor.h"

#include <QRadioButton>

using namespace calcfixture;
using namespace panelfixture;
using qv::ui::Button;
using qv::ui::ScriptedDialogs;

namespace {

// Seeds and reads CalcMode directly, past the panel, so that a test can compare the grid with what
// is stored.
class DetailTest : public PanelTest
{
protected:
    qv::grid::Grid &grid() { return *panel->grid(); }

    // Rows of item p_Node (OCode, name, amount, tag) in the list order, with their keys.
    void addRows(qint32 p_Node, const QList<QVariantList> &p_Rows)
    {
        qv::test::TableRows rows{QStringLiteral("CalcMode"), {"ID", "WorkID", "NodeID", "OCode", "Name", "HJ", "Tag"}, {}};
        // A row gives ID, OCode, Name, HJ and an optional Tag; value(4) yields an empty QVariant
        // when the tag is left out, where r[4] would be out of range.
        for (const QVariantList &r : p_Rows)
            rows.rows << QVariantList{r[0], 1, p_Node, r[1], r[2], r[3], r.value(4)};
        qv::dao::insertRows(qv::dao::Engine().openDatabase(work), {rows});
    }

    QStringList listOf(qint32 p_Node)
    {
        // Sorted by OCode, so the place in the result is the place in the list whatever the IDs; a
        // row without a tag ends in "|".
        return rowsOf(work, QStringLiteral("SELECT ID, OCode, Name, HJ, Tag FROM CalcMode WHERE WorkID=1 AND NodeID=? ORDER BY OCode"),
                      {p_Node});
    }
};

} // namespace

TEST_F(DetailTest, shouldStoreTheListAtTheFirstEditAndReportEachRowAmountInTheTotal)
{
    put(panel.get(), id::ShowCol_FY, true);
    load(Plain, QStringLiteral("QD"));
    EXPECT_EQ(grid().rows(), 10) << "nine empty rows";
    EXPECT_EQ(grid().colWidth(5), 1200) << "the fee columns are shown";
    EXPECT_TRUE(listOf(Plain).isEmpty()) << "nothing stored before the first edit";

    // Each Enter moves one column on, so six texts from column 1 fill columns 1 to 6 and end on 7.
    // 3 * 0.125 = 0.375 rounds to 0.38, (0.38 + 5) * 1.02 = 5.4876, and the total rounds that to
    // 5.49.
    grid().select(1, 1);
    for (const char *text : {"砂石", "m³", "3", "0.125", "5", "2"})
        typeIntoCurrent(grid(), QString::fromUtf8(text));
    EXPECT_EQ(grid().col(), 7) << "Enter moved on cell by cell";
    EXPECT_EQ(rowText(grid(), 1, 0, 7), "1|砂石|m³|3|0.125|5|2|5.4876");
    EXPECT_EQ(events.first(), "3:0");
    EXPECT_EQ(events.last(), "3:5.49");
    // Every row got its record at once, in its place
    const QStringList stored = detailRows(Plain);
    ASSERT_EQ(stored.size(), 9);
    EXPECT_EQ(stored.first(), "1|砂石|3|0.125|5|2|5.4876|");
    EXPECT_EQ(stored.last(), "9|||||||");
    // Column 9 holds the key of the row's record, so a value here shows that even the untouched
    // last row has one.
    EXPECT_FALSE(grid().textMatrix(9, 9).isEmpty());

    // Rows of 0.004 and 0.004 total 0: the total rounds after every row
    typeInto(grid(), 1, 7, QStringLiteral("0.004")); // the amount itself is computed again
    EXPECT_EQ(grid().textMatrix(1, 7), "5.4876");
    // Row 2 gets its price first and row 3 its quantity first, so the amount must come out
    // whichever of the two completes the pair.
    typeInto(grid(), 2, 4, QStringLiteral("0.004"));
    typeInto(grid(), 2, 3, QStringLiteral("1"));
    typeInto(grid(), 3, 3, QStringLiteral("1"));
    typeInto(grid(), 3, 4, QStringLiteral("0.004"));
    EXPECT_EQ(rowText(grid(), 2, 7, 7) + QLatin1Char(',') + rowText(grid(), 3, 7, 7), "0,0") << "0.004 rounds to 0";
    EXPECT_EQ(events.last(), "3:5.49");
}

TEST_F(DetailTest, shouldSkipTheHiddenFeeColumnsOnEnterAndGoOnToTheNextRowFromTheNote)
{
    load(Plain, QStringLiteral("QD"));
    EXPECT_EQ(grid().colWidth(5), 0);
    typeInto(grid(), 3, 4, QStringLiteral("10"));
    EXPECT_EQ(grid().col(), 7) << "from 单价 to 合价";
    typeInto(grid(), 3, 8, QStringLiteral("备注"));
    EXPECT_EQ(QStringLiteral("%1,%2").arg(grid().row()).arg(grid().col()), "4,1");
    typeInto(grid(), 9, 8, QStringLiteral("末行"));
    EXPECT_EQ(QStringLiteral("%1,%2").arg(grid().row()).arg(grid().col()), "9,8") << "the last cell stays";
    EXPECT_EQ(grid().textMatrix(9, 8), "末行");
}

TEST_F(DetailTest, shouldChangeOnlyTheCellWhileAListWithoutWorkFileIsNotStored)
{
    load(Plain, QStringLiteral("QD"));
    // Emptied after the load, so the rows are on screen but the first edit has no file to store
    // them in; amount and total then stay uncomputed.
    put(panel.get(), id::WorkFileName, QString());
    events.clear();
    typeInto(grid(), 1, 3, QStringLiteral("2"));
    EXPECT_EQ(grid().textMatrix(1, 3), "2");
    EXPECT_EQ(grid().textMatrix(1, 7), QString());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(DetailTest, shouldLoadTheListInOrderWithZerosAsEmptyCellsAndSaveOneRow)
{
    // The row with OCode 2 goes in first, so the right order on screen comes from OCode and not
    // from insertion.
    addRows(Plain, {{7, 2, "乙", 0}, {40001, 1, "甲", 1200.5}});
    addRows(Far, {{8, 1, "远", 3}});
    load(Plain, QStringLiteral("QD"));
    EXPECT_EQ(events, QStringList{"3:1200.5"});
    EXPECT_EQ(grid().rows(), 3);
    EXPECT_EQ(rowText(grid(), 1, 0, 10), "1|甲||||||1200.5||40001|");
    EXPECT_EQ(rowText(grid(), 2, 0, 10), "2|乙||||||||7|");
    grid().setTextMatrix(1, 1, QStringLiteral("甲改"));
    short row = 1;
    call(panel.get(), id::SaveData_One, {row});
    EXPECT_EQ(listOf(Plain).first(), "40001|1|甲改|1200.5|") << "an ID beyond 16 bits";
    // A fee item beyond 32767 loads its own list
    load(Far, QStringLiteral("QD"));
    EXPECT_EQ(rowText(grid(), 1, 1, 1), "远");
}

TEST_F(DetailTest, shouldInsertAddDeleteCopyAndPasteRowsAndReportTheTotalEachTime)
{
    addRows(Plain, {{1, 1, "一", 10}, {2, 2, "二", 20}, {3, 3, "三", 30}, {4, 4, "四", 40}, {5, 5, "五", 50}});
    // The other item uses the OCodes 3 and 4 as well, so a shift not limited to the item's own
    // NodeID would change these rows.
    addRows(Other, {{6, 3, "别的三", 1}, {9, 4, "别的四", 1}});
    load(Plain, QStringLiteral("QD"));
    ScriptedDialogs script;
    // Insert before the row whose OCode is 3: only this list moves
    rightClickCommand(script, grid(), 3, 1, QStringLiteral("Pop_AddRow"));
    EXPECT_EQ(grid().row(), 3) << "the new row is the current one";
    const QString newId = grid().textMatrix(3, 9);
    EXPECT_EQ(listOf(Plain), (QStringList{"1|1|一|10|", "2|2|二|20|", newId + "|3|||", "3|4|三|30|", "4|5|四|40|", "5|6|五|50|"}));
    EXPECT_EQ(listOf(Other), (QStringList{"6|3|别的三|1|", "9|4|别的四|1|"}));
    EXPECT_EQ(rowText(grid(), 4, 0, 1), "4|三");
    EXPECT_EQ(events.last(), "3:150");
    // Delete: no question, renumbered, the total drops
    rightClickCommand(script, grid(), 2, 1, QStringLiteral("Pop_DelRow"));
    // The deleted row carried 20, so 150 becomes 130, and the empty row inserted before moves up
    // into its place.
    EXPECT_EQ(rowText(grid(), 2, 0, 1), "2|");
    EXPECT_EQ(events.last(), "3:130");
    // Copy 四, paste onto the new row: its ID and tag stay, the amount is the copied one
    rightClickCommand(script, grid(), 4, 1, QStringLiteral("Pop_Copy"));
    rightClickCommand(script, grid(), 2, 1, QStringLiteral("Pop_Paste"));
    EXPECT_EQ(rowText(grid(), 2, 1, 9), "四||||||40||" + newId);
    EXPECT_EQ(events.last(), "3:170");
    // The stored OCodes keep the gap left by the delete (1, 3, 4, 5, 6), while column 0 counts
    // without one: it shows 2 for the row whose OCode is 3.
    EXPECT_EQ(listOf(Plain), (QStringList{"1|1|一|10|", newId + "|3|四|40|", "3|4|三|30|", "4|5|四|40|", "5|6|五|50|"}));
    EXPECT_TRUE(script.messages().isEmpty());
}

TEST_F(DetailTest, shouldRefuseAPasteBeforeAnyCopyWithTheStopIcon)
{
    load(Plain, QStringLiteral("QD"));
    ScriptedDialogs script;
    rightClickCommand(script, grid(), 1, 1, QStringLiteral("Pop_Paste"), Button::Ok);
    ASSERT_EQ(script.messages(), QStringList{"没有复制内容！"});
    EXPECT_EQ(script.shown().last().icon, qv::ui::Icon::Critical);
    EXPECT_EQ(script.shown().last().title, "提示");
    // The refusal must come before the step that stores a new list, or nine empty records would be
    // left behind.
    EXPECT_TRUE(listOf(Plain).isEmpty());
}

TEST_F(DetailTest, shouldStoreAPasteIntoANewListSoThatItIsNotLost)
{
    addRows(Other, {{6, 1, "来源", 12}});
    load(Other, QStringLiteral("QD"));
    ScriptedDialogs script;
    rightClickCommand(script, grid(), 1, 1, QStringLiteral("Pop_Copy"));
    load(Plain, QStringLiteral("QD")); // the copy survives a load
    rightClickCommand(script, grid(), 4, 1, QStringLiteral("Pop_Paste"));
    const QStringList rows = detailRows(Plain);
    // Plain had no records, so pasting into row 4 has to store all nine rows as a first edit does;
    // otherwise the paste would have no record to go to.
    ASSERT_EQ(rows.size(), 9);
    EXPECT_EQ(rows.at(3), "4|来源|0|0|0|0|12|");
    EXPECT_EQ(events.last(), "3:12");
}

TEST_F(DetailTest, shouldSumTheRowsSinceTheLastSubtotalAndLockTheSubtotalRow)
{
    addRows(Plain, {{1, 1, "一", 10.004}, {2, 2, "二", 20.004}, {3, 3, "小计", 30, "Sum"}, {4, 4, "四", 0.5},
                    {5, 5, "五", 0.25}, {6, 6, "六", 1}});
    execute(work, "UPDATE CalcMode SET YZF=2.5 WHERE ID IN (4, 5)");
    load(Plain, QStringLiteral("QD"));
    // 10.004 and 20.004 bring the running total to 30, then 0.5, 0.25 and 1 make 31.75. A single
    // rounding at the end would give 31.76 from 31.758, and counting the subtotal row 61.75.
    EXPECT_EQ(events, QStringList{"3:31.75"}) << "a subtotal row does not count in the total";
    ScriptedDialogs script;
    rightClickCommand(script, grid(), 6, 1, QStringLiteral("Pop_SubTotal"));
    // The new row goes in before row 6 and adds up rows 4 and 5 only, as row 3 is a subtotal: fees
    // 2.5 + 2.5 = 5 in column 5, amounts 0.5 + 0.25 = 0.75 in column 7. The "Sum" in column 10
    // marks it as a subtotal.
    EXPECT_EQ(rowText(grid(), 6, 0, 10), "6|    小计||||5||0.75||" + grid().textMatrix(6, 9) + "|Sum");
    EXPECT_EQ(grid().editable(), qv::grid::EditMode::None) << "the subtotal row is current: editing is off";
    EXPECT_EQ(grid().editableCueColor(), int(qv::com::rgb(128, 128, 128)));
    EXPECT_EQ(events.size(), 1) << "a subtotal changes no total";
    EXPECT_EQ(listOf(Plain).at(5), grid().textMatrix(6, 9) + "|6|    小计|0.75|Sum");
    // Right after another subtotal row it sums nothing
    rightClickCommand(script, grid(), 7, 1, QStringLiteral("Pop_SubTotal"));
    EXPECT_EQ(rowText(grid(), 7, 5, 7), "0||0");
    // Row 8 is the ordinary row 六, pushed down twice, so selecting it must give editing and the
    // cue colour back.
    grid().select(8, 1);
    EXPECT_EQ(grid().editable(), qv::grid::EditMode::KeyboardMouse);
    EXPECT_EQ(grid().editableCueColor(), int(qv::com::rgb(0, 0, 128)));
}

TEST_F(DetailTest, shouldAddASubtotalAndARowToAListWhoseRowsWereAllDeleted)
{
    addRows(Plain, {{1, 5, "一", 10}});
    load(Plain, QStringLiteral("QD"));
    ScriptedDialogs script;
    rightClickCommand(script, grid(), 1, 1, QStringLiteral("Pop_DelRow"));
    EXPECT_EQ(grid().rows(), 1);
    EXPECT_EQ(events.last(), "3:0");
    // No row is current: the subtotal row is appended, becomes current and sums nothing
    script.answerPopup(QStringLiteral("Pop_SubTotal"));
    // rightClickCommand selects a cell first, which an empty list does not have, so the press goes
    // straight to the viewport. The popup answer has to be queued before it.
    QTest::mousePress(grid().viewport(), Qt::RightButton, {}, QPoint(5, 5));
    ASSERT_EQ(grid().rows(), 2);
    EXPECT_EQ(grid().row(), 1);
    // The numbering starts at 1 again rather than going on from the deleted row's 5.
    EXPECT_EQ(listOf(Plain), QStringList{grid().textMatrix(1, 9) + "|1|    小计|0|Sum"}) << "the first OCode of an empty list";
    // A row inserted before it takes its place
    rightClickCommand(script, grid(), 1, 1, QStringLiteral("Pop_AddRow"));
    EXPECT_EQ(rowText(grid(), 2, 0, 1), "2|    小计");
    EXPECT_EQ(listOf(Plain).at(0), grid().textMatrix(1, 9) + "|1|||");
}
