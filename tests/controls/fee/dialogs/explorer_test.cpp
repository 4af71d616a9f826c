// The fee-file explorer over a real "费用文件/" folder: the tree it builds, the description it
// shows, and what it returns for each way the user closes it.
#include "dialogfixture.h"

#include "frmexplorer.h"
#include "ui/descriptionpanel.h"
#include "ui/treenode.h"
#include "ui/treeview.h"

#include <QDir>
#include <QTest>

using namespace qv;
using namespace qv::test;
using qv::fee::frmExplorer;

namespace {

// Tags and an ampersand make rendering visible: if the panel treated this as rich text, the text
// read back would no longer equal it.
const QString kMarkup = QStringLiteral("<b>适用于</b> 公路 & 桥梁 <script>x</script>");

class FeeFileExplorer : public DialogFixture
{
protected:
    // The folder B and the file B.KXFY share a display name, y.kxfy has a lower-case extension,
    // and 坏 has the right extension but unreadable content. 空 holds no fee file, to see whether
    // such a folder is still listed.
    FeeFileExplorer()
    {
        feeFile(QStringLiteral("A.KXFY"), kMarkup);
        feeFile(QStringLiteral("B/x.KXFY"), QString());
        feeFile(QStringLiteral("B/y.kxfy"), QStringLiteral("小写"));
        feeFile(QStringLiteral("B.KXFY"), QStringLiteral("乙"));
        feeFile(QStringLiteral("C.KXFY"), QStringLiteral("丙"));
        tmp.write(QStringLiteral("app/造价资料/费用文件/坏.KXFY"), "not a database");
        tmp.write(QStringLiteral("app/造价资料/费用文件/空/readme.txt"), "x");
        explorer.SetAppPath(app);
        explorer.SetDataPath(data);
    }

    // "key text depth" of every node in display order.
    QStringList listing() const
    {
        QStringList nodes;
        // A std::function rather than auto, because the lambda calls itself. Siblings are followed
        // in the loop and children by recursion, one level deeper.
        const std::function<void(ui::TreeNode *, int)> walk = [&](ui::TreeNode *node, int depth) {
            for (; node; node = node->next()) {
                nodes << QStringLiteral("%1 %2 %3").arg(node->key(), node->text()).arg(depth);
                walk(node->child(), depth + 1);
            }
        };
        walk(tree().node(1), 0);
        return nodes;
    }
    ui::TreeView &tree() const { return *explorer.tree(); }
    // Returns the first match by index, or null. For "B" the tests count on that being the folder,
    // which is numbered ahead of the file of the same name.
    ui::TreeNode *nodeNamed(const QString &text) const
    {
        for (int i = 1; i <= tree().count(); ++i)
            if (tree().node(i)->text() == text)
                return tree().node(i);
        return nullptr;
    }
    // Selects the node and then emits the signal by hand, standing in for the mouse. Both steps
    // are needed where a test relies on the selection as well as on the click handler.
    void clickNode(const QString &text) const
    {
        ui::TreeNode *node = nodeNamed(text);
        ASSERT_NE(node, nullptr) << text.toStdString();
        node->setSelected(true);
        emit tree().nodeClick(node);
    }
    QString description() const { return explorer.descriptionPanel()->text(); }
    QString feePath(const QString &rel) const { return data + QStringLiteral("费用文件/") + rel; }

    frmExplorer explorer;
};

} // namespace

TEST_F(FeeFileExplorer, shouldListFoldersAndUpperCaseFeeFilesTogetherInCodeUnitOrderWithKeysThatKeepCounting)
{
    QStringList first, second;
    // The same explorer is shown twice, to compare the keys of a rebuilt tree with those of the
    // first.
    show(explorer, [&](QDialog &) { first = listing(); });
    show(explorer, [&](QDialog &) { second = listing(); });

    // A2 is the folder B, as its child x at depth 2 shows, and A4 is the file B. y is absent
    // because of its lower-case extension, while 坏 is listed, so its content plays no part here.
    EXPECT_EQ(first, (QStringList{QStringLiteral("RootNode 费用文件 0"), QStringLiteral("A1 A 1"), QStringLiteral("A2 B 1"),
                                  QStringLiteral("A3 x 2"), QStringLiteral("A4 B 1"), QStringLiteral("A5 C 1"),
                                  QStringLiteral("A6 坏 1"), QStringLiteral("A7 空 1")}));
    // The first showing used A1 to A7, so the second runs from A8 to A14. Keys are therefore not
    // stable between showings; only the root keeps its own.
    EXPECT_EQ(second.at(1), QStringLiteral("A8 A 1"));
    EXPECT_EQ(second.last(), QStringLiteral("A14 空 1"));
}

TEST_F(FeeFileExplorer, shouldShowTheDescriptionAsPlainTextAndSayWhenAFileCannotBeRead)
{
    QString shownA, shownX, shownAfterFolder, shownBad;
    show(explorer, [&](QDialog &) {
        clickNode(QStringLiteral("A"));
        shownA = description();
        clickNode(QStringLiteral("空")); // a folder changes nothing
        shownAfterFolder = description();
        clickNode(QStringLiteral("x"));
        shownX = description();
        clickNode(QStringLiteral("坏"));
        shownBad = description();
    });
    EXPECT_EQ(shownA, kMarkup);
    EXPECT_EQ(shownAfterFolder, kMarkup);
    // x has no SM table. The panel still held the text of A before this click, so an empty result
    // also proves that the old description is cleared.
    EXPECT_EQ(shownX, QString());
    // Compares just the fixed beginning, leaving the rest of the message free.
    EXPECT_TRUE(shownBad.startsWith(QStringLiteral("读取费用文件说明失败。"))) << shownBad.toStdString();
    EXPECT_EQ(explorer.descriptionPanel()->appPath(), app);
}

TEST_F(FeeFileExplorer, shouldCloseWithTheChosenFileOnOkOrADoubleClickOnAFile)
{
    show(explorer, [&](QDialog &dialog) {
        clickNode(QStringLiteral("C"));
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    // Here 0 means a file was chosen and 1 means closed without one, the reverse of frmClass,
    // where 1 stands for an accepted name.
    EXPECT_EQ(explorer.GetUnloadState(), 0);
    EXPECT_EQ(explorer.GetNodeFullPath(), feePath(QStringLiteral("C.KXFY")));

    bool openAfterFolder = false;
    show(explorer, [&](QDialog &dialog) {
        // Selected without a nodeClick, so the double click has to judge the node by the
        // selection. On a folder it must leave the dialog open.
        nodeNamed(QStringLiteral("空"))->setSelected(true);
        emit tree().doubleClick();
        openAfterFolder = dialog.isVisible();
        clickNode(QStringLiteral("x"));
        emit tree().doubleClick();
    });
    EXPECT_TRUE(openAfterFolder);
    EXPECT_EQ(explorer.GetUnloadState(), 0);
    EXPECT_EQ(explorer.GetNodeFullPath(), feePath(QStringLiteral("B/x.KXFY")));
}

TEST_F(FeeFileExplorer, shouldReturnNothingWhenClosedWithoutAChoiceOfThisShowing)
{
    // A successful choice comes first, so that state 0 and the path of A are left over and each
    // case below has something stale to overwrite.
    show(explorer, [&](QDialog &dialog) {
        clickNode(QStringLiteral("A"));
        click(dialog, "cmdSure");
    });
    // Asserted rather than expected: without this starting state the cases would prove nothing
    // about leftovers.
    ASSERT_EQ(explorer.GetUnloadState(), 0);

    struct Case { const char *name; std::function<void(QDialog &)> act; };
    const Case cases[] = {
        {"OK without a file chosen", [](QDialog &dialog) { click(dialog, "cmdSure"); }},
        {"OK on a folder", [this](QDialog &dialog) {
             clickNode(QStringLiteral("B"));
             click(dialog, "cmdSure");
         }},
        {"Cancel after a choice", [this](QDialog &dialog) {
             clickNode(QStringLiteral("C"));
             click(dialog, "cmdCancel");
         }},
        {"Esc", [](QDialog &dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }},
    };
    for (const Case &c : cases) {
        show(explorer, c.act);
        EXPECT_EQ(explorer.GetUnloadState(), 1) << c.name;
        // The path is checked for the two OK cases alone. After Cancel or Esc just the state is
        // fixed, so a caller has to look at the state before using the path.
        if (QLatin1String(c.name).startsWith(QLatin1String("OK"))) {
            EXPECT_EQ(explorer.GetNodeFullPath(), QString()) << c.name;
        }
    }
}

TEST_F(FeeFileExplorer, shouldShowOnlyTheRootForAMissingFolderAndOpenFoldersWithTheOpenPicture)
{
    QStringList alone;
    // tmp.file only names a path here; no folder is created there, and the tree must still show
    // its root.
    explorer.SetDataPath(tmp.file(QStringLiteral("没有")));
    show(explorer, [&](QDialog &) { alone = listing(); });
    EXPECT_EQ(alone, QStringList{QStringLiteral("RootNode 费用文件 0")});

    explorer.SetDataPath(data);
    // Pictures are read while the dialog is shown and compared afterwards. The folder is expanded
    // and collapsed again, so its picture must go 1, 2, 1, not merely change once.
    int rootImage = 0, closed = 0, opened = 0, shut = 0;
    show(explorer, [&](QDialog &) {
        rootImage = tree().node(1)->image();
        ui::TreeNode *folder = nodeNamed(QStringLiteral("B"));
        closed = folder->image();
        folder->setExpanded(true);
        opened = folder->image();
        folder->setExpanded(false);
        shut = folder->image();
    });
    // The root carries the same picture number as an opened folder.
    EXPECT_EQ(rootImage, 2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(shut, 1);
}
