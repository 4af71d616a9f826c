// The quota-library chooser over a real quota folder: its index made and kept in step with the
// folder, libraries not installed marked and offered for download, the linked-quota file of a
// chosen library, the remote update, and every refusal said in a message.
#include "libraryfixture.h"

#include "frmpub_selectde.h"
#include "qvtree.h"

#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "ui/descriptionpanel.h"
#include "ui/treenode.h"

#include <QTest>
#include <QTreeWidget>

#include <functional>

using namespace libraryfixture;
using qv::tree::QvTree;
using qv::ui::Button;
using qv::view::frmPub_SelectDE;

namespace {

const QString kInvalid = QStringLiteral("选择的定额无效!请重新选择!");

// A quota folder with libraries a.KXDE "甲定额" and b.KXDE "乙定额" and an index listing them under
// a group "地区" (ID 1), with c.KXDE "丙定额" (ID 4) not installed.
class ChooserTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        quotaLibrary(QStringLiteral("a.KXDE"), "A", "甲定额");
        quotaLibrary(QStringLiteral("b.KXDE"), "B", "乙定额");
        qv::test::createDatabase(quotas + QStringLiteral("DEIndex.mdb"), {QStringLiteral("keyinfo"), QStringLiteral("index")},
                                 {{QStringLiteral("Index"),
                                   {"ID", "ParentID", "OCode", "Name", "WithFileName"},
                                   {{1, 0, 1, "地区", ""}, {2, 1, 2, "甲定额", "a.KXDE"}, {3, 1, 3, "乙定额", "b.KXDE"},
                                    {4, 1, 4, "丙定额", "c.KXDE"}}}});
        chooser.SetAppPath(app);
        chooser.SetPath(quotas);
        chooser.SetDBName(QStringLiteral("DEIndex.mdb"));
        chooser.SetExtension(QStringLiteral(".KXDE"));
    }

    QvTree *tree() { return qobject_cast<QvTree *>(chooser.tree()); }
    qv::ui::TreeNode *node(qint32 id)
    {
        for (short i = 1; i <= tree()->GetNodeCount(); ++i)
            if (tree()->GetNode(i)->key() == QStringLiteral("A%1").arg(id))
                return tree()->GetNode(i);
        return nullptr;
    }
    void clickNode(qint32 id, bool twice = false)
    {
        tree()->SelectNode(id);
        short nodeID = tree()->GetSelectedNodeID();
        QString text = node(id)->text();
        if (twice)
            emit tree()->NodeDoubleClick(nodeID, text);
        else
            emit tree()->NodeClick(nodeID, text);
    }
    void click(const char *button) { QMetaObject::invokeMethod(chooser.findChild<QWidget *>(QLatin1String(button)), "Click"); }
    QString panel() { return chooser.findChild<qv::ui::DescriptionPanel *>(QStringLiteral("QvWebText"))->text(); }
    QString infoLine() { return chooser.findChild<QLabel *>(QStringLiteral("lbl1"))->text(); }
    // Shows the chooser; act runs while it is shown, then it is closed if still open.
    void show(const std::function<void()> &act)
    {
        dialogs.answerForm([&](QDialog &form) {
            act();
            if (form.isVisible())
                form.reject();
        });
        chooser.ShowModal();
    }
    QString linkFile(const char *base) { return quotas + QStringLiteral("换算库/") + QLatin1String(base) + QStringLiteral("_关联定额.KXWD"); }

    frmPub_SelectDE chooser;
};

} // namespace

TEST_F(ChooserTest, shouldRegisterTheFolderAndMarkTheLibrariesThatAreNotInstalled)
{
    QFile::remove(quotas + QStringLiteral("DEIndex.mdb"));
    quotaLibrary(QStringLiteral("d.KXDE"), "D", "丁定额");
    chooser.SetDefaultName(QStringLiteral("乙定额"));
    show([&] {
        // The template was copied and the folder's files registered under the first top row.
        EXPECT_EQ(tree()->GetNodeCount(), 3);
        EXPECT_EQ(tree()->GetSelectedNodeID(), 2);
        EXPECT_EQ(infoLine(), "制作人：张工  创建日期：2024-01-05");
        EXPECT_EQ(panel(), "乙定额的说明");
    });

    QFile::remove(quotas + QStringLiteral("DEIndex.mdb"));
    SetUp(); // the index of the fixture, listing c.KXDE, which is not installed
    chooser.SetDefaultName(QStringLiteral("没有这个名称"));
    show([&] {
        EXPECT_EQ(tree()->GetNodeCount(), 5); // d.KXDE registered as well
        EXPECT_EQ(node(4)->image(), 18);
        EXPECT_EQ(node(4)->selectedImage(), 18);
        EXPECT_EQ(node(2)->image(), tree()->NodeImgIndex());
        EXPECT_NE(node(1)->image(), 18);
        clickNode(4);
        EXPECT_EQ(infoLine(), "");
        EXPECT_EQ(panel(), "敬告:对应定额库尚未安装!");
    });
}

TEST_F(ChooserTest, shouldChooseAnInstalledLibraryAndGiveItsLinkedQuotaFileOnce)
{
    show([&] {
        clickNode(2);
        click("cmdSure");
    });
    EXPECT_EQ(chooser.GetUnloadState(), 0);
    EXPECT_EQ(chooser.GetOpenFileFullName(), quotas + QStringLiteral("a.KXDE"));
    EXPECT_TRUE(qv::OpenDB(linkFile("a")).hasTable(QStringLiteral("KeyInfo")));

    // An existing linked-quota file is kept; a double click on a leaf is OK too.
    tmp.write(QDir(tmp.path()).relativeFilePath(linkFile("b")), "the user's own");
    show([&] { clickNode(3, true); });
    EXPECT_EQ(chooser.GetOpenFileFullName(), quotas + QStringLiteral("b.KXDE"));
    EXPECT_EQ(bytesOf(linkFile("b")), "the user's own");

    // By keyboard: the arrows in the tree, Enter to choose.
    show([&] {
        auto *nodes = tree()->findChild<QTreeWidget *>();
        nodes->setFocus();
        QTest::keyClick(nodes, Qt::Key_Right); // the group opens
        QTest::keyClick(nodes, Qt::Key_Down);  // its first library
        EXPECT_EQ(infoLine(), "制作人：张工  创建日期：2024-01-05");
        QTest::keyClick(nodes, Qt::Key_Return);
    });
    EXPECT_EQ(chooser.GetUnloadState(), 0);
    EXPECT_EQ(chooser.GetOpenFileFullName(), quotas + QStringLiteral("a.KXDE"));
}

TEST_F(ChooserTest, shouldRefuseAGroupAndLeaveADoubleClickOnItAlone)
{
    show([&] {
        clickNode(1, true);
        EXPECT_TRUE(dialogs.shown().size() == 1); // only the chooser itself
        dialogs.answer(Button::Ok);
        clickNode(1);
        click("cmdSure");
        EXPECT_TRUE(chooser.isVisible());
        click("cmdCancel");
    });
    EXPECT_EQ(dialogs.messages(), QStringList{kInvalid});
    EXPECT_EQ(dialogs.shown().last().title, "友情提示");
    EXPECT_EQ(chooser.GetUnloadState(), 1);
}

TEST_F(ChooserTest, shouldDownloadALibraryThatIsNotInstalledWhenTheUserSaysSo)
{
    const QString built = quotaLibrary(tmp.path() + QStringLiteral("server/c.KXDE"), "C", "丙定额");
    serve(QStringLiteral("c.rar"), zip({{QStringLiteral("Update.xml"),
                                         updateList({{"c.KXDE", "...\\造价资料\\定额库\\c.KXDE", "0"}})},
                                        {QStringLiteral("c.KXDE"), bytesOf(built)}}));
    show([&] {
        clickNode(4);
        dialogs.answer(Button::No);
        click("cmdSure");
        EXPECT_TRUE(chooser.isVisible());
        dialogs.answer(Button::Yes);
        answerDownload();
        click("cmdSure");
    });
    EXPECT_EQ(dialogs.messages(), (QStringList{"选择的定额尚未安装，是否远程下载！", "选择的定额尚未安装，是否远程下载！"}));
    EXPECT_EQ(dialogs.shown().at(1).defaultButton, Button::No);
    EXPECT_EQ(chooser.GetUnloadState(), 0);
    EXPECT_EQ(chooser.GetOpenFileFullName(), quotas + QStringLiteral("c.KXDE"));
    EXPECT_EQ(qv::GetKeyInfo(qv::OpenDB(quotas + QStringLiteral("c.KXDE")), QStringLiteral("Key")), "C");
    // A downloaded library gets its linked-quota file like an installed one.
    EXPECT_TRUE(QFileInfo::exists(linkFile("c")));
}

TEST_F(ChooserTest, shouldSayWhyADownloadFailedAndStayOpen)
{
    show([&] {
        clickNode(4);
        dialogs.answer(Button::Yes);
        answerDownload(); // 404
        dialogs.answer(Button::Ok);
        click("cmdSure");
        EXPECT_TRUE(chooser.isVisible());
        EXPECT_EQ(node(4)->image(), 18);
    });
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_TRUE(dialogs.messages().at(1).startsWith(QStringLiteral("远程数据链接失败！")));
    EXPECT_EQ(chooser.GetUnloadState(), 1);
    EXPECT_FALSE(QFileInfo::exists(quotas + QStringLiteral("c.KXDE")));
}

TEST_F(ChooserTest, shouldUpdateTheSelectedLibraryAndNameWhatThisPlatformLeavesOut)
{
    const QString built = quotaLibrary(tmp.path() + QStringLiteral("server/c.KXDE"), "C", "丙定额");
    serve(QStringLiteral("c.rar"), zip({{QStringLiteral("Update.xml"),
                                         updateList({{"c.KXDE", "...\\造价资料\\定额库\\c.KXDE", "0"},
                                                     {"QvC.ocx", "<SYS>\\QvC.ocx", "1"}})},
                                        {QStringLiteral("c.KXDE"), bytesOf(built)},
                                        {QStringLiteral("QvC.ocx"), "MZ"}}));
    show([&] {
        clickNode(4);
        answerDownload();
        dialogs.answer(Button::Ok);
        click("cmdUpdate");
        // The node and the panel follow what was installed.
        EXPECT_EQ(node(4)->image(), tree()->NodeImgIndex());
        EXPECT_EQ(panel(), "丙定额的说明");
    });
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().at(0).startsWith(QStringLiteral("更新完成！")));
    EXPECT_TRUE(dialogs.messages().at(0).contains(QStringLiteral("QvC.ocx")));
    EXPECT_EQ(chooser.GetUnloadState(), 1);
}

TEST_F(ChooserTest, shouldNameADamagedLibraryAndListTheOthers)
{
    tmp.write(QDir(tmp.path()).relativeFilePath(quotas + QStringLiteral("坏.KXDE")), "not a database");
    quotaLibrary(QStringLiteral("e.KXDE"), "E", "戊定额");
    dialogs.answer(Button::Ok);
    show([&] { EXPECT_EQ(tree()->GetNodeCount(), 5); });
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().at(0).contains(QStringLiteral("坏.KXDE")));
}
