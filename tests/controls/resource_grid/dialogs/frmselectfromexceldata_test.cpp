// The selection dialog of the spreadsheet import: one row per pair with the spreadsheet side
// highlighted, every pair ticked when added, OK keeping the ticked pairs in list order, Cancel
// none, and only the tick boxes open to the user.
#include "dialogdriver.h"

#include "frmselectfromexceldata.h"

#include "com/olecolor.h"
#include "grid/grid.h"
#include "ui/scripteddialogs.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::mate;

namespace {

// Zero-based index of the column titled "选择".
constexpr int ColTick = 8;

// Five pairs: spreadsheet code "S<n>", price n + 0.5; resource n * 1000 of "K<n>".
void addFive(frmSelectFromExcelData &f)
{
    f.Load();
    // Every value differs by pair and by side: pair 2 is "S2" at 2.5 against resource 2000 of "K2"
    // at 20. A mixed-up argument or row therefore shows in the kept text.
    for (int n = 1; n <= 5; ++n)
        f.AddItem(QString("S%1").arg(n), QString("表名%1").arg(n), "t", n + 0.5, QString("K%1").arg(n), n * 1000,
                  QString("材料%1").arg(n), "吨", n * 10.0);
}

QString kept(const frmSelectFromExcelData &f)
{
    QStringList out;
    // Kept entries are numbered from 1, and the count bounds what belongs to the last OK. Pair 2
    // of addFive reads "2000/K2/2.5".
    for (int k = 1; k <= f.GetCallCount(); ++k)
        out << QString("%1/%2/%3").arg(f.GetCallMateID(k)).arg(f.GetCallMateKey(k)).arg(f.GetCallPrice(k));
    return out.join('|');
}

} // namespace

TEST(FrmSelectFromExcelDataTest, shouldShowEachPairTickedWithTheSpreadsheetSideHighlighted)
{
    frmSelectFromExcelData f;
    f.Load();
    // The spreadsheet side comes first in the arguments, but the grid puts the resource's name,
    // unit and price before it. Only the code, "0101", leads the row from the spreadsheet side.
    f.AddItem("0101", "螺纹钢", "t", 12.5, "CJ1", 100000, "钢筋 HRB400", "吨", 4260);
    ui::ScriptedDialogs script;
    script.answerForm([&](QDialog &form) {
        const grid::Grid &g = *f.grid();
        EXPECT_EQ(form.windowTitle(), "选择");
        ASSERT_EQ(g.rows(), 2);
        ASSERT_EQ(g.cols(), 10);
        QStringList titles, cells;
        for (int c = 0; c < 10; ++c) {
            titles << g.textMatrix(0, c);
            cells << g.textMatrix(1, c);
        }
        EXPECT_EQ(titles.join('|'), "|编号|名称|单位|单价|对应材料名称|单位|单价|选择|");
        // The cell under the tick column is empty because its state is held as the Checked
        // property, not as text.
        EXPECT_EQ(cells.join('|'), "1|0101|钢筋 HRB400|吨|4260|螺纹钢|t|12.5||CJ1");
        // The resource ID travels as row data and its key in column 9, whose width is 0, so the
        // user sees neither while OK can still read both.
        EXPECT_EQ(g.rowData(1).toInt(), 100000);
        EXPECT_EQ(g.colWidth(9), 0);
        EXPECT_EQ(g.cell(grid::CellProperty::Checked, 1, ColTick).toInt(), int(grid::Tick::Checked));
        EXPECT_TRUE(g.cell(grid::CellProperty::FontBold, 1, 7).toBool());
        EXPECT_EQ(g.cell(grid::CellProperty::ForeColor, 1, 7).toInt(), int(com::rgb(255, 0, 0)));
        for (int c : {5, 6, 7})
            EXPECT_EQ(g.cell(grid::CellProperty::BackColor, 1, c).toInt(), int(com::rgb(240, 240, 240)));
        // The resource's own price column reads 0 rather than the grey, so the highlight stops at
        // the spreadsheet's three columns.
        EXPECT_EQ(g.cell(grid::CellProperty::BackColor, 1, 4).toInt(), 0);
        test::press(form, "cmdSure");
    });
    f.ShowModal();
    // The price kept is the spreadsheet's 12.5, not the resource's 4260.
    EXPECT_EQ(kept(f), "100000/CJ1/12.5");
}

TEST(FrmSelectFromExcelDataTest, shouldKeepTheTickedPairsInListOrder)
{
    struct Case
    {
        std::vector<int> untick;
        bool cancel;
        QString kept;
    };
    // Unticking from the front, middle and end shows that the kept entries close up without gaps.
    // In the last case four ticks remain, yet Cancel keeps nothing.
    const Case cases[] = {
        {{}, false, "1000/K1/1.5|2000/K2/2.5|3000/K3/3.5|4000/K4/4.5|5000/K5/5.5"},
        {{1, 3, 5}, false, "2000/K2/2.5|4000/K4/4.5"},
        {{1, 2, 3, 4, 5}, false, ""},
        {{1}, true, ""},
    };
    for (const Case &c : cases) {
        frmSelectFromExcelData f;
        addFive(f);
        ui::ScriptedDialogs script;
        script.answerForm([&](QDialog &form) {
            // Row 0 holds the titles, so grid row r is pair r.
            for (int r : c.untick)
                f.grid()->setCell(grid::CellProperty::Checked, r, ColTick, int(grid::Tick::Unchecked));
            test::press(form, c.cancel ? "cmdCancel" : "cmdSure");
        });
        f.ShowModal();
        EXPECT_EQ(kept(f), c.kept) << c.kept.toStdString();
    }
}

TEST(FrmSelectFromExcelDataTest, shouldKeepEarlierEntriesOverACancelButCountNone)
{
    frmSelectFromExcelData f;
    addFive(f);
    ui::ScriptedDialogs script;
    script.answerForm([&](QDialog &form) { test::press(form, "cmdSure"); });
    f.ShowModal();
    ASSERT_EQ(f.GetCallCount(), 5);

    // Loading again sets the count to 0 but leaves the earlier entries in place, as K5 below
    // shows.
    f.Load();
    EXPECT_EQ(f.GetCallCount(), 0);
    script.answerForm([&](QDialog &form) {
        EXPECT_EQ(f.grid()->rows(), 1); // no pair added: the title row only
        test::press(form, "cmdCancel");
    });
    f.ShowModal();
    EXPECT_EQ(f.GetCallCount(), 0);
    // The getters check against the stored entries and not against the count: entry 5 is readable
    // while the count is 0, and 6 and 0 lie outside the range 1 to 5.
    EXPECT_EQ(f.GetCallMateKey(5), "K5");
    EXPECT_THROW(f.GetCallMateID(6), std::out_of_range);
    EXPECT_THROW(f.GetCallPrice(0), std::out_of_range);

    // A dialog that has never kept a pair has no entries at all, so even the first one is out of
    // range.
    frmSelectFromExcelData fresh;
    EXPECT_THROW(fresh.GetCallMateKey(1), std::out_of_range);
}

TEST(FrmSelectFromExcelDataTest, shouldOpenOnlyTheTickBoxesToTheKeyboard)
{
    frmSelectFromExcelData f;
    addFive(f);
    ui::ScriptedDialogs script;
    script.answerForm([&](QDialog &form) {
        // Shown explicitly so that the key presses reach a visible grid.
        form.show();
        grid::Grid &g = *f.grid();
        EXPECT_EQ(g.col(), ColTick); // the current cell starts on the first tick box
        EXPECT_EQ(g.editable(), grid::EditMode::KeyboardMouse);
        QTest::keyClick(&g, Qt::Key_Space);
        EXPECT_EQ(g.cell(grid::CellProperty::Checked, 1, ColTick).toInt(), int(grid::Tick::Unchecked));
        // Editing follows the current cell: leaving the tick column switches it off, so the
        // explicit editCell below must not open an editor.
        QTest::keyClick(&g, Qt::Key_Left);
        EXPECT_EQ(g.col(), 7);
        EXPECT_EQ(g.editable(), grid::EditMode::None);
        g.editCell();
        EXPECT_FALSE(g.isEditing());
        // Back to the tick column before going down, so the second row is entered on its tick box
        // and editing is on again.
        QTest::keyClick(&g, Qt::Key_Right);
        QTest::keyClick(&g, Qt::Key_Down);
        EXPECT_EQ(g.row(), 2);
        EXPECT_EQ(g.editable(), grid::EditMode::KeyboardMouse);
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    f.ShowModal();
    // Four pairs were still ticked when Esc closed the dialog; it counts as a Cancel and keeps
    // none.
    EXPECT_EQ(f.GetCallCount(), 0);
}
