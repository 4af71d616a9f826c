#include "filesizelimit.h"
#include "keyboard.h"
#include "shimvfs.h"
#include "qtprinters.h"
#include "tempfolder.h"
#include "updatefixture.h"
#include "testdb.h"

#include "com/dispatch.h"
#include "dao/engine.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "dao/transaction.h"
#include "foundation/frmselectprice.h"
#include "foundation/keyinfo.h"
#include "foundation/paths.h"
#include "foundation/pricefiles.h"
#include "foundation/updateurl.h"
#include "qvtree.h"
#include "ui/descriptionpanel.h"
#include "ui/scripteddialogs.h"
#include "ui/treenode.h"
#include "ui/treeview.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using qv::frmSelectPrice;
using qv::tree::QvTree;
using qv::ui::Button;
using qv::ui::ScriptedDialogs;
using qv::ui::ShownDialog;

namespace {

const QString kNotice = QStringLiteral("友情提示");

qv::test::TableRows keyInfo(const QList<QVariantList> &rows)
{
    return {QStringLiteral("KeyInfo"), {QStringLiteral("Code"), QStringLiteral("WithCode")}, rows};
}

// An application folder with its templates, and the price folder of library "CJ1" whose index
// lists a group "地区价格" (ID 1) with three files: "一月" a.KXJG (2, owner Alice), "二月"
// b.KXJG (3, owner Bob) and "三月" c.KXJG (4), which is not downloaded.
class PickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousReporter = ScriptedDialogs::setFailureReporter(
            [](const QString &why) { ADD_FAILURE() << why.toStdString(); });
        qv::CreatePriceTemplates(app(), QStringLiteral(QV_SCHEMA_DIR));
        qv::CreatePath(folder());
        qv::test::createDatabase(
            folder() + qv::kPriceIndexName, {QStringLiteral("keyinfo"), QStringLiteral("index")},
            {{QStringLiteral("Index"),
              {QStringLiteral("ID"), QStringLiteral("ParentID"), QStringLiteral("OCode"), QStringLiteral("Name"),
               QStringLiteral("WithFileName")},
              {{1, 0, 1, "地区价格", ""}, {2, 1, 2, "一月", "a.KXJG"}, {3, 1, 3, "二月", "b.KXJG"},
               {4, 1, 4, "三月", "c.KXJG"}}}});
        priceFile(folder() + QStringLiteral("a.KXJG"), QStringLiteral("一月"), QStringLiteral("Alice"));
        priceFile(folder() + QStringLiteral("b.KXJG"), QStringLiteral("二月"), QStringLiteral("Bob"));
        picker.SetAppPath(app());
        picker.SetPriceDir(folder());
        picker.SetDBName(qv::kPriceIndexName);
        picker.SetExtension(QStringLiteral(".KXJG"));
    }
    void TearDown() override { ScriptedDialogs::setFailureReporter(m_previousReporter); }

    QString app() const { return m_app.path(); }
    QString data() const { return app() + QStringLiteral("造价资料/"); }
    QString folder() const { return data() + QStringLiteral("材料价格文件/CJ1/"); }

    QString priceFile(const QString &fullName, const QString &name, const QString &owner) const
    {
        return qv::test::createDatabase(fullName, {QStringLiteral("keyinfo"), QStringLiteral("pricefile")},
                                        {keyInfo({{"Name", name},
                                                  {"UserName", owner},
                                                  {"Man", "张工"},
                                                  {"Date", "2024-01-05"},
                                                  {"Direction", name + "的信息价"}})});
    }

    QvTree *tree() const { return qobject_cast<QvTree *>(picker.tree()); }
    int nodeCount() const { return tree()->GetNodeCount(); }
    QString selectedText() const
    {
        short index = short(tree()->GetSelectedNodeIndex());
        return index > 0 ? tree()->GetNode(index)->text() : QString();
    }
    // A click on the node of record id, as the user makes it.
    void clickNode(qint32 id)
    {
        tree()->SelectNode(id);
        short nodeID = tree()->GetSelectedNodeID();
        QString text = selectedText();
        emit tree()->NodeClick(nodeID, text);
    }
    void clickButton(const char *name)
    {
        QWidget *button = picker.findChild<QWidget *>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        QMetaObject::invokeMethod(button, "Click");
    }
    QWidget *button(const char *name) const { return picker.findChild<QWidget *>(QLatin1String(name)); }
    QString infoLine() const { return picker.findChild<QLabel *>(QStringLiteral("lbl1"))->text(); }
    QString description() const
    {
        return picker.findChild<qv::ui::DescriptionPanel *>(QStringLiteral("QvWebText"))->text();
    }

    // Shows the picker; while it is shown, act runs, then the picker is closed if still open.
    void show(const std::function<void()> &act)
    {
        script.answerForm([&](QDialog &form) {
            act();
            if (form.isVisible())
                form.reject();
        });
        picker.ShowModal();
    }

    // "Name:WithFileName:ParentID:OCode" of the index rows in OCode order.
    QString indexRows() const
    {
        const qv::dao::Database index = qv::OpenDB(folder() + qv::kPriceIndexName);
        qv::dao::Recordset rs = index.openRecordset(
            QStringLiteral("SELECT Name, WithFileName, ParentID, OCode FROM \"Index\" ORDER BY OCode, ID"));
        QStringList rows;
        for (; !rs.eof(); rs.moveNext()) {
            rows << QStringLiteral("%1:%2:%3:%4").arg(qv::dao::text(rs.value(0)), qv::dao::text(rs.value(1)),
                                                      qv::dao::text(rs.value(2)), qv::dao::text(rs.value(3)));
        }
        return rows.join(QLatin1Char('|'));
    }

    qv::test::TempFolder m_app;
    ScriptedDialogs script;
    frmSelectPrice picker;
    ScriptedDialogs::FailureReporter m_previousReporter;
};

const QString kAllRows =
    QStringLiteral("地区价格::0:1|一月:a.KXJG:1:2|二月:b.KXJG:1:3|三月:c.KXJG:1:4");

TEST_F(PickerTest, shouldReturnChosenFileAndClearUnloadStateWhenConfirmed)
{
    // Given the picker open on the index
    show([&] {
        EXPECT_EQ(picker.GetUnloadState(), 1);
        // When the user selects "一月" and confirms
        clickNode(2);
        clickButton("cmdSure");
    });
    // Then the file is chosen and the unload state is 0
    EXPECT_EQ(picker.GetUnloadState(), 0);
    EXPECT_EQ(picker.GetOpenFileFullName(), folder() + QStringLiteral("a.KXJG"));
    EXPECT_EQ(script.shown().first().title, QStringLiteral("文件目录"));
}

TEST_F(PickerTest, shouldSayWhatFailedWhenTheClickedFileIsDamaged)
{
    // Given a listed price file that is not a database
    m_app.write(QStringLiteral("造价资料/材料价格文件/CJ1/c.KXJG"), QByteArray("not a database"));
    show([&] {
        // When the user clicks its row
        script.answer(Button::Ok);
        clickNode(4);
    });
    // Then a box says that the command failed and names the file
    const auto &boxes = script.shown();
    ASSERT_EQ(boxes.size(), 2);
    // (a Chinese sentence naming the file, the system's detail after it)
    EXPECT_TRUE(boxes.last().text.startsWith(
        QStringLiteral("显示价格文件信息失败。\n文件“%1c.KXJG”不是数据库文件。\n详细信息：").arg(folder())))
        << boxes.last().text.toStdString();
}

TEST_F(PickerTest, shouldChooseOnDoubleClickLikeConfirm)
{
    show([&] {
        qint32 row = 3;
        tree()->SelectNode(row);
        short id = tree()->GetSelectedNodeID();
        QString text = selectedText();
        emit tree()->NodeDoubleClick(id, text);
    });
    EXPECT_EQ(picker.GetUnloadState(), 0);
    EXPECT_EQ(picker.GetOpenFileFullName(), folder() + QStringLiteral("b.KXJG"));
}

TEST_F(PickerTest, shouldRefuseRowWithoutPresentFileAndKeepEarlierChoiceOnCancel)
{
    // Given an earlier choice
    picker.setGetOpenFileFullName(QStringLiteral("earlier.KXJG"));
    show([&] {
        script.answer(Button::Ok);
        // When the group row is confirmed, then cancel pressed
        clickNode(1);
        clickButton("cmdSure");
        EXPECT_TRUE(picker.isVisible());
        clickButton("cmdCancel");
    });
    // Then the notice was shown, the dialog closed without a choice and the old path stays
    ASSERT_EQ(script.messages(), QStringList{QStringLiteral("选择的列项无效!请重新选择!")});
    EXPECT_EQ(script.shown().last().title, kNotice);
    EXPECT_EQ(picker.GetUnloadState(), 1);
    EXPECT_EQ(picker.GetOpenFileFullName(), QStringLiteral("earlier.KXJG"));
}

TEST_F(PickerTest, shouldPreselectDefaultNameShowItsInformationAndExpandFirstNodes)
{
    picker.SetDefaultName(QStringLiteral("二月"));
    show([&] {
        EXPECT_EQ(selectedText(), QStringLiteral("二月"));
        EXPECT_EQ(infoLine(), QStringLiteral("制作人：张工  创建日期：2024-01-05"));
        EXPECT_EQ(description(), QStringLiteral("二月的信息价"));
        short first = 1;
        EXPECT_TRUE(tree()->GetNode(first)->expanded());
        // A click on the group row clears the information
        clickNode(1);
        EXPECT_EQ(infoLine(), QString());
        EXPECT_EQ(description(), QString());
    });
    // The next showing without a default selects the first node, not the old default
    picker.SetDefaultName(QString());
    show([&] { EXPECT_EQ(selectedText(), QStringLiteral("地区价格")); });
}

TEST_F(PickerTest, shouldDescribeTheFileTheArrowKeysSelect)
{
    picker.SetDefaultName(QStringLiteral("一月"));
    show([&] {
        EXPECT_EQ(description(), QStringLiteral("一月的信息价"));
        // When the user moves down to the next file with the arrow key
        QWidget *nodes = tree()->treeView()->widget();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(nodes, &down);
        // Then the picker describes that file, as after a click on it
        EXPECT_EQ(selectedText(), QStringLiteral("二月"));
        EXPECT_EQ(infoLine(), QStringLiteral("制作人：张工  创建日期：2024-01-05"));
        EXPECT_EQ(description(), QStringLiteral("二月的信息价"));
    });
}

TEST_F(PickerTest, shouldBeUsableByTheKeyboardAlone)
{
    const QStringList parts{QStringLiteral("QvTree"),  QStringLiteral("QvWebText"), QStringLiteral("cmdUpdate"),
                            QStringLiteral("cmdOther"), QStringLiteral("cmdDel"),    QStringLiteral("cmdSure"),
                            QStringLiteral("cmdCancel")};
    picker.SetDefaultName(QStringLiteral("一月"));
    // Tab goes round the controls in the order they are seen, Shift+Tab back; Esc cancels
    show([&] {
        const qv::test::Keyboard keys(picker);
        EXPECT_EQ(keys.focusAmong(parts), QStringLiteral("QvTree"));
        EXPECT_EQ(keys.tabStops(parts, 7),
                  QStringLiteral("QvWebText|cmdUpdate|cmdOther|cmdDel|cmdSure|cmdCancel|QvTree"));
        EXPECT_EQ(keys.tabStops(parts, 2, true), QStringLiteral("cmdCancel|cmdSure"));
        keys.press(Qt::Key_Escape);
        EXPECT_FALSE(picker.isVisible());
    });
    EXPECT_EQ(picker.GetUnloadState(), 1);

    // The arrows select and describe the next file; Enter in the tree chooses it
    show([&] {
        const qv::test::Keyboard keys(picker);
        keys.press(Qt::Key_Down);
        EXPECT_EQ(selectedText(), QStringLiteral("二月"));
        EXPECT_EQ(description(), QStringLiteral("二月的信息价"));
        keys.press(Qt::Key_Return);
    });
    EXPECT_EQ(picker.GetUnloadState(), 0);
    EXPECT_EQ(picker.GetOpenFileFullName(), folder() + QStringLiteral("b.KXJG"));

    // Space and Enter on a focused button click it: delete asks (No keeps the file), Cancel closes
    picker.SetDefaultName(QStringLiteral("二月"));
    picker.SetUserName(QStringLiteral("Bob"));
    show([&] {
        const qv::test::Keyboard keys(picker);
        keys.pressTimes(Qt::Key_Tab, 4);
        ASSERT_EQ(keys.focusAmong(parts), QStringLiteral("cmdDel"));
        script.answer(Button::No);
        keys.press(Qt::Key_Space);
        EXPECT_EQ(script.messages(), QStringList{QStringLiteral("确信要删除价格文件[二月]!")});
        keys.pressTimes(Qt::Key_Tab, 2);
        ASSERT_EQ(keys.focusAmong(parts), QStringLiteral("cmdCancel"));
        keys.press(Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_FALSE(picker.isVisible());
    });
    EXPECT_EQ(picker.GetUnloadState(), 1);
    EXPECT_EQ(indexRows(), kAllRows);
}

TEST_F(PickerTest, shouldCopyIndexTemplateIntoFolderWithoutIndex)
{
    // Given a price folder without an index
    const QString empty = data() + QStringLiteral("材料价格文件/CJ2/");
    qv::CreatePath(empty);
    picker.SetPriceDir(empty);
    show([&] { EXPECT_EQ(nodeCount(), 0); });
    EXPECT_TRUE(QFileInfo::exists(empty + qv::kPriceIndexName));
}

TEST_F(PickerTest, shouldHideOnlyButtonsWhoseHideMemberIsOne)
{
    picker.SetHideCmd_Del(1);
    picker.SetHideCmd_Other(-1);
    picker.SetHideCmd_Update(0);
    show([&] {
        EXPECT_FALSE(button("cmdDel")->isVisible());
        EXPECT_TRUE(button("cmdOther")->isVisible());
        EXPECT_TRUE(button("cmdUpdate")->isVisible());
        EXPECT_EQ(qv::com::invoke(button("cmdOther"), "Caption", qv::com::InvokeKind::PropertyGet).toString(),
                  QStringLiteral("导入..."));
    });
    // The instance is reused: the next showing follows the members as they stand then
    picker.SetHideCmd_Del(0);
    show([&] { EXPECT_TRUE(button("cmdDel")->isVisible()); });
}

TEST_F(PickerTest, shouldRefuseDeleteOfAnotherUsersFile)
{
    picker.SetUserName(QStringLiteral("alice"));
    show([&] {
        script.answer(Button::Ok);
        clickNode(3);
        clickButton("cmdDel");
    });
    EXPECT_EQ(script.messages(), QStringList{QStringLiteral("您没有权限删除当前价格！")});
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("b.KXJG")));
    EXPECT_EQ(indexRows(), kAllRows);
}

TEST_F(PickerTest, shouldNotDeleteGroupRow)
{
    show([&] {
        script.answer(Button::Ok);
        clickNode(1);
        clickButton("cmdDel");
    });
    EXPECT_EQ(script.messages(), QStringList{QStringLiteral("选择的列项无效!请重新选择!")});
    EXPECT_EQ(indexRows(), kAllRows);
}

TEST_F(PickerTest, shouldDeleteOwnFileAndNodeOnlyAfterConfirmation)
{
    // Given the owner, whose name differs in letter case
    picker.SetUserName(QStringLiteral("alice"));
    show([&] {
        script.answer(Button::No).answer(Button::Yes);
        clickNode(2);
        // When the first question is answered No, nothing changes
        clickButton("cmdDel");
        EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("a.KXJG")));
        EXPECT_EQ(nodeCount(), 4);
        // When the second is answered Yes, file, row and node go
        clickButton("cmdDel");
        EXPECT_EQ(nodeCount(), 3);
    });
    ASSERT_EQ(script.shown().size(), 3);
    EXPECT_EQ(script.shown()[1].text, QStringLiteral("确信要删除价格文件[一月]!"));
    EXPECT_EQ(script.shown()[1].title, QStringLiteral("提示"));
    EXPECT_EQ(script.shown()[1].defaultButton, Button::No);
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("a.KXJG")));
    EXPECT_EQ(indexRows(), QStringLiteral("地区价格::0:1|二月:b.KXJG:1:3|三月:c.KXJG:1:4"));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the wait cursor is put back";
}

TEST_F(PickerTest, shouldDeleteRowOfMissingFileOnlyAfterTheSameConfirmation)
{
    // The click on the missing file asks to fetch it (No), the delete asks its question
    show([&] {
        script.answer(Button::No).answer(Button::No).answer(Button::Yes);
        clickNode(4);
        clickButton("cmdDel");
        EXPECT_EQ(nodeCount(), 4);
        clickButton("cmdDel");
        EXPECT_EQ(nodeCount(), 3);
    });
    EXPECT_EQ(script.messages(),
              (QStringList{QStringLiteral("当前价格文件不存在，是否立即远程下载！"),
                           QStringLiteral("确信要删除价格文件[三月]!"), QStringLiteral("确信要删除价格文件[三月]!")}));
    EXPECT_EQ(indexRows(), QStringLiteral("地区价格::0:1|一月:a.KXJG:1:2|二月:b.KXJG:1:3"));
}

TEST_F(PickerTest, shouldSayWhatFailedWhenDeleteFailsForAnotherReasonThanAnEdit)
{
    // Given a listed file that is no database
    QFile damaged(folder() + QStringLiteral("b.KXJG"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a database");
    damaged.close();
    show([&] {
        // (its click already says that its information cannot be read)
        script.answer(Button::Ok);
        clickNode(3);
        script.answer(Button::Ok);
        clickButton("cmdDel");
    });
    ASSERT_EQ(script.messages().size(), 2);
    EXPECT_TRUE(script.messages().last().startsWith(
        QStringLiteral("删除价格文件失败。\n文件“%1b.KXJG”不是数据库文件。\n详细信息：").arg(folder())))
        << script.messages().last().toStdString();
    EXPECT_EQ(indexRows(), kAllRows);
}

TEST_F(PickerTest, shouldRefuseDeleteOfFileBeingEdited)
{
    // Given another handle writing to the owner's file, and an engine that waits long for locks
    picker.SetUserName(QStringLiteral("Alice"));
    const int timeout = qv::m_DBEngine().busyTimeout();
    qv::m_DBEngine().setBusyTimeout(60000);
    const qv::dao::Database editing = qv::OpenDB(folder() + QStringLiteral("a.KXJG"));
    qv::dao::Transaction edit(editing);
    QElapsedTimer clock;
    clock.start();
    show([&] {
        script.answer(Button::Yes).answer(Button::Ok);
        clickNode(2);
        clickButton("cmdDel");
    });
    qv::m_DBEngine().setBusyTimeout(timeout);
    // Then the user is told at once, without the window waiting out the lock (a bound, not a
    // speed target), and nothing is deleted
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_EQ(script.messages().last(), QStringLiteral("价格文件正在编辑，无法删除！"));
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("a.KXJG")));
    EXPECT_EQ(indexRows(), kAllRows);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the wait cursor is put back";
}

TEST_F(PickerTest, shouldRefuseDeleteWhileAnotherProgramHoldsTheIndexWithoutWaitingOrDeletingTheFile)
{
    // Given another handle writing to the index, and an engine that waits long for locks
    picker.SetUserName(QStringLiteral("Alice"));
    const int timeout = qv::m_DBEngine().busyTimeout();
    qv::m_DBEngine().setBusyTimeout(60000);
    QElapsedTimer clock;
    show([&] {
        script.answer(Button::Yes).answer(Button::Ok);
        clickNode(2);
        const qv::dao::Database editing = qv::OpenDB(folder() + qv::kPriceIndexName);
        qv::dao::Transaction edit(editing);
        clock.start();
        clickButton("cmdDel");
    });
    qv::m_DBEngine().setBusyTimeout(timeout);
    // Then the user is told at once (a bound, not a speed target), and neither the file nor its
    // row is deleted: removing the file first would leave a row listing a file that is gone
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_EQ(script.messages().last(), QStringLiteral("价格文件目录正被其他程序使用，请稍后再删除！"));
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("a.KXJG")));
    EXPECT_EQ(indexRows(), kAllRows);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(PickerTest, shouldImportPriceFileAndRegisterItNextToSelectedRow)
{
    // Given a price file outside the folder
    const QString source = priceFile(m_app.file(QStringLiteral("d.KXJG")), QStringLiteral("四月"), QString());
    show([&] {
        script.answerPath(source);
        clickNode(2);
        clickButton("cmdOther");
    });
    EXPECT_EQ(script.shown()[1].title, QStringLiteral("导入..."));
    EXPECT_EQ(script.shown()[1].filter, qv::GetFileFilter(QStringLiteral(".KXJG")));
    EXPECT_EQ(picker.GetUnloadState(), 0);
    EXPECT_EQ(picker.GetOpenFileFullName(), folder() + QStringLiteral("d.KXJG"));
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("d.KXJG")));
    // The tree's insertion and the registration each move the later rows up: gaps, same order
    EXPECT_EQ(indexRows(), QStringLiteral("地区价格::0:1|一月:a.KXJG:1:2|四月:d.KXJG:1:3|二月:b.KXJG:1:5|"
                                          "三月:c.KXJG:1:6"));
    EXPECT_EQ(nodeCount(), 5);
    EXPECT_EQ(selectedText(), QStringLiteral("四月"));
}

TEST_F(PickerTest, shouldAskBeforeImportingAPriceFileOfAnotherMaterialLibraryAndCopyNothingOnNo)
{
    // Given a price file whose key names library "CJ2", to be imported into the folder of "CJ1"
    const QString source = qv::test::createDatabase(m_app.file(QStringLiteral("d.KXJG")),
                                                    {QStringLiteral("keyinfo"), QStringLiteral("pricefile")},
                                                    {keyInfo({{"Key", "CJ2"}, {"Name", "外库四月"}})});

    // When the user imports it and answers the question with No
    show([&] {
        script.answerPath(source).answer(Button::No);
        clickNode(2);
        clickButton("cmdOther");
        EXPECT_TRUE(picker.isVisible());
    });

    // Then the question named both libraries and why, with No as the default, and nothing was
    // copied or registered
    const ShownDialog &question = script.shown()[2];
    EXPECT_TRUE(question.text.contains(QStringLiteral("[CJ2]")) && question.text.contains(QStringLiteral("[CJ1]")))
        << question.text.toStdString();
    EXPECT_TRUE(question.text.contains(QStringLiteral("材料编号"))) << question.text.toStdString();
    EXPECT_EQ(question.defaultButton, Button::No);
    EXPECT_EQ(picker.GetUnloadState(), 1);
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("d.KXJG")));
    EXPECT_EQ(indexRows(), kAllRows);

    // When it is imported again and the user answers Yes: it is imported as any other file
    show([&] {
        script.answerPath(source).answer(Button::Yes);
        clickNode(2);
        clickButton("cmdOther");
    });
    EXPECT_EQ(picker.GetUnloadState(), 0);
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("d.KXJG")));
    EXPECT_TRUE(indexRows().contains(QStringLiteral("外库四月:d.KXJG")));

    // A file of the folder's own library, whatever the letter case of its key, is not asked about
    const QString own = qv::test::createDatabase(m_app.file(QStringLiteral("e.KXJG")),
                                                 {QStringLiteral("keyinfo"), QStringLiteral("pricefile")},
                                                 {keyInfo({{"Key", "cj1"}, {"Name", "五月"}})});
    const qsizetype asked = script.messages().size();
    show([&] {
        script.answerPath(own);
        clickNode(2);
        clickButton("cmdOther");
    });
    EXPECT_EQ(script.messages().size(), asked);
    EXPECT_EQ(picker.GetUnloadState(), 0);
}

TEST_F(PickerTest, shouldReturnImportedFileWithoutRowWhenIndexHasNoSelection)
{
    // Given an empty index, so no node is selected
    const QString empty = data() + QStringLiteral("材料价格文件/CJ2/");
    qv::CreatePath(empty);
    picker.SetPriceDir(empty);
    const QString source = priceFile(m_app.file(QStringLiteral("d.KXJG")), QStringLiteral("四月"), QString());
    show([&] {
        script.answerPath(source);
        clickButton("cmdOther");
    });
    EXPECT_EQ(picker.GetUnloadState(), 0);
    EXPECT_EQ(picker.GetOpenFileFullName(), empty + QStringLiteral("d.KXJG"));
    const qv::dao::Database index = qv::OpenDB(empty + qv::kPriceIndexName);
    EXPECT_TRUE(index.openRecordset(QStringLiteral("SELECT * FROM \"Index\"")).eof());
}

TEST_F(PickerTest, shouldSayWhyAnImportFailsAndLeaveNothingInTheFolder)
{
    // Given files that are no price files, and a price file whose copy or registration fails
    const QString text = m_app.write(QStringLiteral("new/文本.KXJG"), "not a database");
    const QString noPrices = qv::test::createDatabase(m_app.file(QStringLiteral("new/无价格.KXJG")),
                                                      {QStringLiteral("keyinfo")}, {keyInfo({{"Name", "无价格"}})});
    const QString good = priceFile(m_app.file(QStringLiteral("new/四月.KXJG")), QStringLiteral("四月"), QString());
    enum class Fault { None, DiskLimit, ReadOnlyDisk, IndexHeld };
    const struct
    {
        QString source;
        Fault fault;
        QString says;
    } cases[] = {
        {text, Fault::None,
         QStringLiteral("导入价格文件失败。\n文件“%1”不是价格文件，没有导入。\n详细信息：").arg(text)},
        {noPrices, Fault::None,
         QStringLiteral("导入价格文件失败。\n文件“%1”不是价格文件，没有导入。\n详细信息：没有数据表 Price").arg(noPrices)},
        // The copy cannot be written (as in a folder the user may not write; root may write any)
        {good, Fault::DiskLimit,
         QStringLiteral("导入价格文件失败。\n读写数据库文件“%1”时出错。\n详细信息：").arg(folder() + QStringLiteral("四月.KXJG"))},
        // Every database opens read-only, the copy's too (a write-protected disk)
        {good, Fault::ReadOnlyDisk,
         QStringLiteral("导入价格文件失败。\n数据库文件“%1”不可写").arg(folder() + QStringLiteral("四月.KXJG"))},
        // Another program holds the index the row would go into: said before anything is copied
        {good, Fault::IndexHeld, QStringLiteral("价格文件目录正被其他程序使用，请稍后再导入！")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        show([&] {
            script.answerPath(c.source).answer(Button::Ok);
            clickNode(2);
            std::optional<qv::test::FileSizeLimit> limit;
            std::optional<qv::test::ShimVfs> shim;
            if (c.fault == Fault::DiskLimit)
                limit.emplace(1024);
            if (c.fault == Fault::ReadOnlyDisk) {
                shim.emplace();
                shim->setReadOnly(true);
            }
            std::optional<qv::dao::Database> holder;
            std::optional<qv::dao::Transaction> held;
            if (c.fault == Fault::IndexHeld) {
                holder.emplace(qv::OpenDB(folder() + qv::kPriceIndexName));
                held.emplace(*holder);
            }
            clickButton("cmdOther");
            // Then the dialog stays open with a box that says what failed
            EXPECT_TRUE(picker.isVisible());
        });
        ASSERT_FALSE(script.messages().isEmpty());
        EXPECT_TRUE(script.messages().last().startsWith(c.says)) << script.messages().last().toStdString();
        // And the folder and the index are as they were: nothing copied in, no temporary left
        EXPECT_EQ(picker.GetUnloadState(), 1);
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList({QStringLiteral("a.KXJG"), QStringLiteral("b.KXJG"), qv::kPriceIndexName}));
        EXPECT_EQ(indexRows(), kAllRows);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the wait cursor is put back";
    }
}

TEST_F(PickerTest, shouldNotRegisterAgainAFileAlreadyInTheFolder)
{
    show([&] {
        script.answerPath(folder() + QStringLiteral("a.KXJG"));
        clickNode(3);
        clickButton("cmdOther");
    });
    // No overwrite question, no second row, the file chosen whole
    EXPECT_EQ(script.messages(), QStringList());
    EXPECT_EQ(picker.GetUnloadState(), 0);
    EXPECT_EQ(picker.GetOpenFileFullName(), folder() + QStringLiteral("a.KXJG"));
    EXPECT_EQ(indexRows(), kAllRows);
    EXPECT_EQ(qv::GetKeyInfo(qv::OpenDB(folder() + QStringLiteral("a.KXJG")), QStringLiteral("Name")),
              QStringLiteral("一月"));
}

TEST_F(PickerTest, shouldKeepDialogOpenWhenImportIsCancelledOrOverwriteRefused)
{
    const QString source = priceFile(m_app.file(QStringLiteral("b.KXJG")), QStringLiteral("新二月"), QString());
    show([&] {
        script.cancelPath().answerPath(source).answer(Button::No);
        clickNode(2);
        clickButton("cmdOther");
        clickButton("cmdOther");
        EXPECT_TRUE(picker.isVisible());
    });
    EXPECT_EQ(script.messages(), QStringList{QStringLiteral("导入的文件已经存在，是否覆盖！")});
    EXPECT_EQ(picker.GetUnloadState(), 1);
    EXPECT_EQ(qv::GetKeyInfo(qv::OpenDB(folder() + QStringLiteral("b.KXJG")), QStringLiteral("Name")),
              QStringLiteral("二月"));
}

TEST_F(PickerTest, shouldRefuseImportOverALinkInTheFolderWithoutWritingThroughIt)
{
    // Given a link in the folder, named as the imported file, to a file outside the folder
    const QString outside = m_app.write(QStringLiteral("outside.KXJG"), "outside");
    ASSERT_TRUE(QFile::link(outside, folder() + QStringLiteral("d.KXJG")));
    qv::CreatePath(m_app.file(QStringLiteral("new")));
    const QString source = priceFile(m_app.file(QStringLiteral("new/d.KXJG")), QStringLiteral("四月"), QString());
    show([&] {
        script.answerPath(source).answer(Button::Ok);
        clickNode(2);
        clickButton("cmdOther");
        EXPECT_TRUE(picker.isVisible());
    });
    // Then nobody is asked to overwrite but told of the refusal, the file outside and the link
    // are as they were, no temporary file is left and nothing is registered
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_TRUE(script.messages().first().startsWith(QStringLiteral("导入价格文件失败。\n拒绝写入文件")))
        << script.messages().first().toStdString();
    EXPECT_EQ(picker.GetUnloadState(), 1);
    EXPECT_EQ(m_app.read(QStringLiteral("outside.KXJG")), "outside");
    EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("d.KXJG")).isSymLink());
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList({QStringLiteral("a.KXJG"), QStringLiteral("b.KXJG"), QStringLiteral("d.KXJG"),
                           qv::kPriceIndexName}));
    EXPECT_EQ(indexRows(), kAllRows);
}

// A material library folder with its index, and a library outside it carrying one price file.
class LibraryImportTest : public PickerTest
{
protected:
    QString libraries() const { return data() + QStringLiteral("材料库/"); }
    QString library(const QString &key) const
    {
        return qv::test::createDatabase(
            m_app.file(QStringLiteral("new.KXCJ")),
            {QStringLiteral("keyinfo"), QStringLiteral("withdata"), QStringLiteral("matelib")},
            {keyInfo({{"Key", key}, {"Name", "新材料库"}}),
             {QStringLiteral("WithData"), {QStringLiteral("Name"), QStringLiteral("WithData")},
              {{"p.KXJG", QByteArray("price bytes")}}}});
    }
    void openOnLibraries()
    {
        qv::CreatePath(libraries());
        picker.SetPriceDir(libraries());
        picker.SetDBName(QStringLiteral("MateIndex.mdb"));
        picker.SetExtension(QStringLiteral(".KXCJ"));
    }
};

TEST_F(LibraryImportTest, shouldWriteCarriedFilesIntoPriceFolderOfLibraryKey)
{
    openOnLibraries();
    show([&] {
        script.answerPath(library(QStringLiteral("CJ9")));
        clickButton("cmdOther");
    });
    EXPECT_EQ(picker.GetOpenFileFullName(), libraries() + QStringLiteral("new.KXCJ"));
    QFile carried(data() + QStringLiteral("材料价格文件/CJ9/p.KXJG"));
    ASSERT_TRUE(carried.open(QIODevice::ReadOnly));
    EXPECT_EQ(carried.readAll(), QByteArray("price bytes"));
    const qv::dao::Database imported = qv::OpenDB(libraries() + QStringLiteral("new.KXCJ"));
    EXPECT_TRUE(imported.openRecordset(QStringLiteral("SELECT * FROM WithData")).eof());
}

TEST_F(LibraryImportTest, shouldRefuseLibraryKeyThatLeavesThePriceFolder)
{
    for (const QString &key : {QStringLiteral("../../逃逸"), QString()}) {
        SCOPED_TRACE(key.toStdString());
        openOnLibraries();
        const QString source = library(key);
        show([&] {
            script.answerPath(source).answer(Button::Ok);
            clickButton("cmdOther");
        });
        EXPECT_EQ(picker.GetUnloadState(), 1);
        EXPECT_TRUE(script.messages().last().contains(QStringLiteral("不能作为价格文件夹的名称")));
        EXPECT_FALSE(QFileInfo::exists(app() + QStringLiteral("逃逸")));
        EXPECT_FALSE(QFileInfo::exists(data() + QStringLiteral("材料价格文件/p.KXJG")));
        EXPECT_FALSE(QFileInfo::exists(libraries() + QStringLiteral("new.KXCJ"))) << "the copy is taken out again";
        QFile::remove(source);
    }
}

TEST_F(PickerTest, shouldBrowseForAnyPriceFileInBrowseMode)
{
    picker.SetCanOpenOther(true);
    const QString userFile = m_app.file(QStringLiteral("用户数据/我的价格文件/mine.JG"));
    show([&] {
        script.answerPath(userFile);
        EXPECT_EQ(qv::com::invoke(button("cmdOther"), "Caption", qv::com::InvokeKind::PropertyGet).toString(),
                  QStringLiteral("浏览..."));
        clickNode(2);
        clickButton("cmdOther");
    });
    const ShownDialog &browse = script.shown()[1];
    EXPECT_EQ(browse.title, QStringLiteral("打开价格文件"));
    EXPECT_EQ(browse.filter, QStringLiteral("价格文件(*.KXJG;*.JG)|*.KXJG;*.JG"));
    EXPECT_EQ(browse.initialPath, app() + QStringLiteral("用户数据/我的价格文件/*.JG"));
    EXPECT_EQ(picker.GetUnloadState(), 0);
    EXPECT_EQ(picker.GetOpenFileFullName(), userFile);
    EXPECT_EQ(indexRows(), kAllRows);
}

TEST_F(PickerTest, shouldOfferToFetchListedFileThatIsMissing)
{
    show([&] {
        script.answer(Button::No);
        clickNode(4);
    });
    const ShownDialog &question = script.shown()[1];
    EXPECT_EQ(question.text, QStringLiteral("当前价格文件不存在，是否立即远程下载！"));
    EXPECT_EQ(question.buttons, qv::ui::Buttons::YesNo);
    EXPECT_EQ(question.defaultButton, Button::No);
    EXPECT_EQ(description(), QStringLiteral("价格文件尚未下载"));
}

TEST_F(PickerTest, shouldFetchMissingFileIntoTheFolderOfTheHostsDataFolder)
{
    // Given a data folder outside the application folder whose index lists c.KXJG, not yet there
    const QString other = m_app.file(QStringLiteral("别处/资料/材料价格文件/CJ1/"));
    qv::CreatePath(other);
    ASSERT_TRUE(QFile::copy(folder() + qv::kPriceIndexName, other + qv::kPriceIndexName));
    picker.SetPriceDir(other);
    QDir().mkpath(app() + QStringLiteral("Temp"));
    // and the update server carrying it
    qv::test::HttpServer server;
    qv::SetURL(server.baseUrl());
    const QString served = priceFile(m_app.file(QStringLiteral("c.KXJG")), QStringLiteral("三月"), QString());
    QFile file(served);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    server.serve(QStringLiteral("更新数据/材料价格/CJ1/c.rar"), qv::test::makeZip({{"c.KXJG", file.readAll()}}));

    // When the user clicks the row and answers Yes
    show([&] {
        script.answer(Button::Yes).answerForm(qv::test::waitForDownloadOutcome);
        clickNode(4);
    });
    qv::SetURL(QString());

    // Then the file lands in the host's price folder, its node shows the file image and its
    // information is shown
    EXPECT_TRUE(QFileInfo::exists(other + QStringLiteral("c.KXJG")));
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("c.KXJG")));
    EXPECT_TRUE(server.requestTargets().constLast().endsWith(QStringLiteral("/CJ1/c.rar")));
    EXPECT_EQ(description(), QStringLiteral("三月的信息价"));
    short index = short(tree()->GetSelectedNodeIndex());
    EXPECT_EQ(tree()->GetNode(index)->image(), 8);
    EXPECT_EQ(tree()->GetNode(index)->selectedImage(), 8);
}

// The picker over the update fixture's price folder of library "K", its data folder apart from
// the application folder, and its local update server.
class PickerUpdateTest : public qv::test::UpdateFixture
{
};

TEST_F(PickerUpdateTest, shouldUpdateFolderFromServerAndKeepTreeAsLoaded)
{
    // Given a local index listing a.KXJG, not downloaded, and a server index that renames it
    writeIndex(localIndex, {{1, 0, "地区价格", "", "", ""}, {2, 1, "一月", "a.KXJG", "2024-01-01", "2024-01-01"}});
    serve(QStringLiteral("MatePriceIndex.rar"),
          qv::test::makeZip({{"MatePriceIndex.mdb", indexBytes({{1, 0, "地区价格", "", "", ""},
                                                                 {2, 1, "一月新", "a.KXJG", "2024-01-01", "2024-02-01"}})}}));
    serve(QStringLiteral("a.rar"), qv::test::makeZip({{"a.KXJG", priceFileBytes("new a")}}));
    frmSelectPrice picker;
    picker.SetAppPath(app);
    picker.SetPriceDir(priceFolder);
    picker.SetDBName(qv::kPriceIndexName);
    picker.SetExtension(QStringLiteral(".KXJG"));

    // When the update command runs and the user takes the file
    dialogs.answerForm([&](QDialog &form) {
        answerDownload();
        answerList({QStringLiteral("a.KXJG")});
        answerDownload();
        dialogs.answer(Button::Ok);
        QMetaObject::invokeMethod(picker.findChild<QWidget *>(QStringLiteral("cmdUpdate")), "Click");
        // Then the tree still shows the index as it was loaded
        auto *tree = qobject_cast<QvTree *>(picker.tree());
        short second = 2;
        EXPECT_EQ(tree->GetNode(second)->text(), QStringLiteral("一月"));
        form.reject();
    });
    picker.ShowModal();

    // and the file is in the price folder of the host's data folder, the index renamed it
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("完成[ 1 ]个价格文件的更新"));
    EXPECT_EQ(priceMark(tmp.file(QStringLiteral("data/材料价格文件/K/a.KXJG"))), QByteArray("new a"));
    EXPECT_EQ(qv::dao::text(qv::OpenDB(localIndex)
                                .openRecordset(QStringLiteral("SELECT Name FROM \"Index\" WHERE ID=2"))
                                .value(0)),
              QStringLiteral("一月新"));
}

} // namespace
