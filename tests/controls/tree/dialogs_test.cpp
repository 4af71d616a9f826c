// The node dialogs driven headlessly through the dialog service: the record edit dialog over a
// real record, and the pick dialog copying ticked subtrees, all or nothing.
#include "keyboard.h"
#include "treefixture.h"

#include "frmcallnode.h"
#include "frmeditnode.h"
#include "grid/grid.h"

#include <QPushButton>

using namespace treefixture;
using qv::tree::FrmCallNode;
using qv::tree::FrmEditNode;
using qv::ui::Button;
using qv::ui::ScriptedDialogs;

namespace {

// Finds the button by its object name. ASSERT_NE returns from this helper alone, so when the
// button is missing the test is marked failed but the calling script carries on with nothing
// pressed.
void click(QDialog &form, const char *button)
{
    auto *b = form.findChild<QPushButton *>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

// Grid rows below the header as "caption=value".
QStringList gridRows(qv::grid::Grid &grid)
{
    QStringList rows;
    // Row 0 is the header, so a grid without a record gives an empty list.
    for (int r = 1; r < grid.rows(); ++r)
        rows << grid.textMatrix(r, 0) + QLatin1Char('=') + grid.textMatrix(r, 1);
    return rows;
}

// Column 2 holds the field name, column 0 the caption shown and column 1 the value. Searching by
// field name keeps the scripts independent of captions and row order. An unknown field fails the
// test and returns 0, which is the header row, so a following setTextMatrix would write there.
int rowOf(qv::grid::Grid &grid, const QString &field)
{
    for (int r = 1; r < grid.rows(); ++r)
        if (grid.textMatrix(r, 2) == field)
            return r;
    ADD_FAILURE() << "no row for " << field.toStdString();
    return 0;
}

// Reads one record across all its fields, in the order of the SELECT list. The result is not
// tested for being empty, so the query has to match a record.
QVariantList column(const QString &file, const QString &sql)
{
    const qv::dao::Database db = qv::dao::Engine().openDatabase(file);
    qv::dao::Recordset rs = db.openRecordset(sql);
    QVariantList out;
    for (int i = 0; i < rs.fieldCount(); ++i)
        out << rs.value(i);
    return out;
}

class EditNodeTest : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        file = makeDb({{1, 0, 1, "P"}, {2, 1, 2, "C1"}});
        // Price gives the number field a value to show and change. Class gets one because the
        // dialog hides that column, so a save that disturbed it would be noticed. The update runs
        // before the load and the selection.
        execute(file, "UPDATE Tree SET Price=12.5, Class='k' WHERE ID=2");
        load(file);
        select("A2");
    }

    QString file;
};

} // namespace

TEST_F(EditNodeTest, shouldEditTextAndNumberFieldsByTheirTypesAndRenameTheNode)
{
    // The answers are queued before the call because the dialog opens and closes inside it.
    ScriptedDialogs script;
    QStringList shown;
    script.answerForm([&](QDialog &form) {
        // The cast to a reference throws std::bad_cast if some other dialog was opened.
        auto *grid = dynamic_cast<FrmEditNode &>(form).grid();
        // Taken before the edits below, so it holds what the record filled in.
        shown = gridRows(*grid);
        grid->setTextMatrix(rowOf(*grid, "Name"), 1, "新名");
        grid->setTextMatrix(rowOf(*grid, "Price"), 1, "8.25");
        click(form, "cmdSure");
    });

    call(tree.get(), id::EditNode);

    // The dialog showed every column but ID, ParentID, OCode and Class, a caption or the name
    EXPECT_EQ(script.shown().at(0).title, "编辑节点");
    EXPECT_EQ(shown, (QStringList{"名称=C1", "节点状态=", "状态=0", "单价=12.5", "SM="}));
    // OK wrote the changed values by type and left the untouched Nulls Null
    const QVariantList row = column(file, "SELECT Name, typeof(Price), Price, NodeState IS NULL, SM IS NULL, Class "
                                          "FROM Tree WHERE ID=2");
    EXPECT_EQ(row.at(0).toString(), "新名");
    EXPECT_EQ(row.at(1).toString(), "real");
    EXPECT_DOUBLE_EQ(row.at(2).toDouble(), 8.25);
    EXPECT_EQ(row.at(3).toInt(), 1);
    EXPECT_EQ(row.at(4).toInt(), 1);
    EXPECT_EQ(row.at(5).toString(), "k");
    EXPECT_EQ(view().node("A2")->text(), "新名");
}

TEST_F(EditNodeTest, shouldWriteNothingOnCancel)
{
    // The whole record is kept, so a change to a column the dialog does not show would also be
    // found.
    const QVariantList before = column(file, "SELECT * FROM Tree WHERE ID=2");
    ScriptedDialogs script;
    script.answerForm([&](QDialog &form) {
        auto *grid = dynamic_cast<FrmEditNode &>(form).grid();
        grid->setTextMatrix(rowOf(*grid, "Name"), 1, "不要");
        click(form, "cmdCancel");
    });

    call(tree.get(), id::EditNode);

    EXPECT_EQ(column(file, "SELECT * FROM Tree WHERE ID=2"), before);
    EXPECT_EQ(view().node("A2")->text(), "C1");
}

TEST_F(EditNodeTest, shouldRefuseAValueItsColumnCannotTakeAndStayOpen)
{
    const QVariantList before = column(file, "SELECT * FROM Tree WHERE ID=2");
    ScriptedDialogs script;
    bool open = false;
    script.answerForm([&](QDialog &form) {
        auto *grid = dynamic_cast<FrmEditNode &>(form).grid();
        // Name is valid and its row stands above Price. A save that wrote field by field would
        // already have stored it when Price is refused.
        grid->setTextMatrix(rowOf(*grid, "Name"), 1, "新名");
        grid->setTextMatrix(rowOf(*grid, "Price"), 1, "十二");
        click(form, "cmdSure");
        // Visibility has to be read here, between the two clicks, because Cancel closes the form
        // before the call returns.
        open = form.isVisible();
        click(form, "cmdCancel");
    });
    // Answers the message raised while cmdSure is being clicked, that is, while the form's own
    // script is still running.
    script.answer(Button::Ok);

    call(tree.get(), id::EditNode);

    EXPECT_TRUE(open);
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_TRUE(script.messages().at(0).contains("十二"));
    EXPECT_EQ(column(file, "SELECT * FROM Tree WHERE ID=2"), before) << "not even the valid name";
}

TEST_F(EditNodeTest, shouldOpenWithOnlyTheHeaderWhenNothingIsSelected)
{
    view().selectedNode()->setSelected(false);
    ScriptedDialogs script;
    // Starts at a value no grid can have, so a script that never ran cannot pass for the single
    // header row expected below.
    int rows = -1;
    script.answerForm([&](QDialog &form) {
        rows = dynamic_cast<FrmEditNode &>(form).grid()->rows();
        click(form, "cmdSure");
    });
    call(tree.get(), id::EditNode);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(records(file), (QStringList{"1|0|1|P", "2|1|2|C1"}));
}

namespace {

// Target: P (OCode 1) with C1 (3), R (6). Source, another database: S1 with S11 (S111), S12,
// S13; then S2.
class CallNodeTest : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        file = makeDb({{1, 0, 1, "P"}, {2, 1, 3, "C1"}, {3, 0, 6, "R"}});
        source = makeDb({{11, 0, 1, "S1"}, {12, 11, 2, "S11"}, {13, 12, 3, "S111"}, {14, 11, 4, "S12"},
                         {15, 11, 5, "S13"}, {16, 0, 6, "S2"}},
                        "source.mdb");
        // Marks S11 with field values of its own, so that the copy can be shown to carry more than
        // name and place.
        execute(source, "UPDATE Tree SET Price=1.5, SM='说明' WHERE ID=12");
        load(file);
        select("A1");
    }

    // Answers the pick dialog: ticks the nodes of those keys, then presses the button.
    void pick(ScriptedDialogs &script, const QStringList &ticked, const char *button = "cmdSure")
    {
        // The lambda runs after pick has returned, so it copies the key list and the button name.
        // What it learns goes into members of the fixture, where the test can read it once the
        // dialog is gone.
        script.answerForm([this, ticked, button](QDialog &form) {
            auto &dialog = dynamic_cast<FrmCallNode &>(form);
            dialogTitle = form.windowTitle();
            // The shape is recorded before anything is ticked, so it describes the source as
            // offered.
            dialogShape = shapeOf(*dialog.tree());
            for (const QString &key : ticked)
                dialog.tree()->node(key)->setChecked(true);
            click(form, button);
            state = dialog.GetUnloadFormState();
        });
    }

    QString file;
    QString source;
    QString dialogTitle;
    QString dialogShape;
    // Holds the state of the last dialog answered, so a test that opens two has to check it after
    // each.
    QString state;
};

} // namespace

// Each copy takes the OCode after its largest sibling, or after its parent if it is the first
// child, and pushes later OCodes up by one. S1 follows C1 (3) and gets 4, S11 gets 5, S111 gets 6.
// S13 then takes 6 and moves S111 to 7. Last, S2 takes 5, which leaves S11 at 6, S13 at 7 and S111
// at 8. Five copies move R from 6 to 11.
TEST_F(CallNodeTest, shouldCopyTheTickedSubtreesFromAnotherDatabaseWithTheirPlacesAndFields)
{
    ScriptedDialogs script;
    pick(script, {"A11", "A12", "A13", "A15", "A16"});

    call(tree.get(), id::CallNode_FromOtherDB, {source, QStringLiteral("Tree")});

    EXPECT_EQ(dialogTitle, "导入节点");
    EXPECT_EQ(dialogShape, "S1(S11(S111),S12,S13),S2");
    EXPECT_EQ(state, "Sure");
    // S12 was not ticked; S2, a later sibling of the first ticked node, was
    EXPECT_EQ(records(file), (QStringList{"1|0|1|P", "2|1|3|C1", "3|0|11|R", "4|1|4|S1", "5|4|6|S11", "6|5|8|S111",
                                          "7|4|7|S13", "8|1|5|S2"}));
    EXPECT_EQ(shapeOf(view()), "P(C1,S1(S11(S111),S13),S2),R");
    EXPECT_EQ(view().selectedNode()->key(), "A1") << "the target is selected again";
    // Record 5 is the copy of S11, source record 12.
    EXPECT_EQ(column(file, "SELECT Price, SM FROM Tree WHERE ID=5"), (QVariantList{1.5, QStringLiteral("说明")}));
}

TEST_F(CallNodeTest, shouldLeaveNoHalfCopiedSubtreeWhenACopyFailsAndSaySo)
{
    // Given a target table that refuses the fourth copy
    execute(file, "CREATE TRIGGER refuse BEFORE INSERT ON Tree WHEN NEW.Name='S13' "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    const QStringList before = records(file);
    const QString shown = shapeOf(view());
    select("A3"); // a leaf, which the first copy turns into a folder
    ScriptedDialogs script;
    // The copies run S1, S11, S111, S13, so three inserts and their OCode shifts have succeeded
    // before the trigger fires and must all be undone.
    pick(script, {"A11", "A12", "A13", "A15"});
    script.answer(Button::Ok);

    call(tree.get(), id::CallNode_FromOtherDB, {source, QStringLiteral("Tree")});

    EXPECT_EQ(records(file), before);
    EXPECT_EQ(shapeOf(view()), shown);
    EXPECT_EQ(view().node("A3")->image(), 2) << "the target's image is put back";
    EXPECT_EQ(view().selectedNode()->key(), "A3");
    ASSERT_EQ(script.messages().size(), 1);
    // The text given to RAISE in the trigger has to reach the user.
    EXPECT_TRUE(script.messages().at(0).contains("refused"));
}

TEST_F(CallNodeTest, shouldCloseWithoutCopyingWhenThereIsNoTargetOrOnCancel)
{
    view().selectedNode()->setSelected(false);
    {
        // The block ends this script's life before the next one is created.
        ScriptedDialogs script;
        pick(script, {"A11"});
        call(tree.get(), id::CallNode_FromOtherDB, {source, QStringLiteral("Tree")});
    }
    // The state tells which button closed the dialog, not whether anything was copied: without a
    // target it still reads Sure.
    EXPECT_EQ(state, "Sure");
    select("A1");
    {
        ScriptedDialogs script;
        pick(script, {"A11"}, "cmdCancel");
        call(tree.get(), id::CallNode_FromOtherDB, {source, QStringLiteral("Tree")});
    }
    EXPECT_EQ(state, "Cancel");
    EXPECT_EQ(records(file).size(), 3);
}

TEST_F(CallNodeTest, shouldCopyWithinTheSameFileWithoutMeetingItsOwnLock)
{
    select("A3");
    ScriptedDialogs script;
    // R has OCode 6 and no children, so the copy of P gets 7 and the copy of C1 below it 8. The
    // originals keep 1 and 3, as they lie before the insertion point.
    pick(script, {"A1", "A2"});

    call(tree.get(), id::CallNode);

    EXPECT_EQ(records(file), (QStringList{"1|0|1|P", "2|1|3|C1", "3|0|6|R", "4|3|7|P", "5|4|8|C1"}));
    EXPECT_EQ(shapeOf(view()), "P(C1),R(P(C1))");
}

TEST_F(EditNodeTest, shouldBeUsableByTheKeyboardAlone)
{
    // Esc closes the dialog without writing; Tab reaches OK, and Enter on it saves
    const QVariantList before = column(file, "SELECT * FROM Tree WHERE ID=2");
    ScriptedDialogs script;
    QStringList stops;
    script.answerForm([&](QDialog &form) {
        qv::test::Keyboard(form).press(Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible());
    });
    call(tree.get(), id::EditNode);
    EXPECT_EQ(column(file, "SELECT * FROM Tree WHERE ID=2"), before);
    // The first answer was used up by the call above, so the same script takes a second one.
    script.answerForm([&](QDialog &form) {
        const qv::test::Keyboard keys(form);
        auto *grid = dynamic_cast<FrmEditNode &>(form).grid();
        grid->setTextMatrix(rowOf(*grid, "Name"), 1, "键盘");
        stops << keys.focusAmong({"F", "cmdSure", "cmdCancel"});
        // The limit of 40 makes a tab order that never reaches OK fail at the check of the last
        // stop instead of looping forever.
        for (int i = 0; i < 40 && keys.focusAmong({"cmdSure"}).isEmpty(); ++i)
            keys.press(Qt::Key_Tab);
        stops << keys.focusAmong({"F", "cmdSure", "cmdCancel"});
        keys.press(Qt::Key_Return);
        EXPECT_FALSE(form.isVisible());
    });
    call(tree.get(), id::EditNode);
    EXPECT_EQ(stops.last(), "cmdSure") << stops.join('|').toStdString();
    EXPECT_EQ(view().node("A2")->text(), "键盘");
}

TEST_F(CallNodeTest, shouldBeUsableByTheKeyboardAlone)
{
    // Esc closes the pick dialog without copying; Enter in its tree copies what is ticked
    const QStringList before = records(file);
    ScriptedDialogs script;
    script.answerForm([&](QDialog &form) { qv::test::Keyboard(form).press(Qt::Key_Escape); });
    call(tree.get(), id::CallNode_FromOtherDB, {source, QStringLiteral("Tree")});
    EXPECT_EQ(records(file), before);
    script.answerForm([&](QDialog &form) {
        // S2 has no children, so exactly one record is added.
        dynamic_cast<FrmCallNode &>(form).tree()->node("A16")->setChecked(true);
        qv::test::Keyboard(form).press(Qt::Key_Return);
        EXPECT_FALSE(form.isVisible());
    });
    call(tree.get(), id::CallNode_FromOtherDB, {source, QStringLiteral("Tree")});
    EXPECT_EQ(records(file).size(), before.size() + 1);
}
