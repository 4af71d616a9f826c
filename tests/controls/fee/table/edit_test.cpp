// Editing the fee grid through its editor with real keys: a typed rate normalised, the list
// recalculated and stored at once; a class rate spread over the row; the formula column locked
// until the user agrees; a formula loop refused; the rate tools of the current row; a failing
// store shown to the user.
#include "feetablefixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>

using namespace feetable;
using qv::ui::Button;

namespace {

// A is the labour (1000); D a percentage, F a plain number, Z the total.
class EditTest : public FeeTableTest
{
protected:
    void SetUp() override
    {
        QList<TableRows> standardRows = gradedStandard();
        standardRows << TableRows{QStringLiteral("PatCoe"), {"Class", "Key", "Coe"}, {{"FL_GDZY_GL", "More", 10}}};
        world.buildStandard(standardRows);
        QList<TableRows> rows = items({{1, kClassA, ""}, {7, kClassA, "乙"}}, {{1, "$RGF$", 1000}});
        rows << feeRows({{kClassA, 0, 1, "A", "人工费", "", "$RGF$", "", 1},
                         {kClassA, 0, 2, "B", "管理费", "FL_GLF", "[A]", "", 1},
                         {kClassA, 0, 3, "D", "规费", "5%", "[A]", "", 1},
                         {kClassA, 0, 4, "F", "系数", "1.5", "[A]", "", 1},
                         {kClassA, 0, 5, "G", "运距费", "FL_GDZY_GL", "[A]", "", 1},
                         {kClassA, 0, 6, "Z", "合计", "", "[A]+[D]", "总合计", 1}})
             << TableRows{QStringLiteral("FY_Mark"), {"WorkID", "QFClass", "MarkKey", "Value"}, {{kWork, kClassA, "工程类别", "二类"}}}
             << TableRows{QStringLiteral("FY_FLFileName"),
                          {"WorkID", "QFClass", "FL_FileName", "Coe"},
                          {{kWork, kClassA, kStandard, 1}}};
        world.buildWork(rows);
        table.show();
    }

    void addClasses()
    {
        world.openWork().execute(
            QStringLiteral("INSERT INTO Class (WorkID, Name, OCode) VALUES (1, '甲', 1), (1, '乙', 2), (1, '0费率', 3)"));
    }

    // Opens the editor on the cell with F2 as a user does; nullptr when none opens.
    QWidget *openEditor(int p_Row, int p_Col)
    {
        grid().select(p_Row, p_Col);
        QTest::keyClick(&grid(), Qt::Key_F2);
        return grid().editWindow();
    }

    // Replaces the cell's text by typing and commits it with Enter.
    void type(int p_Row, int p_Col, const QString &p_Text)
    {
        QWidget *editor = openEditor(p_Row, p_Col);
        ASSERT_NE(editor, nullptr) << "no editor on " << p_Row << "," << p_Col;
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        // Characters without a key of their own come as the text of a key event, as from an input method.
        for (const QChar ch : p_Text) {
            if (ch.unicode() < 0x80) {
                QTest::keyClick(editor, char(ch.unicode()));
            } else {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QCoreApplication::sendEvent(editor, &press);
            }
        }
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::sendPostedEvents();
    }

    QStringList storedRate(const QString &p_Key)
    {
        return world.query("SELECT Class, \"Value\" FROM FY_FL WHERE FL=? ORDER BY rowid", {p_Key});
    }

    QStringList mainTools()
    {
        QStringList names;
        for (const qv::bar::Tool *t : mainBand().tools())
            names << t->name();
        return names;
    }
};

} // namespace

TEST_F(EditTest, shouldNormaliseATypedRateRecalculateAndStoreTheListAtOnce)
{
    load();
    events.clear();

    // 3 on a percentage row becomes 3%; the amounts follow and the rate is stored
    type(3, d().m_Col.fl, QStringLiteral("3"));
    EXPECT_EQ(row(3), "D|规费|3%||30.00|[A]");
    EXPECT_EQ(row(6), "Z|合计|||1030.00|[A]+[D]");
    EXPECT_EQ(events, (QStringList{"AfterEdit", "ReCalc:1030.00"}));
    EXPECT_EQ(storedRate("D"), (QStringList{"|3%"}));
    // A row whose stored rate is a plain number keeps a plain number; "4%" stays as typed
    type(4, d().m_Col.fl, QStringLiteral("3"));
    EXPECT_EQ(row(4), "F|系数|3||3000.00|[A]");
    type(3, d().m_Col.fl, QStringLiteral("4%"));
    EXPECT_EQ(row(3), "D|规费|4%||40.00|[A]");

    // The next load shows what was typed
    load();
    EXPECT_EQ(row(3), "D|规费|4%||40.00|[A]");
    EXPECT_EQ(row(4), "F|系数|3||3000.00|[A]");
}

TEST_F(EditTest, shouldStoreAnEditOfAListOfOneRow)
{
    world.openWork().execute(QStringLiteral("DELETE FROM FY WHERE Code>1"));
    load();
    type(1, d().m_Col.name, QStringLiteral("人工"));
    EXPECT_EQ(world.query("SELECT Name FROM FY"), (QStringList{"人工"}));
}

TEST_F(EditTest, shouldReportTheStartOfAnEditOnlyFromTheRateToTheFormulaColumn)
{
    load();
    events.clear();
    for (int col : {d().m_Col.code, d().m_Col.name}) {
        ASSERT_NE(openEditor(1, col), nullptr);
        QTest::keyClick(grid().editWindow(), Qt::Key_Escape);
    }
    EXPECT_TRUE(events.isEmpty());
    for (int col : {d().m_Col.fl, d().m_Col.sm, d().m_Col.price}) {
        ASSERT_NE(openEditor(1, col), nullptr);
        QTest::keyClick(grid().editWindow(), Qt::Key_Escape);
    }
    EXPECT_EQ(events, (QStringList{"AfterEdit", "AfterEdit", "AfterEdit"}));
}

TEST_F(EditTest, shouldKeepTheFormulaColumnLockedUntilTheUserAgreesAndRefuseALoop)
{
    load();
    qv::ui::ScriptedDialogs dialogs;
    const int wffs = d().m_Col.wffs;
    grid().select(3, wffs);
    EXPECT_EQ(grid().editable(), qv::grid::EditMode::None);
    EXPECT_EQ(openEditor(3, wffs), nullptr);

    // A double click asks; No keeps the lock
    dialogs.answer(Button::No);
    const QRect cell = grid().visualRect(grid().model()->index(3, wffs));
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().text, QStringLiteral("为防止误修改，计算式列默认是锁定的，是否取消锁定？"));
    EXPECT_EQ(dialogs.shown().first().defaultButton, Button::Yes);
    EXPECT_EQ(grid().editable(), qv::grid::EditMode::None);
    // Enter asks again; Yes unlocks until the next load
    dialogs.answer(Button::Yes);
    QTest::keyClick(&grid(), Qt::Key_Return);
    EXPECT_EQ(grid().editable(), qv::grid::EditMode::KeyboardMouse);

    type(3, wffs, QStringLiteral("[A]*2"));
    EXPECT_EQ(row(3), "D|规费|5%||100.00|[A]*2");
    EXPECT_EQ(world.query("SELECT Wffs FROM FY WHERE \"Key\"='D'"), (QStringList{"[A]*2"}));

    // A formula that comes back to its own row is refused: it stays in the cell, unstored
    dialogs.answer(Button::Ok);
    type(1, wffs, QStringLiteral("[Z]"));
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("计算式中存在重复调用错误，请核对并修改!"));
    EXPECT_EQ(grid().textMatrix(1, wffs), "[Z]");
    EXPECT_EQ(world.query("SELECT Wffs FROM FY WHERE \"Key\"='A'"), (QStringList{"$RGF$"}));

    load();
    grid().select(3, wffs);
    EXPECT_EQ(grid().editable(), qv::grid::EditMode::None);
}

TEST_F(EditTest, shouldSpreadAFirstClassRateOverTheRowButTheZeroRateClass)
{
    addClasses();
    load();
    const int first = d().m_ClassColFirst;
    events.clear();

    type(2, first + 1, QStringLiteral("2.456789"));
    EXPECT_EQ(cells(2, first, first + 2), "2.457%|2.457%|");
    // Only the edited cell once the row has rates; nothing is calculated at work level
    type(2, first, QStringLiteral("3"));
    EXPECT_EQ(cells(2, first, first + 2), "3%|2.457%|");
    EXPECT_EQ(events, (QStringList{"AfterEdit", "AfterEdit"}));
    EXPECT_EQ(storedRate("FL_GLF"), (QStringList{"甲|3%", "乙|2.457%", "0费率|"}));
}

TEST_F(EditTest, shouldShowTheRateToolsOfTheCurrentRowWhenTheWorkHasClasses)
{
    addClasses();
    load();
    const QStringList fixed = kFixedTools;
    // The overheads depend on the grade: its box, with the stored choice
    grid().select(2, d().m_Col.name);
    EXPECT_EQ(mainTools(), fixed + QStringList{"A1"});
    EXPECT_EQ(mainBand().tool(QStringLiteral("A1")).text(), "二类");
    EXPECT_EQ(mainBand().tool(QStringLiteral("A1")).width(), 1200 / 15);
    // A percentage has no marks; a particular rate gets the button of its form
    grid().select(3, d().m_Col.name);
    EXPECT_EQ(mainTools(), fixed);
    grid().select(5, d().m_Col.name);
    EXPECT_EQ(mainTools(), fixed + QStringList{"tPatFLVar"});
    EXPECT_EQ(mainBand().tool(QStringLiteral("tPatFLVar")).caption(), "费率设置");
    EXPECT_EQ(mainBand().tool(QStringLiteral("tPatFLVar")).id(), 3001);

    // A choice in the row's box applies to the row and stores it
    grid().select(2, d().m_Col.name);
    mainBand().tool(QStringLiteral("A1")).setListIndex(0);
    EXPECT_EQ(cells(2, d().m_ClassColFirst, d().m_ClassColFirst + 2), "||");
    EXPECT_EQ(world.query("SELECT \"Value\" FROM FY_Mark WHERE MarkKey='工程类别'"), (QStringList{"一类"}));
}

TEST_F(EditTest, shouldShowAFailingStoreToTheUserAndKeepTheTypedText)
{
    load();
    world.openWork().execute(QStringLiteral("DROP TABLE FY_FL"));
    qv::ui::ScriptedDialogs dialogs;
    dialogs.answer(Button::Ok);
    type(3, d().m_Col.fl, QStringLiteral("3"));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().startsWith(QStringLiteral("保存修改失败。"))) << dialogs.messages().first().toStdString();
    EXPECT_EQ(grid().textMatrix(3, d().m_Col.fl), "3%");
    // The list as it was stored, the pointer back to the arrow
    EXPECT_EQ(world.query("SELECT count(*) FROM FY").value(0), "6");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
