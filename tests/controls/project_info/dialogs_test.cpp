// The reference value list editor over LinkWorkInfo and the remark editor, driven headlessly.
#include "workinfofixture.h"

#include "frmlinkworkinfo.h"
#include "frmpub_editsm.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace workinfofixture;
using qv::workinfo::frmLinkWorkInfo;
using qv::workinfo::frmPub_EditSM;
using qv::ui::ScriptedDialogs;

namespace {

// The tests run the editor as a modal form: an answer queued in the script works its grid and
// buttons while ShowModal blocks, and afterwards the LinkWorkInfo table is read directly to see
// what was stored.
class LinkTest : public WorkInfoTest
{
protected:
    QString reference() const { return app() + QStringLiteral("系统配置文件"); }
    // Returns the stored values of a key in the order they were added. NULL is turned into a
    // visible marker, so a row that never got a text differs from one holding an empty text.
    QStringList values(const char *key) const
    {
        return column(QStringLiteral("SELECT ifnull(WithName, '<null>') FROM LinkWorkInfo WHERE \"Key\"='%1' ORDER BY ID")
                          .arg(QString::fromUtf8(key)),
                      reference());
    }
    // Gives each row as number and value, such as "1:D". Row 0 is the header and is skipped.
    static QStringList listed(qv::grid::Grid &g)
    {
        QStringList rows;
        for (int r = 1; r < g.rows(); ++r)
            rows << g.textMatrix(r, 0) + QLatin1Char(':') + g.textMatrix(r, 1);
        return rows;
    }
    static void click(QDialog &form, const char *name) { form.findChild<QPushButton *>(QLatin1String(name))->click(); }

    ScriptedDialogs script;
};

TEST_F(LinkTest, shouldOpenForTheCurrentRowAndAddItsValueWhenNew)
{
    load(2);
    // 丙方 is not among the reference values D, B and the empty one, so opening the editor has to
    // add it.
    call(sheet.get(), id::SetOneInfo, {QStringLiteral("M_List"), QStringLiteral("丙方")});
    moveTo(rowOf("M_List"));
    QStringList shownRows;
    // The answer is queued before the call, which does not return until the form closes. The rows
    // are copied out here because the form is the editor's own and is reached only while it is
    // open.
    script.answerForm([&](QDialog &form) {
        shownRows = listed(*dynamic_cast<frmLinkWorkInfo &>(form).grid());
        click(form, "cmdClose");
    });
    call(sheet.get(), id::EditLinkWorkInfo);

    EXPECT_EQ(script.shown().first().title, "关联信息");
    // In the table the new value stands last, by ID; the grid sorts by value and shows it first.
    EXPECT_EQ(values("M_List"), (QStringList{"D", "B", "", "丙方"}));
    EXPECT_EQ(shownRows, (QStringList{"1:丙方", "2:D", "3:B", "4:"})) << "in descending order";

    // The next list of the row offers it
    moveTo(rowOf("M_Coe"));
    // The list is rebuilt on a row change, so the sheet has to leave the row and return to it.
    moveTo(rowOf("M_List"));
    EXPECT_TRUE(grid().colComboList(1).split('|').contains("丙方"));
}

TEST_F(LinkTest, shouldAddNothingForAnEmptyValueAndKeepAnAddedRowLeftEmpty)
{
    frmLinkWorkInfo editor;
    // M_New has no reference values yet, and with an empty input name the editor opens on an empty
    // list.
    editor.SetKey(QStringLiteral("M_New"));
    editor.SetAppPath(app());
    editor.SetInputName(QString());
    script.answerForm([&](QDialog &form) {
        EXPECT_EQ(listed(*editor.grid()), QStringList{});
        click(form, "cmdDel"); // only the header row: nothing happens
        click(form, "cmdAdd");
        click(form, "cmdClose");
    });
    editor.ShowModal();
    // The added row is in the table although nothing was typed, and its value is NULL rather than
    // an empty text.
    EXPECT_EQ(values("M_New"), QStringList{"<null>"});
}

TEST_F(LinkTest, shouldWriteEachEditAndDeletionAtOnce)
{
    frmLinkWorkInfo editor;
    editor.SetKey(QStringLiteral("M_List"));
    editor.SetAppPath(app());
    // B is stored already, so opening must not add it a second time.
    editor.SetInputName(QStringLiteral("B"));
    script.answerForm([&](QDialog &form) {
        qv::grid::Grid &g = *editor.grid();
        ASSERT_EQ(listed(g), (QStringList{"1:D", "2:B", "3:"})) << "B is there already";
        g.select(2, 1);
        g.setFocus();
        QTest::keyClick(&g, Qt::Key_F2);
        qobject_cast<QLineEdit *>(g.editWindow())->setText(QStringLiteral("乙"));
        QTest::keyClick(g.editWindow(), Qt::Key_Return);
        // The edit is committed through a queued call; it has to run before the selection moves to
        // the row to delete.
        QCoreApplication::sendPostedEvents();
        g.select(1, 1);
        // The current row is 1, so D goes. The edited row keeps its number 2, as numbers are not
        // assigned anew.
        click(form, "cmdDel");
        EXPECT_EQ(listed(g), (QStringList{"2:乙", "3:"})) << "the numbers stay as loaded";
        click(form, "cmdClose");
    });
    editor.ShowModal();
    EXPECT_EQ(values("M_List"), (QStringList{"乙", ""}));
}

TEST_F(LinkTest, shouldFailToOpenWithoutTheReferenceDatabase)
{
    // No answer is queued for this test: the failure has to come before a form is shown, which the
    // empty list of shown forms confirms.
    QFile::remove(reference());
    frmLinkWorkInfo editor;
    editor.SetKey(QStringLiteral("M_List"));
    editor.SetAppPath(app());
    EXPECT_THROW(editor.ShowModal(), std::exception);
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST(RemarkEditor, shouldHandBackTheTextOnOKAndKeepItOnCancel)
{
    ScriptedDialogs script;
    frmPub_EditSM editor;
    editor.setSMStr(QStringLiteral("原文"));
    // The button is looked up as a plain QWidget, so its Click is invoked by name through the
    // meta-object.
    script.answerForm([](QDialog &form) { form.findChild<QWidget *>("cmdSure")->metaObject()->invokeMethod(form.findChild<QWidget *>("cmdSure"), "Click"); });
    editor.ShowModal();
    EXPECT_EQ(editor.GetFormUnloadState(), 0);
    EXPECT_EQ(editor.SMStr(), "原文") << "OK without editing";

    script.answerForm([&](QDialog &) {
        editor.textBox()->setPlainText(QStringLiteral("改了"));
        // Escape cancels: the unload state becomes 1 and SMStr keeps the old text although the box
        // already held another.
        QTest::keyClick(editor.textBox(), Qt::Key_Escape);
    });
    editor.ShowModal();
    EXPECT_EQ(editor.GetFormUnloadState(), 1);
    EXPECT_EQ(editor.SMStr(), "原文");

    script.answerForm([&](QDialog &) {
        editor.textBox()->setPlainText(QStringLiteral("新的"));
        QTest::keyClick(editor.textBox(), Qt::Key_Return, Qt::ControlModifier);
    });
    editor.ShowModal();
    EXPECT_EQ(editor.GetFormUnloadState(), 0);
    EXPECT_EQ(editor.SMStr(), "新的") << "Ctrl+Enter is OK";
}

TEST(RemarkEditor, shouldLayTheTextOverTheButtonsInTwips)
{
    frmPub_EditSM editor;
    editor.resize(300, 200); // 4500 x 3000 twips
    editor.show();
    // A pixel is 15 twips. The box gets 3000 - 800 = 2200 twips, and 2200 / 15 = 146.67 is cut to
    // 146.
    EXPECT_EQ(editor.textBox()->geometry(), QRect(0, 0, 300, 146)); // 3000 - 800 twips
    const QWidget *cancel = editor.findChild<QWidget *>("cmdCancel");
    const QWidget *sure = editor.findChild<QWidget *>("cmdSure");
    // 300 twips are 20 pixels; the tolerance of one pixel absorbs the rounding of position and
    // width.
    EXPECT_NEAR(cancel->x() + cancel->width(), 300 - 20, 1) << "300 twips from the right";
    // The buttons start 200 twips below the text box: 2400 / 15 = 160.
    EXPECT_EQ(cancel->y(), (2200 + 200) / 15);
    // The gap between the two buttons is the same 20 pixels.
    EXPECT_NEAR(sure->x() + sure->width(), cancel->x() - 20, 1);
}

} // namespace
