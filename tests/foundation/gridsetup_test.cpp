// Grid layouts read from a real layout database, and the common grid looks, checked on the grid.
#include "foundation/gridsetup.h"

#include "dao/daoerror.h"
#include "grid/grid.h"
#include "tempfolder.h"
#include "testdb.h"

#include <QDir>
#include <gtest/gtest.h>

using qv::grid::CellProperty;
using qv::grid::Grid;

namespace {

// The rows in these tests are positional, so this order gives each value its meaning: {9, "单价",
// 14, 1100, 3, 2, 0} is Code 9, ID 14, Width 1100, Align 3, FixAlign 2, Hide 0.
const QStringList LayoutColumns{"Code", "Name", "ID", "Width", "Align", "FixAlign", "Hide"};

// Gives each test its own temporary folder and a new grid, so a layout file or column left by one
// test cannot reach the next.
class LayoutFixture : public ::testing::Test
{
protected:
    // A "System/TableSetup.mdb" with the given TableStruct_Mate rows.
    QString layoutDatabase(const QList<QVariantList> &rows)
    {
        QDir().mkpath(temp.file(QStringLiteral("System")));
        return qv::test::createDatabase(temp.file(QStringLiteral("System/TableSetup.mdb")),
                                        {QStringLiteral("keyinfo"), QStringLiteral("tablesetup")},
                                        {{QStringLiteral("TableStruct_Mate"), LayoutColumns, rows}});
    }

    // The grid a caller has before laying it out: seven columns with texts in row 0.
    void prepareGrid()
    {
        // Seven columns are more than the layouts here fill, so a successful load has to shrink
        // the grid, and a refused one has to leave both the count and the "old" texts as they
        // were.
        grid.setCols(7);
        grid.setRows(3);
        for (int c = 0; c < 7; ++c)
            grid.setTextMatrix(0, c, QStringLiteral("old%1").arg(c));
    }

    QString headers() const
    {
        // Joining the header row lets one comparison check the number, order and texts of the
        // columns together.
        QStringList h;
        for (int c = 0; c < grid.cols(); ++c)
            h << grid.textMatrix(0, c);
        return h.join(QLatin1Char('|'));
    }

    qv::test::TempFolder temp;
    Grid grid;
};

// An invalid QVariant is stored as a database null, which the loader must tell apart from 0.
QVariant null() { return QVariant(); }

} // namespace

TEST_F(LayoutFixture, shouldLayOutColumnsInCodeOrderWithTheirSettings)
{
    // Given rows stored out of order, with codes that have gaps
    const QString db = layoutDatabase({
        {9, QStringLiteral("单价"), 14, 1100, 3, 2, 0},
        {0, QStringLiteral("序号"), 0, 500, 2, 0, 0},
        {5, QStringLiteral("名称"), 3, 3000, 1, 0, 0},
        {7, QStringLiteral("材料号"), 20, 800, 0, 0, -1},
    });
    prepareGrid();
    // When the layout is loaded
    qv::LoadGridSetup(db, QStringLiteral("TableStruct_Mate"), grid);
    // Then column 0 and three appended columns carry the layout
    EXPECT_EQ(headers(), QStringLiteral("序号|名称|材料号|单价"));
    // Codes only set the order: 0, 5, 7, 9 become columns 0 to 3 with the gaps closed. The column
    // data carries the row's ID, so column 1 (Code 5) holds 3 and column 3 (Code 9) holds 14.
    EXPECT_EQ(grid.colData(1).toInt(), 3);
    EXPECT_EQ(grid.colData(3).toInt(), 14);
    EXPECT_EQ(grid.colWidth(0), 500);
    EXPECT_EQ(grid.colWidth(1), 3000);
    EXPECT_EQ(grid.colAlignment(0), qv::grid::CenterCenter);
    EXPECT_EQ(grid.colAlignment(1), qv::grid::LeftCenter);
    EXPECT_EQ(grid.colAlignment(2), qv::grid::General) << "Align 0 keeps the default";
    EXPECT_EQ(grid.colAlignment(3), qv::grid::RightCenter);
    // FixAlign applies to the header cell alone; the cell below still follows Align 3, which is
    // right.
    EXPECT_EQ(grid.cell(CellProperty::Alignment, 0, 3).toInt(), qv::grid::CenterCenter) << "FixAlign 2";
    EXPECT_EQ(grid.cell(CellProperty::Alignment, 1, 3).toInt(), qv::grid::RightCenter) << "header only";
    EXPECT_TRUE(grid.colHidden(2));
    EXPECT_FALSE(grid.colHidden(3));
    EXPECT_NEAR(grid.rowHeight(0), 350, 15);
    EXPECT_EQ(grid.allowUserResizing(), 1);
    // And the hidden column stays hidden when the rows are loaded afterwards
    grid.setRows(1);
    // Dropping to the header row and growing again rebuilds the body rows, which must not bring
    // the hidden column back.
    grid.setRows(200);
    EXPECT_TRUE(grid.colHidden(2));
    // This call counts one lower than colHidden: grid column 2, the only one with Hide set, is 1
    // here.
    EXPECT_TRUE(grid.isColumnHidden(1));
}

TEST_F(LayoutFixture, shouldGiveEachRowOfCodeZeroOrLessToColumnZeroTheLastOneWinning)
{
    const QString db = layoutDatabase({
        {0, QStringLiteral("甲"), 1, 400, 0, 0, 0},
        {-1, QStringLiteral("乙"), 2, 600, 0, 0, 0},
        {1, QStringLiteral("丙"), 3, 900, 0, 0, 0},
        {1, QStringLiteral("丁"), 4, 900, 0, 0, 0},
    });
    // The table is stored as TableStruct_Mate, so this also shows that the name is matched without
    // regard to letter case.
    qv::LoadGridSetup(db, QStringLiteral("tablestruct_mate"), grid);
    EXPECT_EQ(headers(), QStringLiteral("甲|丙|丁")) << "Code -1 sorts first, 0 overwrites it; repeated 1s each append";
    // The later row replaces the ID as well as the text: 1 comes from Code 0, not 2 from Code -1.
    EXPECT_EQ(grid.colData(0).toInt(), 1);
}

TEST_F(LayoutFixture, shouldLeaveOneColumnUnderAHeaderRowForAnEmptyLayout)
{
    const QString db = layoutDatabase({});
    prepareGrid();
    qv::LoadGridSetup(db, QStringLiteral("TableStruct_Mate"), grid);
    // An empty table still counts as a layout, so the old seven columns go, unlike with a missing
    // database, where the grid keeps them.
    EXPECT_EQ(grid.cols(), 1);
    EXPECT_EQ(grid.colWidth(0), 400);
    EXPECT_NEAR(grid.rowHeight(0), 350, 15);
}

TEST_F(LayoutFixture, shouldLeaveTheGridUntouchedWhenTheLayoutDatabaseIsMissing)
{
    prepareGrid();
    // No database was created in this test. The call must return without throwing, and
    // allowUserResizing staying 0 shows that it stopped before the settings a successful load
    // makes.
    qv::LoadGridSetup(temp.file(QStringLiteral("System/TableSetup.mdb")), QStringLiteral("TableStruct_Mate"), grid);
    EXPECT_EQ(grid.cols(), 7);
    EXPECT_EQ(grid.allowUserResizing(), 0);
    EXPECT_EQ(headers(), QStringLiteral("old0|old1|old2|old3|old4|old5|old6"));
}

TEST_F(LayoutFixture, shouldRefuseATableNameTheDatabaseDoesNotHoldBeforeAnySql)
{
    const QString db = layoutDatabase({{0, QStringLiteral("序号"), 0, 500, 2, 0, 0}});
    prepareGrid();
    // A table name cannot be bound as an SQL parameter, so it has to be compared with the tables
    // present before it enters a statement. The first name is merely absent; the second would drop
    // the table if its text were run.
    for (const QString &name : {QStringLiteral("TableStruct_Fee"),
                                QStringLiteral("TableStruct_Mate; DROP TABLE TableStruct_Mate")}) {
        try {
            qv::LoadGridSetup(db, name, grid);
            FAIL() << "no error for " << name.toStdString();
        } catch (const qv::dao::DaoError &e) {
            EXPECT_TRUE(e.fileName().endsWith(QStringLiteral("TableSetup.mdb"))) << e.what();
        }
    }
    EXPECT_EQ(grid.cols(), 7) << "the grid is untouched";
    qv::LoadGridSetup(db, QStringLiteral("TableStruct_Mate"), grid);
    EXPECT_EQ(headers(), QStringLiteral("序号")) << "the table is still there";
}

TEST_F(LayoutFixture, shouldNameTheTableAndRowOfABadNumberAndLeaveTheGridUntouched)
{
    struct Case {
        QVariantList badRow;
        const char *expected;
    };
    // The row number in the message counts rows in Code order, so Code 2 after Codes 0 and 1 is
    // row 3. A null Code sorts first, which makes it row 1, and there is no Code to show. 5e9 is a
    // valid number but exceeds 2147483647, the largest 32-bit value.
    const Case cases[] = {
        {{2, QStringLiteral("单价"), 14, null(), 3, 0, 0}, "TableStruct_Mate row 3 (Code 2): Width is empty"},
        {{2, QStringLiteral("单价"), null(), 900, 3, 0, 0}, "TableStruct_Mate row 3 (Code 2): ID is empty"},
        {{2, QStringLiteral("单价"), 14, 900, 3, 0, null()}, "TableStruct_Mate row 3 (Code 2): Hide is empty"},
        {{2, QStringLiteral("单价"), QStringLiteral("abc"), 900, 3, 0, 0}, "ID \"abc\" is not a number"},
        {{2, QStringLiteral("单价"), 14, 5e9, 3, 0, 0}, "Width 5000000000 is outside the 32-bit range"},
        {{null(), QStringLiteral("单价"), 14, 900, 3, 0, 0}, "TableStruct_Mate row 1: Code is empty"},
    };
    for (const Case &c : cases) {
        // A folder per case keeps each bad row in a database of its own.
        qv::test::TempFolder folder;
        const QString db = qv::test::createDatabase(
            folder.file(QStringLiteral("TableSetup.mdb")), {QStringLiteral("keyinfo"), QStringLiteral("tablesetup")},
            {{QStringLiteral("TableStruct_Mate"), LayoutColumns,
              {{0, QStringLiteral("序号"), 0, 500, 2, 0, 0}, {1, QStringLiteral("名称"), 3, 3000, 1, 0, 0}, c.badRow}}});
        Grid g;
        g.setCols(5);
        g.setTextMatrix(0, 1, QStringLiteral("old"));
        try {
            qv::LoadGridSetup(db, QStringLiteral("TableStruct_Mate"), g);
            ADD_FAILURE() << "no error for " << c.expected;
        } catch (const qv::dao::DaoError &e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("TableSetup.mdb"), std::string::npos) << e.what();
        }
        // Where the bad row has Code 2, two good rows precede it. A loader that wrote columns
        // while still checking rows would already have changed the grid by then, so all rows must
        // be checked first.
        EXPECT_EQ(g.cols(), 5) << c.expected;
        EXPECT_EQ(g.textMatrix(0, 1), QStringLiteral("old")) << c.expected;
    }
}

TEST_F(LayoutFixture, shouldRoundFractionalIdsAndWidthsHalfToEven)
{
    // Halves go to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and both 1000.5 and 999.5 give
    // 1000. Rounding halves up would give 3 and 1001 in the first row, and truncating would give 3
    // and 999 in the second.
    const QString db = layoutDatabase({{0, QString(), 2.5, 1000.5, 0, 0, 0}, {1, QString(), 3.5, 999.5, 0, 0, 0}});
    qv::LoadGridSetup(db, QStringLiteral("TableStruct_Mate"), grid);
    EXPECT_EQ(grid.colData(0).toInt(), 2);
    EXPECT_EQ(grid.colWidth(0), 1000);
    EXPECT_EQ(grid.colData(1).toInt(), 4);
    EXPECT_EQ(grid.colWidth(1), 1000);
}

TEST(GridLooks, shouldGiveTheCommonLookWithBorderAndEditingAsAsked)
{
    struct Case {
        bool border, editable;
    };
    // The two cases set the flags to opposite values, so swapped arguments or a flag that is
    // ignored would fail.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        Grid g;
        g.setCols(3);
        qv::InitGrid(g, c.border, c.editable);
        EXPECT_EQ(g.appearance(), 0);
        EXPECT_EQ(g.rowHeightMin(), 300);
        EXPECT_EQ(g.gridLines(), 3);
        EXPECT_FALSE(g.wordWrapCells());
        EXPECT_EQ(g.allowSelection(), 1);
        EXPECT_TRUE(g.tabKeyNavigation());
        EXPECT_TRUE(g.extendLastCol());
        EXPECT_EQ(g.borderStyle(), c.border ? 1 : 0);
        EXPECT_EQ(g.editable(), c.editable ? qv::grid::EditMode::KeyboardMouse : qv::grid::EditMode::None);
        EXPECT_EQ(g.colWidth(0), 400);
        g.setRows(2);
        g.setNumberMatrix(1, 1, 1234.5, QStringLiteral("#,##0.00"));
        EXPECT_EQ(g.textMatrix(1, 1), QStringLiteral("1,234.50")) << "numbers in the system's formats";
    }
    // The common look sets the width of column 0, so a grid without columns must pass through
    // without an error or a new column.
    Grid empty;
    empty.setCols(0);
    qv::InitGrid(empty, true, true);
    EXPECT_EQ(empty.cols(), 0);
}

TEST(GridLooks, shouldSwitchEditingWithItsColourCue)
{
    Grid g;
    qv::SetGridEditable(true, g);
    EXPECT_EQ(g.editable(), qv::grid::EditMode::KeyboardMouse);
    // OLE colours hold blue in the high byte and red in the low one: 0x800000 is blue 128, where
    // an RGB reading would give dark red.
    EXPECT_EQ(g.editableCueColor(), 0x800000) << "dark blue as an OLE colour";
    qv::SetGridEditable(false, g);
    EXPECT_EQ(g.editable(), qv::grid::EditMode::None);
    EXPECT_EQ(g.editableCueColor(), 0x808080);
}

TEST(GridLooks, shouldGiveThePickListItsEditableLook)
{
    Grid g;
    g.setCols(4);
    qv::InitGrid_Edit(g);
    EXPECT_TRUE(g.editOnClick());
    EXPECT_EQ(g.editable(), qv::grid::EditMode::KeyboardMouse);
    // The pick list has its own measures, 350 wide and 320 high, against 400 and 300 from
    // InitGrid.
    EXPECT_EQ(g.colWidth(0), 350);
    EXPECT_EQ(g.rowHeightMin(), 320);
    EXPECT_EQ(g.appearance(), 2);
    EXPECT_EQ(g.borderStyle(), 1);
    // Read in the same byte order, this is red 50, green 60, blue 180.
    EXPECT_EQ(g.editableCueColor(), int(0xB43C32));
}
