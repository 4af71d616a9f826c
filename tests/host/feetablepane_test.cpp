// The demo's fee table pane: a rate typed into the grid changes the amounts and the total the host
// shows; the buttons beside it call the table's row members.
#include "demowindow.h"
#include "eventlog.h"
#include "samplesuite.h"

#include "foundation/numbers.h"
#include "grid/grid.h"
#include "ui/scripteddialogs.h"

#include <QCoreApplication>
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

TEST_F(FeeTablePaneTest, shouldCallTheRowMembersFromItsButtons)
{
    demo::DemoWindow window(s_sample);
    QWidget *table = window.control(QStringLiteral("QvFYTable.Qv_FYTable"));
    ASSERT_NE(table, nullptr);
    auto *fees = table->findChild<grid::Grid *>(QStringLiteral("F"));
    const int rows = fees->rows();
    fees->select(2, 3);

    // 删项 asks first; No keeps the row
    dialogs.answer(ui::Button::No);
    QWidget *remove = window.findChild<QWidget *>(QStringLiteral("cmdFYDelRow"));
    ASSERT_NE(remove, nullptr);
    QMetaObject::invokeMethod(remove, "Click");
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("确信要删除当前行吗！"));
    EXPECT_EQ(fees->rows(), rows);
    EXPECT_TRUE(window.log()->toPlainText().contains(QStringLiteral("费用表: DelRow")));

    // 添项 adds a row above the current one
    QMetaObject::invokeMethod(window.findChild<QWidget *>(QStringLiteral("cmdFYAddRow")), "Click");
    EXPECT_EQ(fees->rows(), rows + 1);
    EXPECT_EQ(fees->textMatrix(2, 2), QString());
}
