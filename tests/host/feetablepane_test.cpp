// The demo's fee table pane: a rate typed into the grid changes the amounts and the total the host
// shows; the table's tool bar and popup carry its commands, over the sample's fee files.
#include "demowindow.h"
#include "eventlog.h"
#include "samplesuite.h"

#include "bar/bar.h"
#include "com/twips.h"
#include "foundation/numbers.h"
#include "frmfl_modelindex.h"
#include "samplefeetable.h"
#include "grid/grid.h"
#include "ui/scripteddialogs.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;

namespace {

class FeeTablePaneTest : public test::SampleSuite
{
protected:
    ui::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(FeeTablePaneTest, shouldChangeTheAmountsAndTheTotalWhenARateIsTyped)
{
    demo::DemoWindow window(s_sample);
    window.show();
    QWidget *table = window.control(QStringLiteral("QvFYTable.Qv_FYTable"));
    ASSERT_NE(table, nullptr);
    auto *fees = table->findChild<grid::Grid *>(QStringLiteral("F"));
    auto *total = window.findChild<QLabel *>(QStringLiteral("lblFeeTotal"));
    ASSERT_TRUE(fees && total);
    // The first row with a rate of its own, its amount and the total before
    int row = 1;
    while (row < fees->rows() && !fees->textMatrix(row, 10).endsWith(QLatin1Char('%')))
        ++row;
    ASSERT_LT(row, fees->rows());
    const QString before = total->text();
    const double amount = Val(fees->textMatrix(row, 6));

    fees->select(row, 4);
    QTest::keyClick(fees, Qt::Key_F2);
    ASSERT_NE(fees->editWindow(), nullptr);
    QTest::keyClick(fees->editWindow(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(fees->editWindow(), QStringLiteral("20"));
    QTest::keyClick(fees->editWindow(), Qt::Key_Return);
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(fees->textMatrix(row, 4), QStringLiteral("20%"));
    EXPECT_NE(Val(fees->textMatrix(row, 6)), amount);
    EXPECT_NE(total->text(), before);
}

TEST_F(FeeTablePaneTest, shouldOfferTheFeeFileToolsAndLoadTheSamplesFilesThroughThem)
{
    demo::DemoWindow window(s_sample);
    window.show();
    QWidget *table = window.control(QStringLiteral("QvFYTable.Qv_FYTable"));
    ASSERT_NE(table, nullptr);
    auto *fees = table->findChild<grid::Grid *>(QStringLiteral("F"));
    auto *bar = table->findChild<bar::Bar *>(QStringLiteral("bar"));
    ASSERT_TRUE(fees && bar);
    bar::Band &main = bar->band(QStringLiteral("Main"));
    EXPECT_TRUE(main.tool(QStringLiteral("Edit_OpenFY")).isVisible());
    EXPECT_TRUE(main.tool(QStringLiteral("Edit_SaveFY")).isVisible());
    EXPECT_FALSE(main.tool(QStringLiteral("Edit_CallFL")).isVisible());
    const int rows = fees->rows();

    const auto popup = [&](const QString &p_Tool) {
        dialogs.answerPopup(p_Tool);
        const QRect cell = fees->cellRectTwips(2, 3);
        QTest::mouseClick(fees->viewport(), Qt::RightButton, {},
                          fees->viewport()->mapFrom(fees, QPoint(int(com::pixelsFromTwips(cell.center().x())),
                                                                 int(com::pixelsFromTwips(cell.center().y())))));
    };
    // A row added from the popup; the sample's fee file called again from the popup, then its
    // layout file loaded through "调用", each bringing the list back
    fees->select(2, 3);
    popup(QStringLiteral("Pop_Add"));
    EXPECT_EQ(fees->rows(), rows + 1);
    popup(QStringLiteral("Pop_CallDefaultFY"));
    EXPECT_EQ(fees->rows(), rows);
    popup(QStringLiteral("Pop_Add"));
    EXPECT_EQ(fees->rows(), rows + 1);
    dialogs.answerPath(s_sample.appPath + QStringLiteral("用户数据/我的费用文件/") + sample::kSampleLayoutFile);
    emit bar->toolClick(&main.tool(QStringLiteral("Edit_OpenFY")));
    EXPECT_EQ(fees->rows(), rows);
    EXPECT_TRUE(window.log()->toPlainText().contains(QStringLiteral("fyTable.AfterEdit()")));

    // Its rate data file taken again through "费率模板" (the work's quota library has templates:
    // the browse button of the template picker)
    dialogs.answerForm([](QDialog &form) { static_cast<fee::frmFL_ModelIndex &>(form).Browse(); });
    dialogs.answerPath(s_sample.appPath + QStringLiteral("用户数据/我的费用文件/") + sample::kSampleRateDataFile);
    emit bar->toolClick(&main.tool(QStringLiteral("Edit_OpenFL")));
    EXPECT_EQ(dialogs.shown().last().filter, QStringLiteral("费率文件(*.SFL)|*.SFL"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(' ').toStdString();
}
