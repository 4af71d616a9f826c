// The demo window as an estimator uses it: by keyboard alone, with the price-file views following
// the picker, the tree's edit menu answered, failures said in a box, and the log following events.
#include "demowindow.h"
#include "eventlog.h"
#include "pricepane.h"
#include "samplebuilder.h"
#include "samplelocation.h"

#include "com/dispatch.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "foundation/pricefiles.h"
#include "ui/scripteddialogs.h"

#include "keyboard.h"
#include "tempfolder.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace qv;
using qv::com::InvokeKind;
using qv::ui::Button;
using qv::ui::ScriptedDialogs;

namespace {

// A sample of its own for each case, which may change its price folder.
class DemoUseTest : public ::testing::Test
{
protected:
    DemoUseTest() : sample(sample::BuildSample(folder.path(), demo::SchemaDir())) {}

    QString logText() const { return window->log()->toPlainText(); }
    QWidget *priceTree() const { return window->pricePane()->tree(); }
    // The texts of the price tree's nodes in index order, "|"-joined.
    QString treeTexts() const
    {
        QStringList texts;
        const int count = com::invoke(priceTree(), "GetNodeCount", InvokeKind::Method).toInt();
        for (short i = 1; i <= count; ++i)
            texts << com::invoke(priceTree(), "GetNode", InvokeKind::Method, {i}).value<QObject *>()->property("Text").toString();
        return texts.join(QLatin1Char('|'));
    }
    void selectPriceRow(qint32 id) const
    {
        QVariantList args{id};
        com::invoke(priceTree(), "SelectNode", InvokeKind::Method, args);
    }
    void open()
    {
        window = std::make_unique<demo::DemoWindow>(sample);
        window->resize(1560, 960);
        window->show();
    }
    // The row ID of an index entry by its name.
    qint32 indexID(const QString &name) const
    {
        const dao::Recordset rs = OpenDB(sample.priceFolder + kPriceIndexName)
                                      .openRecordset(QStringLiteral("SELECT ID FROM \"Index\" WHERE Name=?"), {name});
        return rs.eof() ? 0 : rs.value(0).toInt();
    }
    // The picker's answer: select row id and press a button by its name.
    static std::function<void(QDialog &)> inPicker(const std::function<void(QDialog &)> &act)
    {
        return [act](QDialog &form) {
            act(form);
            if (form.isVisible())
                form.reject();
        };
    }
    static void click(QDialog &form, const char *button)
    {
        QMetaObject::invokeMethod(form.findChild<QWidget *>(QLatin1String(button)), "Click");
    }

    test::TempFolder folder;
    sample::SampleFolders sample;
    ScriptedDialogs script;
    std::unique_ptr<demo::DemoWindow> window;
};

// Presses Tab until a control of the names has the focus; "" when none did within the limit.
QString tabTo(const test::Keyboard &keys, const QStringList &names, const QString &wanted)
{
    for (int i = 0; i < 2000 && keys.focusAmong(names) != wanted; ++i)
        keys.press(Qt::Key_Tab);
    return keys.focusAmong(names);
}

} // namespace

TEST_F(DemoUseTest, shouldBeUsableByTheKeyboardAlone)
{
    open();
    const QStringList names{QStringLiteral("hedWork"),     QStringLiteral("tabWork"), QStringLiteral("treePrice"),
                            QStringLiteral("txtFindName"), QStringLiteral("cmdFind"), QStringLiteral("cmdClear"),
                            QStringLiteral("cmdPickPrice"), QStringLiteral("tabPane"), QStringLiteral("barLocate")};
    test::Keyboard keys(*window);
    // The work caption's close button comes first; Tab then reaches every control in order,
    // passing over the read-only work sheet and through the grids' cells
    EXPECT_EQ(keys.focusAmong(names), QStringLiteral("hedWork"));
    QStringList order;
    QStringList path; // every widget Tab stopped at, to tell where it was held
    for (int i = 0; i < 2000 && !order.contains(QStringLiteral("barLocate")); ++i) {
        keys.press(Qt::Key_Tab);
        const QString at = keys.focusAmong(names);
        if (!at.isEmpty() && !order.contains(at))
            order << at;
        path << QString::fromLatin1(QApplication::focusWidget()->metaObject()->className());
    }
    path.removeDuplicates();
    EXPECT_EQ(order.join(QLatin1Char('|')),
              QStringLiteral("tabWork|treePrice|txtFindName|cmdFind|cmdClear|cmdPickPrice|tabPane|barLocate"))
        << path.join(QLatin1Char(' ')).toStdString();

    // The arrows on the work tabs change the work, on the pane tabs the pane shown
    ASSERT_EQ(tabTo(keys, names, QStringLiteral("tabWork")), QStringLiteral("tabWork"));
    keys.press(Qt::Key_Right);
    EXPECT_EQ(window->currentWork(), 2);
    keys.press(Qt::Key_Left);
    EXPECT_EQ(window->currentWork(), 1);
    ASSERT_EQ(tabTo(keys, names, QStringLiteral("tabPane")), QStringLiteral("tabPane"));
    keys.press(Qt::Key_Right);
    EXPECT_EQ(window->currentPane()->objectName(), QStringLiteral("calcModePane"));

    // The arrows in the price tree select, Enter in the search text searches the tree
    ASSERT_EQ(tabTo(keys, names, QStringLiteral("txtFindName")), QStringLiteral("txtFindName"));
    keys.press(Qt::Key_Return);
    EXPECT_EQ(com::invoke(priceTree(), "GetSelectedNodeID", InvokeKind::Method).toInt(),
              indexID(QStringLiteral("2024年第二季度信息价")));

    // Space on the picker's button opens it, and Esc in it cancels
    ASSERT_EQ(tabTo(keys, names, QStringLiteral("cmdPickPrice")), QStringLiteral("cmdPickPrice"));
    script.answerForm(inPicker([](QDialog &form) { test::Keyboard(form).press(Qt::Key_Escape); }));
    keys.press(Qt::Key_Space);
    EXPECT_TRUE(logText().contains(QStringLiteral("价格文件选择已取消"))) << logText().toStdString();

    // Enter on the locator bar's search opens the catalogue's find dialog
    test::Keyboard again(*window);
    ASSERT_EQ(tabTo(again, names, QStringLiteral("barLocate")), QStringLiteral("barLocate"));
    for (int i = 0; i < 5 && QApplication::focusWidget()->objectName() != QStringLiteral("tFind"); ++i)
        again.press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("tFind"));
    script.answerForm([](QDialog &form) { form.reject(); });
    again.press(Qt::Key_Return);
    EXPECT_EQ(script.shown().last().text, QStringLiteral("qv::view::frmPub_Find"));

    // Enter on the work caption's close button closes the window
    ASSERT_EQ(tabTo(again, names, QStringLiteral("hedWork")), QStringLiteral("hedWork"));
    again.press(Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(DemoUseTest, shouldFollowThePickersImportAndDeleteInTheTreeAndTheChosenFile)
{
    open();
    const QString before = treeTexts();
    // Given a price file chosen in the picker
    script.answerForm(inPicker([&](QDialog &form) {
        QVariantList row{indexID(QStringLiteral("2024年第二季度信息价"))};
        com::invoke(form.findChild<QWidget *>(QStringLiteral("QvTree")), "SelectNode", InvokeKind::Method, row);
        click(form, "cmdSure");
    }));
    window->pickPriceFile();
    EXPECT_EQ(window->pricePane()->pickedFile()->text(), QStringLiteral("2024年第二季度信息价"));

    // When a price file from elsewhere is imported in the picker
    const QString source = folder.file(QStringLiteral("外来价格.KXJG"));
    ASSERT_TRUE(QFile::copy(sample.priceFolder + sample.basePriceFile, source));
    OpenDB(source).execute(QStringLiteral("UPDATE KeyInfo SET WithCode=? WHERE Code='Name'"), {QStringLiteral("外来价格")});
    script.answerForm(inPicker([&](QDialog &form) { click(form, "cmdOther"); })).answerPath(source);
    window->pickPriceFile();
    // Then the tree lists it at once and the choice is the imported file
    EXPECT_TRUE(treeTexts().contains(QStringLiteral("外来价格"))) << treeTexts().toStdString();
    EXPECT_EQ(window->pricePane()->pickedFile()->text(), QStringLiteral("外来价格"));

    // When the chosen file is deleted in the picker
    script.answerForm(inPicker([&](QDialog &form) {
        QVariantList row{indexID(QStringLiteral("外来价格"))};
        com::invoke(form.findChild<QWidget *>(QStringLiteral("QvTree")), "SelectNode", InvokeKind::Method, row);
        click(form, "cmdDel");
        click(form, "cmdCancel");
    })).answer(Button::Yes);
    window->pickPriceFile();
    // Then the tree no longer lists it and no file is shown as chosen
    EXPECT_EQ(treeTexts(), before);
    EXPECT_EQ(window->pricePane()->pickedFile()->text(), QStringLiteral("未选择"));
}

TEST_F(DemoUseTest, shouldSayWhyThePickerCannotOpenOverADamagedIndexAndLeaveItAsItWas)
{
    // Given a price index that is no database
    const QString index = sample.priceFolder + kPriceIndexName;
    ASSERT_TRUE(QFile::remove(index));
    QFile damaged(index);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("damaged");
    damaged.close();
    script.answer(Button::Ok);
    open();
    ASSERT_EQ(script.messages().size(), 1) << "the tree says it cannot load the index";
    EXPECT_TRUE(script.messages().at(0).startsWith(QStringLiteral("装载价格文件目录失败。")));
    // When the picker's button is clicked
    script.answer(Button::Ok);
    QMetaObject::invokeMethod(window->findChild<QWidget *>(QStringLiteral("cmdPickPrice")), "Click");
    // Then a box says the picker could not open and names the index, and the file is as it was
    const QString said = script.messages().at(1);
    EXPECT_TRUE(said.startsWith(QStringLiteral("打开价格文件目录失败。\n文件“%1”不是数据库文件。").arg(index))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("详细信息："))) << said.toStdString();
    QFile after(index);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), QByteArray("damaged"));
    EXPECT_EQ(window->pricePane()->pickedFile()->text(), QStringLiteral("未选择"));
}

TEST_F(DemoUseTest, shouldAnswerTheTreesEditMenuOnTheSelectedNode)
{
    open();
    // Given the price tree with icons, and the node "2024年" selected
    auto *nodes = priceTree()->findChild<QTreeWidget *>();
    ASSERT_NE(nodes, nullptr);
    EXPECT_FALSE(nodes->topLevelItem(0)->child(0)->icon(0).isNull()) << "a price file's node shows its picture";
    selectPriceRow(indexID(QStringLiteral("2024年")));
    const QPoint at = nodes->visualItemRect(nodes->topLevelItem(1)).center();
    // When "添加子节点" is chosen from the menu of the right button (pressed over another node)
    script.answerPopup(QStringLiteral("mnuEdit_AddChildNode"));
    QTest::mousePress(nodes->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(nodes->viewport(), Qt::RightButton, {}, at);
    // Then the host added a child to the selected node, stored in the index
    EXPECT_EQ(script.shown().last().kind, ui::ShownDialog::Kind::Popup);
    EXPECT_NE(indexID(QStringLiteral("新节点")), 0);
    const dao::Recordset added = OpenDB(sample.priceFolder + kPriceIndexName)
                                     .openRecordset(QStringLiteral("SELECT ParentID FROM \"Index\" WHERE Name='新节点'"));
    EXPECT_EQ(added.value(0).toInt(), indexID(QStringLiteral("2024年")));

    // When "删除节点" is chosen for the new node, the host asks first; No keeps it, Yes deletes it
    script.answerPopup(QStringLiteral("mnuEdit_DelNode")).answer(Button::No);
    QTest::mousePress(nodes->viewport(), Qt::RightButton, {}, at);
    EXPECT_NE(indexID(QStringLiteral("新节点")), 0);
    EXPECT_TRUE(script.messages().last().startsWith(QStringLiteral("确信要从目录中删除节点[新节点]")));
    script.answerPopup(QStringLiteral("mnuEdit_DelNode")).answer(Button::Yes);
    QTest::mousePress(nodes->viewport(), Qt::RightButton, {}, at);
    EXPECT_EQ(indexID(QStringLiteral("新节点")), 0);
    EXPECT_FALSE(treeTexts().contains(QStringLiteral("新节点")));
}

TEST(EventLogTest, shouldFollowNewLinesUnlessScrolledBackAndKeepItsPlaceOnResize)
{
    // Given a log with more lines than it shows
    demo::EventLog log;
    log.resize(400, 120);
    log.show();
    for (int i = 0; i < 100; ++i)
        log.note(QStringLiteral("第 %1 行").arg(i));
    QScrollBar *bar = log.verticalScrollBar();
    // Then it shows the last line, and goes on doing so after a resize and a new line
    EXPECT_EQ(bar->value(), bar->maximum());
    log.resize(400, 200);
    log.note(QStringLiteral("新的一行"));
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(log.following());
    // When the user scrolls back, new lines and a resize leave the lines being read in view
    bar->setValue(10);
    log.note(QStringLiteral("又一行"));
    log.resize(400, 160);
    EXPECT_EQ(bar->value(), 10);
    EXPECT_FALSE(log.following());
    // And scrolled to the end again, it follows again
    bar->setValue(bar->maximum());
    log.note(QStringLiteral("最后一行"));
    EXPECT_EQ(bar->value(), bar->maximum());
}
