// The rate standard picker over a real "System/" folder and the rate template picker over a real
// index database with its hosted tree, driven by keys and clicks.
#include "dialogfixture.h"

#include "frmfl_modelindex.h"
#include "frmfl_sel.h"
#include "grid/grid.h"
#include "qvtree.h"
#include "ui/treenode.h"
#include "ui/treeview.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace qv;
using namespace qv::test;
using qv::fee::frmFL_ModelIndex;
using qv::fee::frmFL_Sel;

namespace {

class RateStandardPicker : public DialogFixture
{
protected:
    RateStandardPicker()
    {
        rateStandard(QStringLiteral("公路.KXFL"));
        rateStandard(QStringLiteral("市政.KXFL"));
        rateStandard(QStringLiteral("小写.kxfl"));
        // This text file, the lower-case 小写.kxfl and the directory below must all stay out of the
        // list. The directory carries the right ending, so checking names alone would not be
        // enough.
        tmp.write(QStringLiteral("app/造价资料/System/说明.txt"), "x");
        QDir().mkpath(data + QStringLiteral("System/目录.KXFL"));
        // Hands the folder over with backslashes. toNativeSeparators() changes nothing off
        // Windows, so the replacement makes the path the same on each platform.
        picker.DataPath(QDir::toNativeSeparators(data).replace(QLatin1Char('/'), QLatin1Char('\\')));
    }

    // The list as shown: "text:level" per row.
    QStringList rows() const
    {
        // The outline level tells the title (0) from the files below it (1).
        QStringList shown;
        for (int r = 0; r < picker.grid().rows(); ++r)
            shown << QStringLiteral("%1:%2").arg(picker.grid().textMatrix(r, 0)).arg(picker.grid().rowOutlineLevel(r));
        return shown;
    }
    // Rows are looked up by their text, because the tests do not rely on the order in which the
    // files are listed.
    int rowOf(const QString &name) const { return picker.grid().findRow(name, 0, 0); }

    frmFL_Sel picker;
};

} // namespace

TEST_F(RateStandardPicker, shouldListTheUpperCaseStandardFilesUnderTheTitleAndReturnThePreselectedOneOnEnter)
{
    // Given the fee list uses 市政.KXFL
    picker.SetFLShortName(QStringLiteral("市政.KXFL"));

    // When the user opens the picker and presses Enter in the list
    QStringList shown;
    int current = -1;
    // List and current row are read while the dialog is open; the checks follow after it has
    // closed.
    show(picker, [&](QDialog &) {
        shown = rows();
        current = picker.grid().row();
        QTest::keyClick(&picker.grid(), Qt::Key_Return);
    });

    // Then only the files ending exactly in ".KXFL" are listed, the current one preselected
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("公路.KXFL:1"), QStringLiteral("市政.KXFL:1"), QStringLiteral("费率库明细:0")}));
    EXPECT_EQ(current, rowOf(QStringLiteral("市政.KXFL")));
    // 0 reports that a file was chosen, 1 that none was.
    EXPECT_EQ(picker.UnloadState(), 0);
    EXPECT_EQ(picker.GetShortName(), QStringLiteral("市政.KXFL"));
}

TEST_F(RateStandardPicker, shouldReturnTheClickedFileOnOk)
{
    picker.SetFLShortName(QStringLiteral("市政.KXFL"));
    show(picker, [&](QDialog &dialog) {
        // setRow() only moves the current row. No mouse event takes place, so the click signal is
        // emitted by hand, as a real click would send it.
        picker.grid().setRow(rowOf(QStringLiteral("公路.KXFL")));
        emit picker.grid().click();
        click(dialog, "cmdSure");
    });
    EXPECT_EQ(picker.UnloadState(), 0);
    EXPECT_EQ(picker.GetShortName(), QStringLiteral("公路.KXFL"));
}

TEST_F(RateStandardPicker, shouldChooseNothingWhenTheTitleOrNothingListedIsCurrentOrTheUserCancels)
{
    struct Case { const char *name; std::function<void(QDialog &)> act; };
    // Esc is tried on the grid and on the form because the key first goes to the widget it is sent
    // to, and both ways must end without a choice.
    const Case cases[] = {
        {"title row clicked, then OK", [this](QDialog &dialog) {
             picker.grid().setRow(0);
             emit picker.grid().click();
             click(dialog, "cmdSure");
         }},
        {"Esc in the list", [this](QDialog &) { QTest::keyClick(&picker.grid(), Qt::Key_Escape); }},
        {"Esc on the form", [](QDialog &dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }},
        {"Cancel", [](QDialog &dialog) { click(dialog, "cmdCancel"); }},
    };
    for (const Case &c : cases) {
        // The picker is shared by all the cases, so the name is set anew each time and no case
        // starts from what the one before it left.
        picker.SetFLShortName(QStringLiteral("市政.KXFL"));
        show(picker, c.act);
        EXPECT_EQ(picker.UnloadState(), 1) << c.name;
        // The preselected name is still returned when nothing was chosen, so a caller has to ask
        // UnloadState() before using it.
        EXPECT_EQ(picker.GetShortName(), QStringLiteral("市政.KXFL")) << c.name;
    }
}

TEST_F(RateStandardPicker, shouldShowOnlyTheTitleForAFolderWithoutStandardsAndReturnNothingOnOk)
{
    // Given a data folder whose "System/" is missing and a name that is listed nowhere
    picker.DataPath(tmp.path() + QStringLiteral("nowhere"));
    picker.SetFLShortName(QStringLiteral("其他费率标准.KXFL"));
    QStringList shown;
    show(picker, [&](QDialog &dialog) {
        shown = rows();
        // Enter on the form acts as OK. Only the title is there to be current, so the result is 1,
        // as for a cancelled dialog.
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    EXPECT_EQ(shown, QStringList{QStringLiteral("费率库明细:0")});
    EXPECT_EQ(picker.UnloadState(), 1);
}

namespace {

// An index of rate templates: a folder "公路工程" (1) holding "一般地区" (2, a.SFL) and a
// template whose stored name leaves the folder (3).
class RateTemplatePicker : public DialogFixture
{
protected:
    RateTemplatePicker()
    {
        // The folder has to exist before the database file can be created in it. It is also the
        // folder against which the stored template names are resolved.
        QDir().mkpath(data + QStringLiteral("费率模板"));
        index = createDatabase(data + QStringLiteral("费率模板/FLModelIndex.mdb"), {QStringLiteral("keyinfo"), QStringLiteral("index")},
                               {{QStringLiteral("Index"),
                                 {QStringLiteral("ID"), QStringLiteral("ParentID"), QStringLiteral("OCode"), QStringLiteral("Name"),
                                  QStringLiteral("WithFileName")},
                                 {{1, 0, 1, QStringLiteral("公路工程"), QString()},
                                  {2, 1, 2, QStringLiteral("一般地区"), QStringLiteral("a.SFL")},
                                  {3, 1, 3, QStringLiteral("外来"), QStringLiteral("../../x.SFL")}}}});
        picker.SetDBFullName(index);
    }
    // The picker hands out its tree under a more general type. The cast is not checked, so the
    // hosted control must be a QvTree.
    tree::QvTree &tree() const { return *qobject_cast<tree::QvTree *>(picker.tree()); }
    void select(qint32 id) const { tree().SelectNode(id); }
    // Takes back a selection that may be present when the dialog opens; without one it does
    // nothing.
    void selectNone() const
    {
        if (ui::TreeNode *node = tree().treeView()->selectedNode())
            node->setSelected(false);
    }

    QString index;
    frmFL_ModelIndex picker;
};

} // namespace

TEST_F(RateTemplatePicker, shouldReturnTheTemplateOfTheSelectedNodeAndStayOpenOnAFolder)
{
    bool openOnFolder = false;
    show(picker, [&](QDialog &dialog) {
        // Node 1 has an empty file name, so OK has nothing to return and leaves the dialog open
        // for another choice.
        select(1);
        click(dialog, "cmdSure");
        openOnFolder = dialog.isVisible();
        select(2);
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    EXPECT_TRUE(openOnFolder);
    // The result is the index's folder joined with the stored name, not the bare "a.SFL".
    EXPECT_EQ(picker.GetCallFile(), data + QStringLiteral("费率模板/a.SFL"));
}

TEST_F(RateTemplatePicker, shouldRefuseAStoredNameThatLeavesTheIndexFolder)
{
    bool open = false;
    show(picker, [&](QDialog &dialog) {
        select(3);
        // Queued before the click, because the message is shown and answered inside it.
        dialogs.answer(ui::Button::Ok);
        click(dialog, "cmdSure");
        open = dialog.isVisible();
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("费率模板的文件名[../../x.SFL]无效，请重新选择！")});
    // From 费率模板 the stored name climbs two levels and would end beside the data folder. It is
    // refused, and nothing is left behind as a choice.
    EXPECT_EQ(picker.GetCallFile(), QString());
}

TEST_F(RateTemplatePicker, shouldBrowseForAnyRateFileAndKeepTheDialogOpenOnCancel)
{
    // Given the first browse is cancelled and the second picks a file elsewhere
    bool openAfterCancel = false;
    show(picker, [&](QDialog &dialog) {
        // The answers are used up in order: the first browse takes the cancel, the second the
        // path.
        dialogs.cancelPath().answerPath(QStringLiteral("/elsewhere/b.SFL"));
        click(dialog, "cmdBrow");
        openAfterCancel = dialog.isVisible();
        click(dialog, "cmdBrow");
    });
    EXPECT_TRUE(openAfterCancel);
    // A file the user browses to may lie anywhere and is returned as it is, unlike a name stored
    // in the index.
    EXPECT_EQ(picker.GetCallFile(), QStringLiteral("/elsewhere/b.SFL"));
    // Cancelled dialogs are recorded too, so index 1 is the second browse.
    const ui::ShownDialog &open = dialogs.shown().at(1);
    EXPECT_EQ(open.title, QStringLiteral("打开..."));
    EXPECT_EQ(open.filter, QStringLiteral("费率文件(*.SFL)|*.SFL"));
}

TEST_F(RateTemplatePicker, shouldChooseNothingWithoutASelectionOrOnCancelAndForgetTheLastChoiceOnLoad)
{
    show(picker, [&](QDialog &) {
        select(2);
        QTest::keyClick(&picker, Qt::Key_Return);
    });
    // Without a first choice the checks below would pass even if nothing were ever forgotten.
    ASSERT_FALSE(picker.GetCallFile().isEmpty());

    show(picker, [&](QDialog &dialog) { click(dialog, "cmdCancel"); });
    EXPECT_EQ(picker.GetCallFile(), QString());
    show(picker, [&](QDialog &dialog) {
        // The selection is removed explicitly, so OK is tried with no node at all, which differs
        // from the folder case above.
        selectNone();
        click(dialog, "cmdSure");
    });
    EXPECT_EQ(picker.GetCallFile(), QString());
}
