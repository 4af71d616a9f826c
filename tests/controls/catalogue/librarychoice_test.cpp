// The view's tools "明细" and "显示价格" as the user drives them: another material or quota library
// chosen in the library's pickers, the price column following it to the new library's price
// folder, price files added as columns once; and the class tree chosen by keyboard.
#include "cataloguefixture.h"

#include "qvtree.h"

#include "foundation/pricefiles.h"
#include "ui/treenode.h"

#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

using namespace cataloguefixture;
using qv::tree::QvTree;
using qv::ui::Button;

namespace {

class LibraryChoiceTest : public CatalogueTest
{
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        qv::ui::ScriptedDialogs::setFailureReporter([](const QString &why) { ADD_FAILURE() << why.toStdString(); });
        qv::CreatePriceTemplates(appPath(), QStringLiteral(QV_SCHEMA_DIR));
        createDatabase(appPath() + QStringLiteral("System/WithDE.mdb"), {QStringLiteral("keyinfo")});
    }
    void clickTool(const char *name)
    {
        QTest::mouseClick(view->toolBar()->findChild<QToolButton *>(QLatin1String(name)), Qt::LeftButton);
    }
    static QvTree *treeOf(QDialog &form) { return form.findChild<QvTree *>(QStringLiteral("QvTree")); }
    // Answers the next picker: selects the node of record id and presses OK, or cancels (id 0).
    void pick(qint32 id, const std::function<void(QDialog &)> &look = {})
    {
        dialogs.answerForm([id, look](QDialog &form) {
            if (look)
                look(form);
            if (id == 0) {
                form.reject();
                return;
            }
            treeOf(form)->SelectNode(const_cast<qint32 &>(id));
            QMetaObject::invokeMethod(form.findChild<QWidget *>(QStringLiteral("cmdSure")), "Click");
        });
    }
    QString index(const QString &folder, const QString &name, const QList<QVariantList> &rows)
    {
        return createDatabase(folder + name, {QStringLiteral("keyinfo"), QStringLiteral("index")},
                              {{QStringLiteral("Index"), {"ID", "ParentID", "OCode", "Name", "WithFileName"}, rows}});
    }
    // Material library "M2" beside "M1", both in the material index.
    QString secondMateLibrary()
    {
        index(dataPath() + QStringLiteral("材料库/"), QStringLiteral("MateIndex.mdb"),
              {{1, 0, 1, "材料库", ""}, {2, 1, 2, "测试材料库", "mate.KXCJ"}, {3, 1, 3, "第二材料库", "mate2.KXCJ"}});
        return createDatabase(dataPath() + QStringLiteral("材料库/mate2.KXCJ"), {QStringLiteral("keyinfo"), QStringLiteral("matelib")},
                              {keyInfo({{"Key", "M2"}, {"Name", "第二材料库"}}),
                               tree(QStringLiteral("MateIndex"), {{1, 0, 1, "材料", ""}, {2, 1, 2, "五金", "01"}}),
                               {QStringLiteral("Mate"), {"ID", "Code", "Name", "Unit", "Class", "OCode"},
                                {{1, "W001", "铁钉", "kg", "01", 1}, {3, "W003", "螺栓", "套", "01", 2}}}});
    }
    // Quota library "DE3" (material library "M2") beside "DE1".
    QString secondQuotaLibrary()
    {
        return createDatabase(quotaFolder() + QStringLiteral("de3.KXDE"), {QStringLiteral("keyinfo"), QStringLiteral("delib")},
                              {keyInfo({{"Key", "DE3"}, {"Name", "第三定额库"}, {"WithMateKey", "M2"}}),
                               tree(QStringLiteral("DMIndex"), {{1, 0, 1, "定额", ""}, {2, 1, 2, "安装", "01"}}),
                               {QStringLiteral("DM"), {"ID", "DECode", "Name", "Unit", "Class", "Code1", "Code2"},
                                {{100, "C1-1", "配电箱", "台", "01", 1, 1}}}});
    }
    // The price index of M1's folder with p.KXJG "信息价" (ID 2) and q.KXJG "市场价" (ID 3).
    void priceIndex()
    {
        priceFile();
        priceFile(QStringLiteral("q.KXJG"), QStringLiteral("市场价"));
        index(dataPath() + QStringLiteral("材料价格文件/M1/"), qv::kPriceIndexName,
              {{1, 0, 1, "价格", ""}, {2, 1, 2, "信息价", "p.KXJG"}, {3, 1, 3, "市场价", "q.KXJG"}});
    }
    qv::ui::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(LibraryChoiceTest, shouldSwitchMaterialLibrariesAndMoveThePriceColumnToTheNewFolder)
{
    const QString mate = mateLibrary();
    const QString other = secondMateLibrary();
    put(view.get(), id::SetPriceDBFullPath, priceFile());
    load(QStringLiteral("Mate"), mate);
    ASSERT_EQ(grid().cols(), 11);

    // Cancel changes nothing; the picker offers neither delete, import nor update here.
    QStringList hidden;
    pick(0, [&](QDialog &form) {
        for (const char *b : {"cmdDel", "cmdOther", "cmdUpdate", "cmdSure"})
            if (!form.findChild<QWidget *>(QLatin1String(b))->isVisibleTo(&form))
                hidden << QLatin1String(b);
        EXPECT_EQ(treeOf(form)->GetSelectedNodeID(), 2); // the current library's name
    });
    clickTool("tMateIndex");
    EXPECT_EQ(hidden, (QStringList{"cmdDel", "cmdOther", "cmdUpdate"}));
    EXPECT_EQ(get(view.get(), id::GetDBFullName).toString(), mate);

    // M2 has no price file of that name: no price column.
    pick(3);
    clickTool("tMateIndex");
    EXPECT_EQ(get(view.get(), id::GetDBFullName).toString(), other);
    EXPECT_EQ(codes(), "W001,W003");
    EXPECT_EQ(grid().cols(), 10);

    // Back to M1 with M1's file in place: the column is there again.
    pick(2);
    clickTool("tMateIndex");
    EXPECT_EQ(grid().cols(), 11);
    EXPECT_EQ(grid().colKey(10), dataPath() + QStringLiteral("材料价格文件/M1/p.KXJG"));
    EXPECT_EQ(cell(1, 10), "10.00");
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(LibraryChoiceTest, shouldSwitchQuotaLibrariesThroughTheChooser)
{
    const QString de = quotaLibrary();
    const QString other = secondQuotaLibrary();
    index(quotaFolder(), QStringLiteral("DEIndex.mdb"), {{1, 0, 1, "定额库", ""}, {2, 1, 2, "测试定额库", "de.KXDE"}});
    put(view.get(), id::SetPriceDBFullPath, priceFile());
    load(QStringLiteral("DE"), de);
    QString title;
    dialogs.answerForm([&](QDialog &form) {
        title = form.windowTitle();
        // de3.KXDE was registered when the chooser opened.
        QvTree *tree = treeOf(form);
        EXPECT_EQ(tree->GetNodeCount(), 3);
        EXPECT_EQ(tree->GetSelectedNodeID(), 2);
        qint32 id = 3;
        tree->SelectNode(id);
        QMetaObject::invokeMethod(form.findChild<QWidget *>(QStringLiteral("cmdSure")), "Click");
    });
    clickTool("tMateIndex");
    EXPECT_EQ(title, "选择定额");
    EXPECT_EQ(get(view.get(), id::GetDBFullName).toString(), other);
    EXPECT_EQ(codes(), "C1-1");
    EXPECT_EQ(grid().cols(), 10); // no price folder for M2
    EXPECT_TRUE(QFileInfo::exists(conversionFolder() + QStringLiteral("de3_关联定额.KXWD")));
}

TEST_F(LibraryChoiceTest, shouldAddAPriceFilesColumnOnceAndSayWhenItIsShownAlready)
{
    priceIndex();
    load(QStringLiteral("Mate"), mateLibrary());
    pick(3);
    clickTool("tWithPrice");
    ASSERT_EQ(grid().cols(), 11);
    EXPECT_EQ(cell(0, 10), "市场价");
    pick(2);
    clickTool("tWithPrice");
    ASSERT_EQ(grid().cols(), 12);
    EXPECT_EQ(cell(0, 11), "信息价");
    EXPECT_EQ(cell(1, 11), "10.00");

    pick(2);
    dialogs.answer(Button::Ok);
    clickTool("tWithPrice");
    EXPECT_EQ(grid().cols(), 12);
    EXPECT_EQ(dialogs.messages(), QStringList{"价格已经存在！"});
    EXPECT_EQ(dialogs.shown().last().title, "提示");
    EXPECT_EQ(dialogs.shown().last().icon, qv::ui::Icon::Exclamation);

    // A class of the tree keeps both columns and fills them.
    QString file = get(view.get(), id::GetDBFullName).toString(), cls = QStringLiteral("0101");
    call(view.get(), id::LoadData, {file, cls});
    EXPECT_EQ(grid().cols(), 12);
    EXPECT_EQ(cell(2, 11), "4200.50");
}

TEST_F(LibraryChoiceTest, shouldOfferTheQuotaLibrarysMaterialPricesAndShowQuotaPrices)
{
    priceIndex();
    load(QStringLiteral("DE"), quotaLibrary());
    QString folder;
    pick(2, [&](QDialog &form) {
        short second = 2;
        folder = treeOf(form)->GetNode(second)->text();
    });
    clickTool("tWithPrice");
    EXPECT_EQ(folder, "信息价"); // the index of M1, the library's "WithMateKey"
    ASSERT_EQ(grid().cols(), 11);
    EXPECT_EQ(cell(1, 10), "88.46");
    EXPECT_EQ(cell(2, 10), "");
}

TEST_F(LibraryChoiceTest, shouldSayThatALibraryHasNoPriceFolder)
{
    load(QStringLiteral("Mate"), secondMateLibrary());
    dialogs.answer(Button::Ok);
    clickTool("tWithPrice");
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().at(0).startsWith(QStringLiteral("材料库[M2]还没有价格文件夹")));
    EXPECT_EQ(grid().cols(), 10);
}

TEST_F(LibraryChoiceTest, shouldChooseAClassByKeyboardAndTabBetweenTreeAndGrid)
{
    QWidget window;
    auto *before = new QLineEdit(&window);
    view->setParent(&window);
    view->move(0, 30);
    window.resize(700, 600);
    window.show();
    QApplication::setActiveWindow(&window);
    load(QStringLiteral("Mate"), mateLibrary());
    auto *nodes = view->tree()->findChild<QTreeWidget *>();
    // Detach the view before the window goes, whatever the outcome.
    const auto detach = qScopeGuard([&] { view->setParent(nullptr); });
    // The tool bar's buttons come before the tree in the Tab order.
    before->setFocus();
    for (int i = 0; i < 20 && QApplication::focusWidget() != nodes; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), nodes);
    QTest::keyClick(nodes, Qt::Key_Down);
    EXPECT_EQ(codes(), "C004,C005");
    QTest::keyClick(nodes, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), &grid());
    // Tab and Shift+Tab leave the list instead of moving between its cells.
    QTest::keyClick(&grid(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), nodes);
    QTest::keyClick(nodes, Qt::Key_Up);
    EXPECT_EQ(codes(), "C002,C003,C001");
}

TEST_F(LibraryChoiceTest, shouldDoNothingForABillItemBookEvenWhenAHostShowsTheTools)
{
    load(QStringLiteral("DataBook"), book());
    for (int dispid : {0x60030004, 0x60030005}) // ShowTool_Index, ShowTool_WithPrice
        call(view->toolBar(), dispid);
    clickTool("tMateIndex");
    clickTool("tWithPrice");
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(grid().cols(), 10);
}
