// Project-class rate columns: a class added after the others or inserted before the one under
// the cursor, named in the class dialog; a class deleted with its rates in the list shown; a
// class column filled from another class; the refusals, and the first class of a work database
// without any.
#include "feetablefixture.h"

#include "frmclass.h"
#include "frmcolvalue.h"
#include "hostedcontrols.h"

#include <QComboBox>
#include <QTest>

using namespace feetable;
using qv::ui::Button;

namespace {

class ClassColsTest : public FeeTableTest
{
protected:
    void SetUp() override
    {
        world.buildStandard(gradedStandard());
        QList<TableRows> rows = items({{1, kClassA, ""}}, {{1, "$RGF$", 1000}});
        rows << feeRows({{kClassA, 0, 1, "A", "人工费", "", "$RGF$", "", 1},
                         {kClassA, 0, 2, "B", "管理费", "FL_GLF", "[A]", "", 1},
                         {kClassA, 0, 3, "D", "规费", "5%", "[A]", "", 1}})
             << TableRows{QStringLiteral("FY_FLFileName"), {"WorkID", "QFClass", "FL_FileName", "Coe"}, {{kWork, kClassA, kStandard, 1}}};
        world.buildWork(rows);
        QObject::connect(&table, &qv::fytable::Qv_FYTable::EditClass, [this] { events << QStringLiteral("EditClass"); });
    }

    void addClasses()
    {
        // Work 1: 甲 (OCode 3), 乙 (4); work 2: 丙 (3), 丁 (5)
        world.openWork().execute(QStringLiteral("INSERT INTO Class (WorkID, Name, OCode) VALUES (1, '甲', 3), (1, '乙', 4), "
                                                "(2, '丙', 3), (2, '丁', 5)"));
    }

    // Answers the class dialog with p_Name typed and OK pressed; "" cancels it.
    void nameClass(const QString &p_Name)
    {
        dialogs.answerForm([p_Name](QDialog &form) {
            auto &dialog = static_cast<qv::fee::frmClass &>(form);
            if (p_Name.isEmpty()) {
                QTest::keyClick(&form, Qt::Key_Escape);
                return;
            }
            qv::fee::SetFieldText(dialog.nameField(), p_Name);
            dialog.Sure();
        });
    }

    QStringList classes()
    {
        return world.query("SELECT WorkID, Name, OCode FROM Class ORDER BY OCode, WorkID");
    }
    QString titles() { return cells(0, 1, grid().cols() - 1); }

    qv::ui::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(ClassColsTest, shouldAddTheFirstClassOfAnEmptyTableRightAfterTheRateColumn)
{
    load();
    ASSERT_EQ(d().m_ClassColFirst, 0);
    events.clear();
    nameClass(QStringLiteral("一类"));
    call(id::AddItemCol);
    EXPECT_EQ(classes(), (QStringList{"1|一类|1"}));
    EXPECT_EQ(d().m_ClassColFirst, 5);
    EXPECT_EQ(d().m_ClassColLast, 5);
    EXPECT_EQ(titles(), "|编号|名称|费率|一类|说明|金额|计算公式||||");
    EXPECT_EQ(grid().colWidth(d().m_Col.fl), 0);
    EXPECT_EQ(d().m_Col.wffs, 8);
    EXPECT_EQ(events, (QStringList{"EditClass"}));
    // The rate-key row is shaded across the new column
    EXPECT_EQ(grid().cell(qv::grid::CellProperty::BackColor, 2, 5).toInt(), int(qv::com::rgb(245, 245, 245)));
    EXPECT_EQ(grid().cell(qv::grid::CellProperty::BackColor, 3, 5).toInt(), 0);

    // A second class goes after it, with the highest OCode of every work plus 1
    nameClass(QStringLiteral("二类"));
    call(id::AddItemCol);
    EXPECT_EQ(classes(), (QStringList{"1|一类|1", "1|二类|2"}));
    EXPECT_EQ(titles(), "|编号|名称|费率|一类|二类|说明|金额|计算公式||||");

    // A typed rate in the new column is stored under its class; the next load shows the columns
    grid().setTextMatrix(2, 6, QStringLiteral("3%"));
    d().SaveFYRow(2);
    load();
    EXPECT_EQ(titles(), "|编号|名称|费率|一类|二类|说明|金额|计算公式||||");
    EXPECT_EQ(cells(2, 5, 6), "|3%");
}

TEST_F(ClassColsTest, shouldInsertBeforeTheClassUnderTheCursorMovingTheOthersOfEveryWork)
{
    addClasses();
    load();
    grid().select(1, d().m_ClassColFirst);
    nameClass(QStringLiteral("新类"));
    call(id::InsertItemCol);
    EXPECT_EQ(classes(), (QStringList{"1|新类|3", "1|甲|4", "2|丙|4", "1|乙|5", "2|丁|6"}));
    EXPECT_EQ(titles(), "|编号|名称|费率|新类|甲|乙|说明|金额|计算公式||||");
    EXPECT_EQ(d().m_ClassColLast, 7);
    EXPECT_EQ(grid().textMatrix(3, 6), "5%");
    EXPECT_EQ(grid().textMatrix(3, 5), "");
}

TEST_F(ClassColsTest, shouldRefuseACursorOutsideTheClassColumnsAndChangeNothingOnCancel)
{
    addClasses();
    load();
    const QString before = titles();
    grid().select(1, d().m_Col.code);
    dialogs.answer(Button::Ok).answer(Button::Ok);
    call(id::InsertItemCol);
    call(id::DeleteItemCol);
    EXPECT_EQ(dialogs.messages(), (QStringList{"请先用光标选择“工程类别”列，再重试该操作！", "请选择“工程类别”列，再重试该操作！"}));
    EXPECT_EQ(dialogs.shown().first().title, "友情提示");

    // A cancelled name and a No to the deletion
    grid().select(1, d().m_ClassColFirst);
    nameClass(QString());
    call(id::AddItemCol);
    dialogs.answer(Button::No);
    call(id::DeleteItemCol);
    EXPECT_EQ(dialogs.messages().last(), "确信要删除[甲]吗？");
    EXPECT_EQ(dialogs.shown().last().defaultButton, Button::No);
    EXPECT_EQ(titles(), before);
    EXPECT_EQ(classes().size(), 4);
    EXPECT_FALSE(events.contains("EditClass"));
}

TEST_F(ClassColsTest, shouldDeleteAClassWithItsRatesInTheListShownOnly)
{
    addClasses();
    world.openWork().execute(QStringLiteral("INSERT INTO FY_FL (WorkID, QFClass, FL, Class, \"Value\") VALUES "
                                            "(1, ?, 'FL_GLF', '甲', '7%')"),
                             {kClassB});
    load();
    grid().select(1, d().m_ClassColFirst);
    dialogs.answer(Button::Yes);
    call(id::DeleteItemCol);
    EXPECT_EQ(titles(), "|编号|名称|费率|乙|说明|金额|计算公式||||");
    EXPECT_EQ(world.query("SELECT QFClass FROM FY_FL WHERE Class='甲'"), (QStringList{kClassB}));
    EXPECT_EQ(classes(), (QStringList{"2|丙|3", "1|乙|4", "2|丁|5"}));

    // The last class column going leaves the layout without classes, its rate column shown
    grid().select(1, d().m_ClassColFirst);
    dialogs.answer(Button::Yes);
    call(id::DeleteItemCol);
    EXPECT_EQ(d().m_ClassColFirst, 0);
    EXPECT_EQ(d().m_ClassColLast, 0);
    EXPECT_EQ(titles(), "|编号|名称|费率|说明|金额|计算公式||||");
    EXPECT_EQ(grid().colWidth(d().m_Col.fl), 800);
    EXPECT_EQ(d().m_ClassMode, 2); // work 2 still has classes
    EXPECT_EQ(events.count("EditClass"), 2);
}

TEST_F(ClassColsTest, shouldFillAClassColumnFromAnotherClassAndStoreEveryRow)
{
    addClasses();
    world.openWork().execute(QStringLiteral("INSERT INTO FY_FL (WorkID, QFClass, FL, Class, \"Value\") VALUES "
                                            "(1, ?, 'FL_GLF', '乙', '6%')"),
                             {kClassA});
    load();
    const int first = d().m_ClassColFirst;
    grid().select(1, first);
    dialogs.answerForm([](QDialog &form) {
        auto &dialog = static_cast<qv::fee::frmColValue &>(form);
        dialog.classBox()->setCurrentIndex(dialog.classBox()->findText(QStringLiteral("乙")));
        dialog.Sure();
    });
    dialogs.answer(Button::Yes);
    d().FillClassColFromClass();
    EXPECT_EQ(dialogs.messages().last(), "确信以【乙】的费率替换【甲】的费率值吗？");
    EXPECT_EQ(dialogs.shown().last().defaultButton, Button::Yes);
    EXPECT_EQ(cells(2, first, first + 1), "6%|6%");
    EXPECT_EQ(world.query("SELECT Class, \"Value\" FROM FY_FL WHERE FL='FL_GLF' AND QFClass=? ORDER BY Class", {kClassA}),
              (QStringList{"乙|6%", "甲|6%"}));

    // Outside the class columns nothing happens and no dialog opens
    const qsizetype shown = dialogs.shown().size();
    grid().select(1, d().m_Col.name);
    d().FillClassColFromClass();
    EXPECT_EQ(dialogs.shown().size(), shown);
}
