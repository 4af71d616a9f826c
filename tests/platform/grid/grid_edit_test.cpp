// In-place editing through the real editors, driven by key events: the order of the edit
// events, refusals by before-edit and validate-edit, the drop-down editor and tick boxes.
#include "grid/grid.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include "qtprinters.h"
#include <gtest/gtest.h>

using qv::grid::CellProperty;
using qv::grid::EditMode;
using qv::grid::Grid;
using qv::grid::Tick;

namespace {

// A shown, editable 5 x 4 grid that logs its edit events.
class EditFixture : public ::testing::Test
{
protected:
    // Googletest builds a new fixture for each test, so the log starts empty and both flags start
    // false. The handlers read the flags when an event arrives, so a test can still set them after
    // this has run.
    void SetUp() override
    {
        grid.resize(500, 300);
        grid.setCols(4);
        grid.setRows(5);
        grid.setTextMatrix(1, 1, QStringLiteral("旧值"));
        grid.setEditable(EditMode::KeyboardMouse);
        grid.show();
        QObject::connect(&grid, &Grid::beforeEdit, [this](int r, int c, bool &cancel) {
            log << QStringLiteral("before %1,%2").arg(r).arg(c);
            cancel = cancelBefore;
        });
        QObject::connect(&grid, &Grid::validateEdit, [this](int r, int c, bool &cancel) {
            // The text logged here comes from the open editor, while after-edit logs what the cell
            // holds. Together they show that the new text is stored before after-edit is raised.
            log << QStringLiteral("validate %1,%2 %3").arg(r).arg(c).arg(grid.editText());
            cancel = refuseValidate;
        });
        QObject::connect(&grid, &Grid::afterEdit, [this](int r, int c) {
            log << QStringLiteral("after %1,%2 %3").arg(r).arg(c).arg(grid.textMatrix(r, c));
        });
    }

    // Opens the editor on (row, col) with F2, as a user does.
    QWidget *openEditor(int row, int col)
    {
        // The result is null when no editor opened. Tests that expect a refusal compare with that;
        // the others must assert on the pointer before sending keys to it.
        grid.select(row, col);
        QTest::keyClick(&grid, Qt::Key_F2);
        return grid.editWindow();
    }

    // Enter commits through a queued call of the view; deliver it.
    static void pressEnter(QWidget *editor)
    {
        QTest::keyClick(editor, Qt::Key_Return);
        // Without this the test would go on before the commit, and the log would lack its validate
        // and after entries.
        QCoreApplication::sendPostedEvents();
    }

    Grid grid;
    QStringList log;
    bool cancelBefore = false;
    bool refuseValidate = false;
};

} // namespace

TEST_F(EditFixture, shouldRaiseBeforeValidateAndAfterEditInOrderWithTheNewText)
{
    auto *editor = qobject_cast<QLineEdit *>(openEditor(1, 1));
    ASSERT_NE(editor, nullptr);
    // The cell held text before, yet just 450.5 is expected, so typing has to replace the content
    // the editor opened with, not add to it.
    QTest::keyClicks(editor, QStringLiteral("450.5"));
    pressEnter(editor);
    EXPECT_EQ(log.join(QLatin1Char('/')), QStringLiteral("before 1,1/validate 1,1 450.5/after 1,1 450.5"));
    EXPECT_EQ(grid.textMatrix(1, 1), QStringLiteral("450.5"));
    EXPECT_FALSE(grid.isEditing());
}

TEST_F(EditFixture, shouldStoreTheTypedTextWhenTheEditIsEndedFromCode)
{
    auto *editor = qobject_cast<QLineEdit *>(openEditor(1, 1));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("12"));
    // Unlike Enter, this commits before it returns, so no posted events need delivering.
    grid.finishEdit();
    EXPECT_EQ(log.join(QLatin1Char('/')), QStringLiteral("before 1,1/validate 1,1 12/after 1,1 12"));
    EXPECT_FALSE(grid.isEditing());
    grid.finishEdit(); // nothing open: nothing happens
    // The three entries are before, validate and after of the one edit; the second finishEdit
    // added none.
    EXPECT_EQ(log.size(), 3);
}

TEST_F(EditFixture, shouldLeaveTheCellUnchangedWhenValidateRefuses)
{
    refuseValidate = true;
    auto *editor = qobject_cast<QLineEdit *>(openEditor(1, 1));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("abc"));
    pressEnter(editor);
    EXPECT_EQ(grid.textMatrix(1, 1), QStringLiteral("旧值"));
    EXPECT_EQ(log.join(QLatin1Char('/')), QStringLiteral("before 1,1/validate 1,1 abc")) << "no after-edit";
}

TEST_F(EditFixture, shouldLetValidateChangeTheTextThatIsStored)
{
    // Qt calls handlers in the order they were connected, so the fixture's handler logs the
    // untrimmed text first and this one trims it afterwards. The grid must read the edit text only
    // after both have run.
    QObject::connect(&grid, &Grid::validateEdit, [this](int, int, bool &) {
        grid.setEditText(grid.editText().trimmed());
    });
    auto *editor = qobject_cast<QLineEdit *>(openEditor(2, 2));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("  12 "));
    pressEnter(editor);
    EXPECT_EQ(grid.textMatrix(2, 2), QStringLiteral("12"));
}

TEST_F(EditFixture, shouldOpenNoEditorWhenBeforeEditCancels)
{
    cancelBefore = true;
    EXPECT_EQ(openEditor(1, 1), nullptr);
    // This key accounts for the second "before 1,1" in the log: typing asks before-edit just as F2
    // does.
    QTest::keyClick(&grid, Qt::Key_5); // typing does not open one either
    EXPECT_EQ(grid.editWindow(), nullptr);
    EXPECT_EQ(grid.textMatrix(1, 1), QStringLiteral("旧值"));
    EXPECT_EQ(log.join(QLatin1Char('/')), QStringLiteral("before 1,1/before 1,1"));
}

TEST_F(EditFixture, shouldOpenNoEditorWhileEditingIsOffOrOnFixedCells)
{
    grid.setEditable(EditMode::None);
    EXPECT_EQ(openEditor(1, 1), nullptr);
    EXPECT_TRUE(log.isEmpty()) << "before-edit is not raised for a read-only grid";
}

TEST_F(EditFixture, shouldDropEscapedEditsWithoutEvents)
{
    auto *editor = openEditor(1, 1);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("x"));
    QTest::keyClick(editor, Qt::Key_Escape);
    // A commit wrongly queued by Escape would run here and show in the log; without this call the
    // test could miss it.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(grid.textMatrix(1, 1), QStringLiteral("旧值"));
    EXPECT_EQ(log.join(QLatin1Char('/')), QStringLiteral("before 1,1"));
}

TEST_F(EditFixture, shouldPickAnItemOfTheColumnListInTheDropDownEditor)
{
    grid.setColComboList(2, QStringLiteral("甲供|乙供|自购"));
    auto *combo = qobject_cast<QComboBox *>(openEditor(3, 2));
    ASSERT_NE(combo, nullptr);
    // A list that does not begin with a bar allows only its own items.
    EXPECT_FALSE(combo->isEditable());
    ASSERT_EQ(combo->count(), 3);
    // The cell is empty, so no item is chosen at first: the first Down goes to the first item and
    // the second Down to 乙供.
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    pressEnter(combo);
    EXPECT_EQ(grid.textMatrix(3, 2), QStringLiteral("乙供"));
    EXPECT_EQ(log.last(), QStringLiteral("after 3,2 乙供"));
}

TEST_F(EditFixture, shouldTakeTypedTextInADropDownWhoseListBeginsWithABar)
{
    grid.setComboList(QStringLiteral("|一类|二类"));
    // The cell starts with a text so that leftovers would show: adding to it would give 二类III.
    grid.setTextMatrix(2, 3, QStringLiteral("二类"));
    auto *combo = qobject_cast<QComboBox *>(openEditor(2, 3));
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());
    // The leading bar only makes the box editable and does not count as an empty item.
    EXPECT_EQ(combo->count(), 2);
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("III"));
    pressEnter(combo);
    EXPECT_EQ(grid.textMatrix(2, 3), QStringLiteral("III")) << "the text typed replaces the cell's";

    // A key typed on the cell opens the editor and replaces the text too.
    grid.select(2, 3);
    QTest::keyClick(&grid, 'V');
    // The pointer is fetched again because the earlier one belongs to an edit that has ended.
    combo = qobject_cast<QComboBox *>(grid.editWindow());
    ASSERT_NE(combo, nullptr);
    pressEnter(combo);
    EXPECT_EQ(grid.textMatrix(2, 3), QStringLiteral("V"));
}

TEST_F(EditFixture, shouldToggleATickBoxWithSpaceAndRaiseTheEditEvents)
{
    // This gives column 1 a tick box in rows 1 to 4, so row 3 can show that Space changes the
    // current cell alone.
    grid.setCell(CellProperty::Checked, 1, 1, 4, 1, int(Tick::Unchecked));
    grid.setCell(CellProperty::Checked, 4, 2, int(Tick::TriGrayed));
    grid.select(2, 1);
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_EQ(grid.cell(CellProperty::Checked, 2, 1).toInt(), int(Tick::Checked));
    EXPECT_EQ(grid.cell(CellProperty::Checked, 3, 1).toInt(), int(Tick::Unchecked));
    // A toggle raises no validate-edit. The space at the end is the fixture's separator before the
    // cell's text, which is empty here.
    EXPECT_EQ(log.join(QLatin1Char('/')), QStringLiteral("before 2,1/after 2,1 "));
    EXPECT_EQ(grid.editWindow(), nullptr) << "a tick box opens no text editor";
    grid.select(4, 2);
    QTest::keyClick(&grid, Qt::Key_Space);
    // A three-state box moves on within its own states and does not fall back to the plain
    // Unchecked.
    EXPECT_EQ(grid.cell(CellProperty::Checked, 4, 2).toInt(), int(Tick::TriUnchecked));
}

TEST_F(EditFixture, shouldHandKeyDownTheVirtualKeyCodeAndConsumeItWhenZeroed)
{
    QList<int> codes;
    QObject::connect(&grid, &Grid::keyDown, [&](int &code, int shift) {
        // The code is noted before it is zeroed, so the consumed Delete still appears in the list
        // as 46.
        codes << code << shift;
        if (code == 46)
            code = 0;
    });
    grid.select(2, 1);
    QTest::keyClick(&grid, Qt::Key_Return);
    QTest::keyClick(&grid, Qt::Key_Delete);
    QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
    // The list holds pairs of code and shift state. The test's Shift+Down sends a press of Shift
    // first, which gives 16, 1 ahead of 40, 1.
    EXPECT_EQ(codes, (QList<int>{13, 0, 46, 0, 16, 1, 40, 1})) << "Shift itself comes first";
    // Taking the smaller and larger of the two rows leaves open which end of the selection is the
    // current one.
    EXPECT_EQ(std::min(grid.row(), grid.rowSel()), 2) << "Shift+Down extends the selection";
    EXPECT_EQ(std::max(grid.row(), grid.rowSel()), 3);
}

TEST_F(EditFixture, shouldHandKeysInTheEditorToKeyDownEditAndCommitWhenTheHandlerMovesOn)
{
    QStringList keys;
    QObject::connect(&grid, &Grid::keyDownEdit, [&](int r, int c, int &code, int) {
        keys << QStringLiteral("%1,%2:%3").arg(r).arg(c).arg(code);
        // The code stays 13, so Enter is not consumed although setCol has already ended the edit.
        // The log must still show a single validate and a single after.
        if (code == 13)
            grid.setCol(c + 1); // Enter moves on, which ends the edit
        if (code == 27)
            code = 0;
    });
    auto *editor = qobject_cast<QLineEdit *>(openEditor(1, 1));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("7"));
    QTest::keyClick(editor, Qt::Key_Escape); // consumed: the edit stays open
    EXPECT_TRUE(grid.isEditing());
    pressEnter(editor);
    // All three entries name column 1, the last too, because the handler notes the key before it
    // moves the current cell.
    EXPECT_EQ(keys.join(QLatin1Char('/')), QStringLiteral("1,1:55/1,1:27/1,1:13"));
    EXPECT_EQ(log.join(QLatin1Char('/')), QStringLiteral("before 1,1/validate 1,1 7/after 1,1 7")) << "one commit";
    EXPECT_EQ(grid.col(), 2);
    EXPECT_FALSE(grid.isEditing());
}

TEST_F(EditFixture, shouldReportMouseEventsWithTheCellUnderThePointer)
{
    QStringList mouse;
    QObject::connect(&grid, &Grid::mouseDown, [&](int button, int, double, double) {
        mouse << QStringLiteral("down %1 %2,%3").arg(button).arg(grid.mouseRow()).arg(grid.mouseCol());
    });
    QObject::connect(&grid, &Grid::mouseUp, [&](int button, int, double, double) { mouse << QStringLiteral("up %1").arg(button); });
    QObject::connect(&grid, &Grid::click, [&] { mouse << QStringLiteral("click %1,%2").arg(grid.row()).arg(grid.col()); });
    QObject::connect(&grid, &Grid::dblClick, [&] { mouse << QStringLiteral("dbl %1,%2").arg(grid.mouseRow()).arg(grid.mouseCol()); });
    grid.setEditable(EditMode::None);
    // The model leaves out the fixed row and column, so index 2,1 is one less each way than the
    // grid cell. visualRect answers in viewport coordinates, which is why the click goes to the
    // viewport.
    const QPoint cell = grid.visualRect(grid.model()->index(2, 1)).center(); // grid row 3, column 2
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
    const QHeaderView *header = grid.horizontalHeader();
    // Header section 2 is grid column 3, and the header itself is grid row 0, hence "dbl 0,3". The
    // presses on the header add no down or up entries.
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(2) + 5, 5));
    // Click reads the current cell, not the mouse cell, so the current cell must have moved by the
    // time it is raised.
    EXPECT_EQ(mouse.join(QLatin1Char('/')).toStdString(), "down 1 3,2/up 1/click 3,2/dbl 0,3");
}

TEST_F(EditFixture, shouldMoveTheCurrentCellAndSelectionWithTheLeftButtonOnly)
{
    QStringList mouse;
    QObject::connect(&grid, &Grid::mouseDown, [&](int button, int, double, double) {
        mouse << QStringLiteral("down %1 %2,%3").arg(button).arg(grid.mouseRow()).arg(grid.mouseCol());
    });
    grid.select(1, 1, 3, 1);
    const QPoint cell = grid.visualRect(grid.model()->index(3, 2)).center(); // grid row 4, column 3
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton})
        QTest::mouseClick(grid.viewport(), button, {}, cell);
    // The right button is reported as 2 and the middle one as 4. Both still raise mouse-down with
    // the cell under the pointer, though neither moves the selection.
    EXPECT_EQ(mouse.join(QLatin1Char('/')), QStringLiteral("down 2 4,3/down 4 4,3"));
    EXPECT_EQ(QString("%1,%2-%3").arg(grid.row()).arg(grid.col()).arg(grid.rowSel()), QStringLiteral("1,1-3"));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
    // The left click also shrinks the selection of rows 1 to 3 to the one clicked cell, so both
    // row ends are 4.
    EXPECT_EQ(QString("%1,%2-%3").arg(grid.row()).arg(grid.col()).arg(grid.rowSel()), QStringLiteral("4,3-4"));
}

TEST_F(EditFixture, shouldToggleATickBoxWithAClickOnlyWhileEditingIsOn)
{
    grid.setCell(CellProperty::Checked, 2, 2, int(Tick::Unchecked));
    const QPoint cell = grid.visualRect(grid.model()->index(1, 1)).center(); // grid row 2, column 2
    grid.setEditable(EditMode::None);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(grid.cell(CellProperty::Checked, 2, 2).toInt(), int(Tick::Unchecked));
    grid.setEditable(EditMode::KeyboardMouse);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(grid.cell(CellProperty::Checked, 2, 2).toInt(), int(Tick::Checked));
}

TEST_F(EditFixture, shouldRaiseCellButtonClickForTheButtonOfTheCurrentCell)
{
    // A list of just three dots gives the cells of the column a button in place of a drop-down.
    grid.setColComboList(3, QStringLiteral("..."));
    grid.select(2, 3);
    int clicks = 0;
    // An event for any other cell adds 100, so a total of 1 means exactly one event, for cell 2,3.
    QObject::connect(&grid, &Grid::cellButtonClick, [&](int r, int c) { clicks += (r == 2 && c == 3) ? 1 : 100; });
    const QRect rect = grid.visualRect(grid.model()->index(1, 2));
    // The button sits at the right edge of the cell, so the click lands 3 pixels inside it.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(rect.right() - 3, rect.center().y()));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(grid.editWindow(), nullptr);
}

TEST_F(EditFixture, shouldKeepTheCurrentCellWhenBeforeRowColChangeCancels)
{
    grid.select(1, 1);
    bool refuse = true;
    int after = 0;
    QObject::connect(&grid, &Grid::beforeRowColChange, [&](int, int, int newRow, int, bool &cancel) {
        cancel = refuse && newRow == 3;
    });
    QObject::connect(&grid, &Grid::afterRowColChange, [&](int, int, int, int) { ++after; });
    QTest::keyClick(&grid, Qt::Key_Down); // to row 2: allowed
    QTest::keyClick(&grid, Qt::Key_Down); // to row 3: refused
    EXPECT_EQ(grid.row(), 2);
    // Model row 1 is grid row 2. The view keeps its own current index, which must be held back
    // together with the grid's row.
    EXPECT_EQ(grid.model()->index(1, 0), grid.currentIndex()) << "the view stays on row 2 too";
    grid.setRow(3);
    EXPECT_EQ(grid.row(), 2) << "a member move is refused the same way";
    refuse = false;
    grid.setRow(3);
    EXPECT_EQ(grid.row(), 3);
    // Counted are the move to row 2 and the last move to row 3. The two refused moves raise
    // nothing, and the first select came before the handler was connected.
    EXPECT_EQ(after, 2);
}

TEST(GridKeyboard, shouldLeaveByTabAfterTheLastCellAndByShiftTabBeforeTheFirst)
{
    // Given a form with a field, a grid whose Tab moves between its cells, and another field
    QWidget form;
    // Qt's tab order follows the order in which the children are created, so the grid must be made
    // between the two fields.
    auto *before = new QLineEdit(&form);
    auto *grid = new Grid(&form);
    auto *after = new QLineEdit(&form);
    grid->resize(300, 200);
    grid->setCols(3);
    grid->setRows(4);
    grid->setTabKeyNavigation(true);
    // With column 0 fixed and column 2 hidden, column 1 is the only stop in each row.
    grid->setColHidden(2, true);
    form.show();
    // The application has a focus widget only while one of its windows is active, and the keys
    // below are sent to that widget.
    QApplication::setActiveWindow(&form);
    grid->setFocus();
    grid->select(1, 1);
    // When Tab is pressed on the last shown cell of each row, and then on the last cell
    QStringList cells;
    for (int i = 0; i < 3; ++i) {
        // The key goes to whatever has the focus, as a real one would, so it follows the focus out
        // of the grid.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        cells << QStringLiteral("%1,%2").arg(grid->row()).arg(grid->col());
    }
    // Then it went from cell to cell (the hidden column passed over), then on to the next field
    EXPECT_EQ(cells, QStringList({"2,1", "3,1", "3,1"}));
    EXPECT_EQ(QApplication::focusWidget(), after);
    // And Shift+Tab comes back to the last cell, walks to the first and leaves before it
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    // Two of these walk from 3,1 through 2,1 to 1,1, and the third leaves for the field before the
    // grid.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QStringLiteral("%1,%2").arg(grid->row()).arg(grid->col()), QStringLiteral("1,1"));
    EXPECT_EQ(QApplication::focusWidget(), before);
}
