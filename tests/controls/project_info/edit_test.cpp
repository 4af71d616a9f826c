// Editing rows through the grid as a user does: what the row change makes editable, the value
// lists, the date picker, storing a value and its effect on the work's analysis.
#include "workinfofixture.h"

#include "ui/datepicker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace workinfofixture;
using qv::grid::EditMode;

namespace {

// Tests start on work 2 with editing allowed, move the current cell, send keys to the grid or its
// editor, and compare the cell text with the stored rows. Moving comes first in each case, because
// the row change decides whether the cell can be edited and with what.
class EditTest : public WorkInfoTest
{
protected:
    void SetUp() override
    {
        WorkInfoTest::SetUp();
        // Logs the code of each row the sheet reports. The tests look at the last entry alone, so
        // whatever the load itself logs does not matter.
        qv::com::connectEvent(sheet.get(), id::WorkInfoRowChange, sheet.get(),
                              [this](QVariantList &args) { rowKeys << args.at(0).toString(); });
        load(2);
        // This group comes collapsed from the load, which hides rows such as M_SM that the tests
        // move to.
        grid().setIsCollapsed(rowOf("Title*"), int(qv::grid::OutlineState::Expanded));
        put(sheet.get(), id::AllowEdit, true);
    }

    // Types text into the current cell's editor and commits it with Enter, as the user does.
    void typeInto(int row, const QString &text)
    {
        // The row change sets the edit mode and value list of the row, so it must precede F2.
        moveTo(row);
        grid().setFocus();
        QTest::keyClick(&grid(), Qt::Key_F2);
        QWidget *editor = grid().editWindow();
        // A failed ASSERT leaves this helper only; the calling test carries on with its own
        // checks.
        ASSERT_NE(editor, nullptr) << "no editor opened on row " << row;
        // Rows with a value list open a combo box, the others a line edit; both take text that is
        // in no list.
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            combo->setEditText(text);
        else
            qobject_cast<QLineEdit *>(editor)->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(); // the view commits through a queued call
    }

    QStringList rowKeys;
};

TEST_F(EditTest, shouldEditNothingWithoutAllowEditButStillReportTheRowChange)
{
    put(sheet.get(), id::AllowEdit, false);
    moveTo(rowOf("M_List"));
    EXPECT_EQ(grid().editable(), EditMode::None);
    // The event does not depend on AllowEdit: a host can follow the current row on a read-only
    // sheet.
    EXPECT_EQ(rowKeys.last(), "M_List");
    moveTo(rowOf("M_Date"));
    EXPECT_FALSE(sheet->dateButton()->isVisible()) << "no date button on a sheet the user may not edit";
}

TEST_F(EditTest, shouldNeverEditLabelsOrTitles)
{
    // Column 0 holds the label, so the row's value cell being editable does not matter here.
    moveTo(rowOf("M_List"), 0);
    EXPECT_EQ(grid().editable(), EditMode::None);
    moveTo(rowOf("Title"), 1);
    EXPECT_EQ(grid().editable(), EditMode::None);
    EXPECT_EQ(rowKeys.last(), "Title");
    // Back on the value cell editing is allowed again, so the mode is worked out anew on each of
    // these moves and None does not stick.
    moveTo(rowOf("M_List"), 1);
    EXPECT_EQ(grid().editable(), EditMode::KeyboardMouse);
}

TEST_F(EditTest, shouldOfferEachRowTypeItsOwnEditing)
{
    // The work 3 row "C" is an earlier value; LinkWorkInfo holds B, D and an empty value.
    struct Case
    {
        const char *code;
        // The expected list text of the value column: choices separated by bars, three dots for a
        // cell button, or empty for none.
        const char *list;
    } cases[] = {
        {"M_List", "|A|B|C|D"},        // WithItem without its marker, earlier values, reference values
        {"M_Coe", "|1|1.05"},
        {"M_Price", ""},               // "价格": free text
        {"M_Other", ""},               // no values anywhere: plain text
        {"M_SM", "..."},               // "备注": the cell button
        {"M_Date", ""},                // "日期": the date button, no list of another row
        {"Price_DE1,SC", "..."},
    };
    // The order matters: M_Price follows M_Coe and M_Date follows M_SM, so a list left over from
    // the previous row would be caught.
    for (const Case &c : cases) {
        moveTo(rowOf(QString::fromUtf8(c.code)));
        EXPECT_EQ(grid().colComboList(1), QString::fromUtf8(c.list)) << c.code;
    }
    moveTo(rowOf("M_Date"));
    EXPECT_TRUE(sheet->dateButton()->isVisible());
    // Leaving the date row has to hide the button again.
    moveTo(rowOf("M_List"));
    EXPECT_FALSE(sheet->dateButton()->isVisible());
}

TEST_F(EditTest, shouldStoreAValueTypedOrChosenInTheCellAtOnce)
{
    // The text is in none of the row's lists: a combo row accepts free text as well.
    typeInto(rowOf("M_List"), QStringLiteral("新建设单位"));
    EXPECT_EQ(grid().textMatrix(rowOf("M_List"), 1), "新建设单位");
    EXPECT_TRUE(stored(2).contains("M_List=新建设单位"));

    // This row has no list, so the value goes through the line edit instead.
    typeInto(rowOf("M_Price"), QStringLiteral("1250000"));
    EXPECT_TRUE(stored(2).contains("M_Price=1250000"));
    EXPECT_EQ(stored(3), QStringList{"M_List=C"}) << "other works keep theirs";
}

TEST_F(EditTest, shouldOpenTheValueListWithF4AndStoreThePick)
{
    const int row = rowOf("M_List");
    moveTo(row);
    grid().setFocus();
    QTest::keyClick(&grid(), Qt::Key_F4);
    auto *combo = qobject_cast<QComboBox *>(grid().editWindow());
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->view()->isVisible()) << "the list is open";
    // The cell holds the seeded A, so one step down in A, B, C, D picks B.
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    // The pick is committed through a queued call, which must run before the editor and the table
    // are checked.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(grid().isEditing());
    EXPECT_EQ(grid().textMatrix(row, 1), "B");
    EXPECT_TRUE(stored(2).contains("M_List=B"));
}

TEST_F(EditTest, shouldMarkTheWorksAnalysisStaleOnlyWhenTheCoefficientChanges)
{
    // The load has already cleared the marks of work 2 by storing the default coefficient, so they
    // are set again here.
    execute("UPDATE Items SET AnalyzState='1'");
    // The seeded coefficient is 1; typing the same text must leave the marks alone.
    typeInto(rowOf("M_Coe"), QStringLiteral("1"));
    EXPECT_EQ(column("SELECT AnalyzState FROM Items ORDER BY ID"), (QStringList{"1", "1", "1"})) << "the same text again";

    typeInto(rowOf("M_Coe"), QStringLiteral("1.05"));
    // The first two items belong to work 2 and are cleared; the third belongs to work 3 and stays.
    EXPECT_EQ(column("SELECT AnalyzState FROM Items ORDER BY ID"), (QStringList{"", "", "1"}));
    EXPECT_TRUE(stored(2).contains("M_Coe=1.05"));

    // A coefficient with no value at all yet is no change
    execute("UPDATE Items SET AnalyzState='1'; UPDATE WorkInfo SET \"Text\"=NULL WHERE Code='M_Coe'");
    QString code = QStringLiteral("M_Coe"), text = QStringLiteral("1.1");
    call(sheet.get(), id::SetOneInfo, {code, text});
    // Going from NULL to 1.1 keeps the marks, unlike the empty text that the load replaces with
    // its default, which clears them.
    EXPECT_EQ(column("SELECT AnalyzState FROM Items WHERE WorkID=2"), (QStringList{"1", "1"}));
}

TEST_F(EditTest, shouldPickADateWithTheKeyboardAndStoreItInTheLongForm)
{
    const int row = rowOf("M_Date");
    moveTo(row);
    grid().setFocus();
    // On a date row F4 brings up the picker instead of a combo box.
    QTest::keyClick(&grid(), Qt::Key_F4);
    qv::ui::DatePicker *picker = sheet->datePicker();
    ASSERT_TRUE(picker->isVisible());
    EXPECT_TRUE(picker->isCalendarShown()) << "F4 opens the calendar";
    EXPECT_EQ(picker->date(), QDate(2024, 3, 1)) << "from the cell's text";
    // The cell rectangle is in twips and the picker's in pixels, 15 twips each.
    EXPECT_EQ(picker->geometry().width(), grid().cellRectTwips(row, 1).width() / 15);

    // The calendar popup is put away first, as the choice is simulated on the picker itself.
    picker->calendarWidget()->window()->hide();
    picker->setDate(QDate(2025, 6, 9)); // as the calendar's choice sets it
    // Setting the date is enough to fill and store the cell, with no Enter. Month and day carry no
    // leading zero.
    EXPECT_EQ(grid().textMatrix(row, 1), "2025年6月9日");
    EXPECT_TRUE(stored(2).contains("M_Date=2025年6月9日"));

    // Enter takes the sheet one row down and puts the picker away
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_EQ(grid().row(), row + 1);
    EXPECT_FALSE(picker->isVisible());
}

TEST_F(EditTest, shouldKeepTheRowOnEnterInThePickerOnTheLastRowAndCloseItOnEscape)
{
    QString code = QStringLiteral("Z_Date"), name = QStringLiteral("完工日期"), text = QString();
    call(sheet.get(), id::AddOneInfo, {code, name, text});
    // AddOneInfo only fills the grid. The kind is looked up by code in the table, so without this
    // row the sheet would not treat the line as a date and would offer no button.
    execute("INSERT INTO WorkInfo (WorkID, Code, Title, Kind, OCode) VALUES (2, 'Z_Date', '完工日期', '其他.日期', 99)");
    const int last = grid().rows() - 1;
    moveTo(last);
    QTest::mouseClick(sheet->dateButton(), Qt::LeftButton);
    ASSERT_TRUE(sheet->datePicker()->isVisible());
    QTest::keyClick(sheet->datePicker(), Qt::Key_Return);
    // There is no row below to go to, so the current row stays.
    EXPECT_EQ(grid().row(), last);
    QTest::keyClick(sheet->datePicker(), Qt::Key_Escape);
    EXPECT_FALSE(sheet->datePicker()->isVisible());
}

TEST_F(EditTest, shouldSetGetAndTypeRowsByCode)
{
    QString code = QStringLiteral("M_List"), text = QStringLiteral("乙方");
    call(sheet.get(), id::SetOneInfo, {code, text});
    EXPECT_EQ(call(sheet.get(), id::GetOneInfo, {code}).toString(), "乙方");
    EXPECT_TRUE(stored(2).contains("M_List=乙方"));

    const QStringList before = stored(2);
    QString none = QStringLiteral("M_None");
    // A code without a row is ignored: nothing is stored, and reading it gives an empty text.
    call(sheet.get(), id::SetOneInfo, {none, text});
    EXPECT_EQ(call(sheet.get(), id::GetOneInfo, {none}).toString(), "");
    EXPECT_EQ(stored(2), before);

    const auto kindOf = [this](const char *c) {
        short row = short(rowOf(QString::fromUtf8(c)));
        return call(sheet.get(), id::GetDataKind, {row});
    };
    // The data kind is the part after the dot, so a kind ending in ".日期" gives "日期".
    EXPECT_EQ(kindOf("M_Date").toString(), "日期");
    EXPECT_EQ(kindOf("M_Other").toString(), "") << "a kind without a dot";
    short priceRow = short(rowOf("Price_DE1,SC"));
    // An invalid value means no table row was found, as opposed to the empty text above, where a
    // row exists but its kind has no dot.
    EXPECT_FALSE(call(sheet.get(), id::GetDataKind, {priceRow}).isValid()) << "Empty for a code without a table row";
}

TEST_F(EditTest, shouldToggleOnlyPlainTitlesOnDoubleClick)
{
    const int t1 = rowOf("Title"), t2 = rowOf("Title*");
    // SetUp expanded this group. It is collapsed again so that a wrong toggle would show.
    grid().setIsCollapsed(t2, int(qv::grid::OutlineState::Collapsed));
    for (const int row : {t1, t1, t2}) {
        moveTo(row, 0);
        // The signal is emitted directly; the handler works on the current cell, hence the move
        // before it.
        emit grid().dblClick();
    }
    EXPECT_EQ(grid().isCollapsed(t1), int(qv::grid::OutlineState::Expanded)) << "collapsed and expanded again";
    EXPECT_EQ(grid().isCollapsed(t2), int(qv::grid::OutlineState::Collapsed)) << "a Title* row is not toggled";
    // Two toggles end where they began, which doing nothing would also give. This single one
    // proves that a double click collapses.
    moveTo(t1, 0);
    emit grid().dblClick();
    EXPECT_EQ(grid().isCollapsed(t1), int(qv::grid::OutlineState::Collapsed));
}

TEST_F(EditTest, shouldSayWhenTheReferenceValuesCannotBeRead)
{
    QFile::remove(app() + QStringLiteral("系统配置文件"));
    qv::ui::ScriptedDialogs script;
    // The message box is modal, so its answer has to be queued before the move that raises it.
    script.answer(qv::ui::Button::Ok);
    moveTo(rowOf("M_List"));
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_TRUE(script.messages().first().startsWith("切换行失败")) << script.messages().first().toStdString();
    EXPECT_EQ(rowKeys.last(), "M_List") << "the row change is still reported";
    // The failure costs the row its reference values, not its editing: the cell can still be
    // edited.
    EXPECT_EQ(grid().editable(), EditMode::KeyboardMouse);
}

} // namespace
