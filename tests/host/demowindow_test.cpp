// The demo window hosts the controls late-bound over a sample project and logs their events.
#include "demowindow.h"
#include "eventlog.h"
#include "samplebuilder.h"
#include "samplelocation.h"
#include "commandline.h"
#include "samplesuite.h"

#include "com/dispatch.h"
#include "dao/recordset.h"
#include "foundation/frmselectprice.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "grid/grid.h"
#include "ui/scripteddialogs.h"

#include "tempfolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using qv::com::InvokeKind;

namespace {

class DemoWindowTest : public test::SampleSuite
{
protected:
    static QString logText(const demo::DemoWindow &w) { return w.log()->toPlainText(); }
};

} // namespace

TEST_F(DemoWindowTest, shouldPlaceEverySmallControlByItsIdentifier)
{
    demo::DemoWindow window(s_sample);
    for (const char *id : {"Qv_Head.QvHeadWithClose", "Qv_HeadTab.QvHeadTab", "Qv_LocatBar.QvLocatBar", "Qv_Tab.QvTab",
                           "Qv_Table.UserTable", "Qv_Text.QvText", "Qv_Picture.QvPicture", "Qv_Button.QvButton"}) {
        EXPECT_NE(window.control(QString::fromLatin1(id)), nullptr) << id;
        EXPECT_TRUE(logText(window).contains(QStringLiteral("已放置 ") + QString::fromLatin1(id))) << id;
    }
    // Then the first work is current and its context reached the controls
    EXPECT_EQ(window.currentWork(), 1);
    const QString values =
        com::invoke(window.control("Qv_Table.UserTable"), "ResultString", InvokeKind::PropertyGet).toString();
    EXPECT_TRUE(values.startsWith(QStringLiteral("1#办公楼 建筑与装饰工程|一般增值税|2019|QV2024DE|QV2024CJ|")))
        << values.toStdString();
}

TEST_F(DemoWindowTest, shouldSwitchTheWorkOnAHeaderTabClickAndLogTheEventWithItsArguments)
{
    // Given the window on work 1
    demo::DemoWindow window(s_sample);
    QWidget *tabs = window.control(QStringLiteral("Qv_HeadTab.QvHeadTab"));
    ASSERT_NE(tabs, nullptr);
    // When the second tab is clicked (LoadPage acts as the user's click)
    QVariantList args{short(1)};
    com::invoke(tabs, "LoadPage", InvokeKind::Method, args);
    // Then the event is logged with its arguments and work 2 becomes the context
    EXPECT_TRUE(logText(window).contains(QStringLiteral("tabWork.Click(SelectIndex=1, TabKey=\"W2\")")))
        << logText(window).toStdString();
    EXPECT_EQ(window.currentWork(), 2);
    EXPECT_EQ(com::invoke(window.control("Qv_Head.QvHeadWithClose"), "Caption", InvokeKind::PropertyGet).toString(),
              QStringLiteral("1#办公楼 给排水及电气工程 — 工作 2"));
    const QString values =
        com::invoke(window.control("Qv_Table.UserTable"), "ResultString", InvokeKind::PropertyGet).toString();
    EXPECT_TRUE(values.startsWith(QStringLiteral("1#办公楼 给排水及电气工程|"))) << values.toStdString();
}

TEST_F(DemoWindowTest, shouldLogAnEventOfAControlAndAnswerItAsAHost)
{
    // Given the search text the window starts with
    demo::DemoWindow window(s_sample);
    window.resize(1280, 800);
    window.show();
    QWidget *text = window.control(QStringLiteral("Qv_Text.QvText"));
    QWidget *clear = window.control(QStringLiteral("Qv_Button.QvButton"));
    ASSERT_TRUE(text && clear);
    ASSERT_FALSE(com::invoke(text, "Text", InvokeKind::PropertyGet).toString().isEmpty());
    // When the user clicks the clear button
    QWidget *face = clear->childAt(clear->rect().center());
    QTest::mouseClick(face ? face : clear, Qt::LeftButton, {}, (face ? face : clear)->rect().center());
    // Then the click is logged and the host emptied the search text, which the text box reports too
    EXPECT_TRUE(logText(window).contains(QStringLiteral("cmdClear.Click()"))) << logText(window).toStdString();
    EXPECT_EQ(com::invoke(text, "Text", InvokeKind::PropertyGet).toString(), QString());
    EXPECT_TRUE(logText(window).contains(QStringLiteral("txtFindName.Change()")));
}

TEST_F(DemoWindowTest, shouldShowTheCalculationModeOfTheSelectedFeeItemAndKeepWhatThePanelReports)
{
    // Given the window on work 1, its other-cost fee items listed beside the panel
    demo::DemoWindow window(s_sample);
    auto *items = window.findChild<QListWidget *>(QStringLiteral("lstFeeItems"));
    QWidget *panel = window.control(QStringLiteral("QvCalcMode.QvCalcMode"));
    ASSERT_TRUE(items && panel) << logText(window).toStdString();
    ASSERT_EQ(items->count(), 6);
    // When the item with a detail list and then the reserve are selected
    items->setCurrentRow(1);
    const QString detail = window.findChild<QLabel *>(QStringLiteral("lblOutlay"))->text();
    items->setCurrentRow(5);
    // Then the panel loaded each and the host shows the amount it reported
    EXPECT_EQ(detail, QStringLiteral("计算方式：输入费用明细    金额：154002"));
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("lblOutlay"))->text(), QStringLiteral("计算方式：特殊计费项    金额：38594"));
    EXPECT_TRUE(logText(window).contains(QStringLiteral("calcMode.ChangeOutlayState(")));
    // A work without other costs leaves the panel disabled
    window.setWork(2);
    EXPECT_EQ(items->count(), 0);
    EXPECT_FALSE(panel->isEnabled());
}

TEST_F(DemoWindowTest, shouldShowTheFeeListOfTheCurrentWorkWithTheTotalTheTableHandsOut)
{
    // Given the window on work 1
    demo::DemoWindow window(s_sample);
    QWidget *table = window.control(QStringLiteral("QvFYTable.Qv_FYTable"));
    ASSERT_NE(table, nullptr) << logText(window).toStdString();
    auto *fees = table->findChild<grid::Grid *>(QStringLiteral("F"));
    auto *total = window.findChild<QLabel *>(QStringLiteral("lblFeeTotal"));
    ASSERT_TRUE(fees && total);

    // Then the work's fee list is shown calculated, and the host shows the total of its last row
    ASSERT_EQ(fees->rows(), 15);
    EXPECT_EQ(fees->textMatrix(14, 2), QStringLiteral("I"));
    const double sum = Val(fees->textMatrix(14, 6));
    EXPECT_GT(sum, 0);
    EXPECT_EQ(total->text(), QStringLiteral("专业类别：建筑工程    费用合计：") + FormatNumber(sum, u"#,##0.00"));
    EXPECT_TRUE(logText(window).contains(QStringLiteral("fyTable.ChangeQFClass(p_QFClass=\"建筑工程\")")));

    // When work 3 becomes current, its own class is loaded
    window.setWork(3);
    EXPECT_TRUE(total->text().startsWith(QStringLiteral("专业类别：市政工程    费用合计："))) << total->text().toStdString();
}

TEST_F(DemoWindowTest, shouldShowTheProjectInformationOfTheCurrentWork)
{
    // Given the window on work 1
    demo::DemoWindow window(s_sample);
    QWidget *sheet = window.control(QStringLiteral("Qv_WorkInfo.QvWorkInfo"));
    ASSERT_NE(sheet, nullptr) << logText(window).toStdString();
    const auto info = [sheet](const char *code) {
        return com::invoke(sheet, "GetOneInfo", InvokeKind::Method, {QString::fromLatin1(code)}).toString();
    };
    EXPECT_EQ(info("M_WorkName"), QStringLiteral("1#办公楼 建筑与装饰工程"));
    // When the work changes, the sheet follows
    window.setWork(3);
    EXPECT_EQ(info("M_WorkName"), QStringLiteral("室外道路及排水管网工程"));
    EXPECT_EQ(info("M_GCDD"), QStringLiteral("示例市经开区"));
}

TEST(SampleLocation, shouldOpenAnExistingSampleWithoutRebuildingIt)
{
    // Given a sample whose work database the user changed
    test::TempFolder folder;
    const sample::SampleFolders built = sample::BuildSample(folder.path(), demo::SchemaDir());
    OpenDB(built.workDBFullName).execute(QStringLiteral("UPDATE WorkStruct SET Name='改过的名称' WHERE ID=1"));
    // When the demo opens the folder again
    const sample::SampleFolders opened = demo::OpenOrBuildSample(folder.path());
    // Then the change is still there
    EXPECT_EQ(opened.workDBFullName, built.workDBFullName);
    const dao::Recordset rs = OpenDB(opened.workDBFullName).openRecordset(QStringLiteral("SELECT Name FROM WorkStruct WHERE ID=1"));
    EXPECT_EQ(rs.value(0).toString(), QStringLiteral("改过的名称"));
}

TEST(SampleLocation, shouldBuildAgainASampleAnOlderBuildLeftAndRefuseToOpenOneNamed)
{
    // Given a sample whose edition is not this build's (a user's change made in it since)
    test::TempFolder folder;
    const sample::SampleFolders built = sample::BuildSample(folder.path(), demo::SchemaDir());
    ASSERT_TRUE(sample::SampleIsCurrent(folder.path()));
    QFile stamp(built.root + QStringLiteral("示例工程版本.txt"));
    ASSERT_TRUE(stamp.open(QIODevice::WriteOnly | QIODevice::Truncate));
    stamp.write("0123456789abcdef\n");
    stamp.close();
    OpenDB(built.workDBFullName).execute(QStringLiteral("UPDATE WorkStruct SET Name='旧版本的名称' WHERE ID=1"));
    ASSERT_FALSE(sample::SampleIsCurrent(folder.path()));
    // When the folder is named on the command line, it is refused with the command that rebuilds it
    try {
        demo::OpenSample(folder.path());
        ADD_FAILURE() << "an older sample was opened";
    } catch (const demo::UsageError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("由较早的版本建立"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("qvdemo --sample"))) << e.message().toStdString();
    }
    // When the demo opens it as its own default folder, it is built again in place
    const sample::SampleFolders opened = demo::OpenOrBuildSample(folder.path());
    EXPECT_TRUE(sample::SampleIsCurrent(folder.path()));
    const dao::Recordset rs = OpenDB(opened.workDBFullName).openRecordset(QStringLiteral("SELECT Name FROM WorkStruct WHERE ID=1"));
    EXPECT_NE(rs.value(0).toString(), QStringLiteral("旧版本的名称"));
}

TEST_F(DemoWindowTest, shouldShowThePriceIndexOfTheLibraryInTheNodeTree)
{
    // Given the window over the sample, the tree placed by its identifier
    demo::DemoWindow window(s_sample);
    QWidget *tree = window.control(QStringLiteral("Qv_Tree.QvTree"));
    ASSERT_NE(tree, nullptr) << logText(window).toStdString();
    // Then it holds the folders and price files of the price index, the first one selected
    EXPECT_EQ(com::invoke(tree, "GetNodeCount", InvokeKind::Method).toInt(), 4);
    EXPECT_EQ(com::invoke(tree, "GetSelectedNodeID", InvokeKind::Method).toInt(), 1);
    EXPECT_TRUE(logText(window).contains(QStringLiteral("已放置 Qv_Tree.QvTree (treePrice)")));
}

TEST_F(DemoWindowTest, shouldOpenThePriceFilePickerOverTheSamplesPriceFolderAndLogTheChoice)
{
    // Given the window, and a user who picks the market price file in the picker
    demo::DemoWindow window(s_sample);
    ui::ScriptedDialogs script;
    QString title;
    script.answerForm([&](QDialog &form) {
        title = form.windowTitle();
        auto *picker = qobject_cast<frmSelectPrice *>(&form);
        ASSERT_NE(picker, nullptr);
        QVariantList row{qint32(3)};
        com::invoke(picker->tree(), "SelectNode", InvokeKind::Method, row);
        QMetaObject::invokeMethod(form.findChild<QWidget *>(QStringLiteral("cmdSure")), "Click");
        if (form.isVisible())
            form.reject();
    });
    // When the picker is opened from its button
    QMetaObject::invokeMethod(window.findChild<QWidget *>(QStringLiteral("cmdPickPrice")), "Click");
    // Then the choice is the file of the price folder and the log names it
    EXPECT_EQ(title, QStringLiteral("文件目录"));
    EXPECT_TRUE(logText(window).contains(QStringLiteral("选择了价格文件 ") + s_sample.priceFolder + s_sample.marketPriceFile))
        << logText(window).toStdString();
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("lblPickedFile"))->toolTip(), QDir::toNativeSeparators(s_sample.priceFolder + s_sample.marketPriceFile));
}
