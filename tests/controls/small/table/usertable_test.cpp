#include "usertable.h"

#include "com/comerror.h"
#include "com/dispatch.h"
#include "com/registry.h"
#include "qtprinters.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace qv::com;
using qv::table::UserTable;

namespace {

const OleColor grey = rgb(128, 128, 128);

// A table as a host gets it: created by its identifier, without saved state.
class UserTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.reset(qobject_cast<UserTable *>(ControlRegistry::instance().create(QStringLiteral("Qv_Table.UserTable"))));
        ASSERT_NE(table, nullptr);
        QObject::connect(table.get(), &UserTable::EndRow, [this] { ++endRows; });
    }

    QLineEdit *row(int r) const { return table->findChild<QLineEdit *>(QStringLiteral("txt%1").arg(r)); }
    QLabel *caption(int r) const { return table->findChild<QLabel *>(QStringLiteral("lbl%1").arg(r)); }
    TwipsRect box(const QString &name) const { return table->twipsModel().box(name); }
    TwipsLine line(const QString &name) const { return table->twipsModel().line(name).geometry; }
    int shownRows() const
    {
        int n = 0;
        for (const QLineEdit *box : table->findChildren<QLineEdit *>())
            n += box->isVisibleTo(table.get()) ? 1 : 0;
        return n;
    }

    std::unique_ptr<UserTable> table;
    int endRows = 0;
};

} // namespace

TEST_F(UserTableTest, shouldLayANewInstanceOutAsThreeEmptyRowsTwentyTwipsApart)
{
    EXPECT_EQ(table->RowCount(), 3);
    EXPECT_EQ(shownRows(), 3);
    EXPECT_EQ(box(QStringLiteral("txt1")), (TwipsRect{1620, 10, 1600, 360}));
    EXPECT_EQ(box(QStringLiteral("txt2")), (TwipsRect{1620, 390, 1600, 360}));
    EXPECT_EQ(box(QStringLiteral("txt3")), (TwipsRect{1620, 770, 1600, 360}));
    EXPECT_EQ(box(QStringLiteral("lbl2")), (TwipsRect{10, 470, 1550, 255}));
    EXPECT_EQ(caption(1)->text(), QString());
    EXPECT_EQ(row(1)->text(), QString());

    // The row lines run under each box, the frame round all of them with the column separator
    EXPECT_EQ(line(QStringLiteral("lieX1")), (TwipsLine{10, 370, 3220, 370}));
    EXPECT_EQ(line(QStringLiteral("lieX3")), (TwipsLine{10, 1130, 3220, 1130}));
    EXPECT_EQ(line(QStringLiteral("lieX0")), (TwipsLine{10, 0, 3220, 0}));
    EXPECT_EQ(line(QStringLiteral("lieY0")), (TwipsLine{0, 0, 0, 1140}));
    EXPECT_EQ(line(QStringLiteral("lieY1")), (TwipsLine{1610, 0, 1610, 1140}));
    EXPECT_EQ(line(QStringLiteral("lieY2")), (TwipsLine{3220, 0, 3220, 1140}));
}

TEST_F(UserTableTest, shouldGiveTheRowsTheirCaptionsFromTheTitleList)
{
    struct Case
    {
        QString title;
        QStringList captions;
    };
    const Case cases[] = {
        {QStringLiteral("编号|名称|单位"), {"编号", "名称", "单位"}},
        {QStringLiteral("编号"), {"编号", "", ""}},
        {QStringLiteral("'甲|乙'|名称"), {"'甲|乙'", "名称", ""}},
    };
    for (const Case &c : cases) {
        table->setTitle(c.title);
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ(caption(r)->text(), c.captions.at(r - 1)) << qPrintable(c.title);
    }
    table->setTitleFontBold(true);
    EXPECT_TRUE(caption(2)->font().bold());
}

TEST_F(UserTableTest, shouldJoinAndSplitTheValuesWithOneSeparatorBetweenRows)
{
    // Given three rows with an empty middle row
    row(1)->setText(QStringLiteral("C001"));
    row(3)->setText(QStringLiteral("t"));
    EXPECT_EQ(table->ResultString(), QStringLiteral("C001||t"));

    // When two values are given to three rows, the third is emptied
    table->setResultString(QStringLiteral("水泥|425"));
    EXPECT_EQ(row(1)->text(), QStringLiteral("水泥"));
    EXPECT_EQ(row(2)->text(), QStringLiteral("425"));
    EXPECT_EQ(row(3)->text(), QString());
    QVariant late = invoke(table.get(), 0x68030000, InvokeKind::PropertyGet);
    EXPECT_EQ(late.toString(), QStringLiteral("水泥|425|"));
}

TEST_F(UserTableTest, shouldRebuildEmptyRowsInTheColoursTheControlHolds)
{
    // Given five filled rows recoloured at run time
    table->setRowCount(5);
    table->setResultString(QStringLiteral("1|2|3|4|5"));
    table->setBackColor(rgb(255, 255, 192));
    table->setBorderColor(rgb(0, 0, 255));

    // When the row count is lowered to 3
    table->setRowCount(3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Then exactly three empty rows exist, in the held colours, and the frame keeps its grey
    EXPECT_EQ(shownRows(), 3);
    EXPECT_EQ(table->ResultString(), QStringLiteral("||"));
    EXPECT_EQ(row(4), nullptr);
    EXPECT_EQ(row(3)->palette().color(QPalette::Base), QColor(255, 255, 192));
    EXPECT_EQ(table->twipsModel().line(QStringLiteral("lieX3")).color, rgb(0, 0, 255));
    EXPECT_FALSE(table->twipsModel().line(QStringLiteral("lieX4")).visible);
    for (const char *frame : {"lieX0", "lieY0", "lieY1", "lieY2"})
        EXPECT_EQ(table->twipsModel().line(QString::fromLatin1(frame)).color, grey) << frame;
}

TEST_F(UserTableTest, shouldMoveTheFocusWithEnterUpAndDownAndRaiseEndRowInTheLastRow)
{
    // Given rows with text
    table->setResultString(QStringLiteral("甲|乙|丙"));

    // When Enter is pressed in row 2
    QTest::keyClick(row(2), Qt::Key_Return);

    // Then row 3 has the focus, its text selected, the marker beside it
    EXPECT_EQ(table->focusWidget(), row(3));
    EXPECT_EQ(row(3)->selectedText(), QStringLiteral("丙"));
    EXPECT_EQ(box(QStringLiteral("imgSelect")), (TwipsRect{20, 830, 240, 240}));
    EXPECT_EQ(endRows, 0);

    // When Enter is pressed in the last row, EndRow is raised once and the focus stays
    QTest::keyClick(row(3), Qt::Key_Enter);
    EXPECT_EQ(endRows, 1);
    EXPECT_EQ(table->focusWidget(), row(3));

    // Down in the last row and Up in the first do nothing; Up in row 3 goes to row 2
    QTest::keyClick(row(3), Qt::Key_Down);
    EXPECT_EQ(table->focusWidget(), row(3));
    QTest::keyClick(row(3), Qt::Key_Up);
    EXPECT_EQ(table->focusWidget(), row(2));
    EXPECT_EQ(box(QStringLiteral("imgSelect")).top, 450);
    row(1)->setFocus();
    QTest::keyClick(row(1), Qt::Key_Up);
    EXPECT_EQ(table->focusWidget(), row(1));
    EXPECT_EQ(endRows, 1);
}

TEST_F(UserTableTest, shouldRefuseANegativeRowCountAndKeepItsRows)
{
    table->setResultString(QStringLiteral("a|b|c"));
    EXPECT_THROW(invoke(table.get(), 0x68030006, InvokeKind::PropertyPut, {QVariant(-1)}), ComError);
    EXPECT_EQ(table->RowCount(), 3);
    EXPECT_EQ(table->ResultString(), QStringLiteral("a|b|c"));
}

TEST_F(UserTableTest, shouldWriteEveryKeyInItsOrderAndReadThemBack)
{
    // Given a table set up by a host
    table->setRowCount(4);
    table->setRowHeight(300);
    table->setColWidth1(1200);
    table->setTitle(QStringLiteral("名称|规格|单位|数量"));
    table->setBorderColor(rgb(0, 0, 128));

    // When it is saved
    PropertyBag bag;
    table->writeProperties(bag);

    // Then every key is written, defaults included, in the fixed order
    EXPECT_EQ(bag.keys(), QStringList({"BackColor", "BorderColor", "RowCount", "RowHeight", "ColWidth1", "ColWidth2",
                                       "Title", "TitleFontBold"}));
    EXPECT_EQ(bag.readProperty(QStringLiteral("RowCount")).typeId(), QMetaType::Short);
    EXPECT_EQ(bag.readProperty(QStringLiteral("BackColor")).toLongLong(), qint32(SystemColor::Window));

    // And a table loaded from it has the same rows, layout and colours
    std::unique_ptr<QWidget> loaded(ControlRegistry::instance().create(QStringLiteral("Qv_Table.UserTable"), nullptr, &bag));
    auto *copy = qobject_cast<UserTable *>(loaded.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->RowCount(), 4);
    EXPECT_EQ(copy->twipsModel().box(QStringLiteral("txt4")), (TwipsRect{1220, 970, 1600, 300}));
    EXPECT_EQ(copy->findChild<QLabel *>(QStringLiteral("lbl4"))->text(), QStringLiteral("数量"));
    EXPECT_EQ(copy->twipsModel().line(QStringLiteral("lieX4")).color, rgb(0, 0, 128));
}

TEST_F(UserTableTest, shouldSkipAKeyThatFailsOnLoadAndReadTheRest)
{
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("rowcount"), QVariant::fromValue<short>(2));
    bag.writeProperty(QStringLiteral("RowHeight"), QStringLiteral("高"));
    bag.writeProperty(QStringLiteral("Title"), QStringLiteral("甲|乙"));

    table->readProperties(bag);

    EXPECT_EQ(table->RowCount(), 2);
    EXPECT_EQ(table->RowHeight(), 360);
    EXPECT_EQ(caption(2)->text(), QStringLiteral("乙"));
    EXPECT_EQ(table->ColWidth2(), 1600);
}
