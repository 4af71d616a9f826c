// The standard fee items dialog over a real work database: the items it offers, the rows it
// reports ticked and their operations, and the user's own items.
#include "dialogfixture.h"

#include "frmfy_additems.h"
#include "frmfy_additems_user.h"
#include "grid/grid.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace qv;
using namespace qv::test;
using qv::fee::frmFY_AddItems;
using qv::fee::frmFY_AddItems_User;
using qv::grid::CellProperty;
using qv::grid::Tick;

namespace {

// Two change-order works (7 before 5 by OCode) and an ordinary work; a fee list of five rows.
class StandardItems : public DialogFixture
{
protected:
    // Fills the work database before the dialog is given its path, then sets up items and rows
    // before any test shows it.
    StandardItems()
    {
        // IDs and OCode run in opposite directions for the two change orders (7 has 3, 5 has 9),
        // so a list sorted by ID would be noticed.
        workRows({{QStringLiteral("WorkStruct"), {QStringLiteral("ID"), QStringLiteral("Kind"), QStringLiteral("Name"), QStringLiteral("OCode")},
                   {{1, QStringLiteral("单位工程"), QStringLiteral("主体"), 1},
                    {5, QStringLiteral("变更"), QStringLiteral("变更二"), 9},
                    {7, QStringLiteral("变更"), QStringLiteral("变更一"), 3}}}});
        items.SetWorkDBFullName(workDB);
        // "|" parts the items and a comma parts name from base key. Single quotes protect a comma
        // within a name and stay part of it; an item without a comma gets an empty base key.
        items.SetStandarItems(QStringLiteral("安全文明施工费,<RGF>*0.1|'税金,附加',[G]|无基数"));
        for (short row = 1; row <= 5; ++row) {
            QString name = QStringLiteral("费用%1").arg(row);
            // The caller's numbers are ten times the row, so a result such as 20 cannot be
            // mistaken for a grid row.
            short caller = short(row * 10), level = short(row == 1 ? 1 : 2);
            items.AddFYItems(name, caller, level);
        }
    }
    QStringList entries() const
    {
        QStringList texts;
        for (int i = 0; i < items.listBox()->count(); ++i)
            texts << items.listBox()->item(i)->text();
        return texts;
    }
    // Ticks a row as a user does: the current cell on its box, then a click on it.
    void tick(int row)
    {
        grid::Grid &F = items.grid();
        F.select(row, 1);
        // Setting cells from code is not a user's edit, so both signals are emitted by hand, in
        // the order an edit would bring them.
        emit F.rowColChange();
        F.setCell(CellProperty::Checked, row, 1, int(Tick::Checked));
        emit F.afterEdit(row, 1);
    }
    // Adds to the selection and leaves entries chosen before selected, so several calls choose
    // several items.
    void choose(int entry) { items.listBox()->item(entry)->setSelected(true); }
    // Reads the result as a caller would, counting from 1, and joins name and base key with "=" so
    // that one comparison covers both.
    QStringList chosen()
    {
        QStringList texts;
        for (short i = 1; i <= items.GetAddCount(); ++i)
            texts << items.GetAddName(i) + QLatin1Char('=') + items.GetAddBaseKey(i);
        return texts;
    }

    frmFY_AddItems items;
};

} // namespace

// The work of another kind, ID 1, must not be offered. A change order's base key is built from its
// ID, not its place in the list: the first one gives <[7]>.
TEST_F(StandardItems, shouldOfferTheStandardItemsThenEveryChangeOrderWorkInOrder)
{
    QStringList shown;
    show(items, [&](QDialog &dialog) {
        shown = entries();
        for (int i = 0; i < items.listBox()->count(); ++i)
            choose(i);
        click(dialog, "cmdSure");
    });
    EXPECT_EQ(shown, (QStringList{QStringLiteral("安全文明施工费"), QStringLiteral("'税金,附加'"), QStringLiteral("无基数"),
                                  QStringLiteral("变更一"), QStringLiteral("变更二")}));
    EXPECT_EQ(chosen(), (QStringList{QStringLiteral("安全文明施工费=<RGF>*0.1"), QStringLiteral("'税金,附加'=[G]"),
                                     QStringLiteral("无基数="), QStringLiteral("变更一=<[7]>"), QStringLiteral("变更二=<[5]>")}));
}

TEST_F(StandardItems, shouldReportTickedRowsInGridOrderWithTheirOperations)
{
    show(items, [&](QDialog &dialog) {
        grid::Grid &F = items.grid();
        // Row 5 is ticked before row 2, yet the list must read 20,50: grid order counts, not the
        // order of ticking.
        tick(5);
        F.setTextMatrix(2, 3, QStringLiteral("-")); // an operation chosen before the box is ticked stays
        tick(2);
        choose(0);
        click(dialog, "cmdSure");
    });
    grid::Grid &F = items.grid();
    EXPECT_EQ(items.GetWithRowList(), QStringLiteral("20,50"));
    // Operations pair with the row list by position: 20 keeps the "-" set beforehand, and 50 gets
    // "+" because its cell was empty when ticked.
    EXPECT_EQ(items.GetWithOperate(), QStringLiteral("-,+"));
    // Ticking also turns the name bold; row 3, left unticked, is the counterexample.
    EXPECT_TRUE(F.cell(CellProperty::FontBold, 5, 2).toBool());
    EXPECT_FALSE(F.cell(CellProperty::FontBold, 3, 2).toBool());
    EXPECT_EQ(F.textMatrix(4, 0), QStringLiteral("4"));
    EXPECT_EQ(F.rowOutlineLevel(4), 2);
}

TEST_F(StandardItems, shouldEditOnlyTheTickAndOperationColumns)
{
    grid::Grid &F = items.grid();
    std::vector<int> editable;
    show(items, [&](QDialog &) {
        for (int col = 0; col < 4; ++col) {
            F.select(1, col);
            // Whether a cell can be edited is settled when the current cell changes, so the signal
            // must come before the mode is read.
            emit F.rowColChange();
            editable.push_back(int(F.editable()));
        }
    });
    // One value for each of columns 0 to 3: only the tick in column 1 and the operation in column
    // 3 are open to editing.
    EXPECT_EQ(editable, (std::vector<int>{0, 2, 0, 2}));
}

TEST_F(StandardItems, shouldReportNothingWithoutTicksAndNoItemsAfterCancel)
{
    show(items, [&](QDialog &dialog) {
        choose(1);
        // Enter sent to the dialog itself accepts it, just as the button does.
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    EXPECT_EQ(items.GetAddCount(), 1);
    EXPECT_EQ(items.GetWithRowList(), QString());
    EXPECT_EQ(items.GetWithOperate(), QString());

    // The first use left one accepted item; cancelling the second must drop that too, not merely
    // ignore the new choice.
    show(items, [&](QDialog &dialog) {
        choose(0);
        click(dialog, "cmdCancel");
    });
    EXPECT_EQ(items.GetAddCount(), 0);
    EXPECT_EQ(entries().size(), 5); // the next use lists afresh
}

TEST_F(StandardItems, shouldAddAUserItemSelectedAtTheEndWithItsAmountAsTypedAsBaseKey)
{
    // The user defines an item, then cancels a second definition
    QStringList shown;
    show(items, [&](QDialog &dialog) {
        // Both answers are queued before the clicks, because each click opens a modal form that
        // waits for its answer. The first click meets the filled form, the second the Escape.
        dialogs.answerForm([](QDialog &form) {
            auto &user = static_cast<frmFY_AddItems_User &>(form);
            user.nameBox()->setText(QStringLiteral("奖励费"));
            // Enter leads through the form: from name to price, from price to the button, and only
            // there does it accept.
            QTest::keyClick(user.nameBox(), Qt::Key_Return);
            EXPECT_EQ(form.focusWidget(), user.priceBox());
            user.priceBox()->setText(QStringLiteral("1,2万"));
            QTest::keyClick(user.priceBox(), Qt::Key_Return);
            QWidget *sure = form.focusWidget();
            ASSERT_NE(sure, nullptr);
            EXPECT_EQ(sure->objectName(), QStringLiteral("cmdSure"));
            QTest::keyClick(sure, Qt::Key_Return);
        });
        dialogs.answerForm([](QDialog &form) { QTest::keyClick(&form, Qt::Key_Escape); });
        click(dialog, "cmdDefine");
        click(dialog, "cmdDefine");
        shown = entries();
        click(dialog, "cmdSure");
    });
    // Five standard entries and one new one; the cancelled definition adds nothing.
    EXPECT_EQ(shown.size(), 6);
    EXPECT_EQ(shown.last(), QStringLiteral("奖励费"));
    // No entry was chosen by the test, so the new item must have been selected on being added. Its
    // comma survives, since the amount is not split like the standard items text.
    EXPECT_EQ(chosen(), QStringList{QStringLiteral("奖励费=1,2万")});
}
