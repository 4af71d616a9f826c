// The grid driven through its members: cells, looks over ranges, outline, hidden columns, merging.
#include "grid/grid.h"

#include "com/picture.h"

#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

using qv::grid::CellProperty;
using qv::grid::Grid;

namespace {

QString rowTexts(const Grid &g, int row)
{
    QStringList parts;
    for (int c = 0; c < g.cols(); ++c)
        parts << g.textMatrix(row, c);
    return parts.join(QLatin1Char('|'));
}

// Rows 1..n with the given outline: level >= 0 is a node of that level, -1 a plain row.
void buildOutline(Grid &g, const std::vector<int> &levels)
{
    g.setCols(2);
    g.setRows(int(levels.size()) + 1);
    for (int i = 0; i < int(levels.size()); ++i) {
        g.setTextMatrix(i + 1, 1, QString::number(i + 1));
        if (levels[size_t(i)] >= 0) {
            g.setIsSubtotal(i + 1, true);
            g.setRowOutlineLevel(i + 1, levels[size_t(i)]);
        }
    }
    g.setOutlineCol(1);
}

QString shownRows(const Grid &g)
{
    QStringList shown;
    for (int r = 1; r < g.rows(); ++r)
        if (g.rowShown(r))
            shown << QString::number(r);
    return shown.join(QLatin1Char(','));
}

} // namespace

TEST(GridMembers, shouldKeepHeaderRowInTheCellStoreAndShowItInTheHeader)
{
    // Given a grid with one fixed row and one fixed column
    Grid g;
    g.setCols(3);
    g.setRows(3);
    // When the header row and a data row are written
    g.setTextMatrix(0, 1, QStringLiteral("名称"));
    g.setTextMatrix(0, 2, QStringLiteral("单位"));
    g.addItem(QStringLiteral("1\t水泥\tt"));
    // Then the header texts are cells of row 0 and reach the horizontal header
    EXPECT_EQ(rowTexts(g, 0), QStringLiteral("|名称|单位"));
    EXPECT_EQ(rowTexts(g, 3), QStringLiteral("1|水泥|t"));
    EXPECT_EQ(g.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("单位"));
    EXPECT_EQ(g.model()->headerData(2, Qt::Vertical).toString(), QStringLiteral("1"));
}

TEST(GridMembers, shouldKeepCellsInsideANewSizeAndInsertAndRemoveRows)
{
    Grid g;
    g.setCols(3);
    g.setRows(3);
    g.setTextMatrix(1, 1, QStringLiteral("a"));
    g.setTextMatrix(2, 2, QStringLiteral("b"));
    g.setCols(2);
    g.setCols(3);
    EXPECT_EQ(rowTexts(g, 1), QStringLiteral("|a|"));
    EXPECT_EQ(rowTexts(g, 2), QStringLiteral("||")) << "cells outside the smaller size are gone";
    g.addItem(QStringLiteral("x\ty\tz"), 1);
    EXPECT_EQ(rowTexts(g, 1), QStringLiteral("x|y|z"));
    EXPECT_EQ(rowTexts(g, 2), QStringLiteral("|a|"));
    g.removeItem(1);
    EXPECT_EQ(rowTexts(g, 1), QStringLiteral("|a|"));
    EXPECT_EQ(g.rows(), 3);
}

TEST(GridMembers, shouldRefuseIndexesOutsideTheGridNamingTheGrid)
{
    Grid g;
    g.setObjectName(QStringLiteral("F"));
    g.setRows(2);
    g.setCols(2);
    try {
        g.textMatrix(5, 0);
        FAIL() << "no error";
    } catch (const std::out_of_range &e) {
        EXPECT_NE(std::string(e.what()).find("\"F\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("row 5"), std::string::npos) << e.what();
    }
    EXPECT_THROW(g.setColWidth(2, 100), std::out_of_range);
    EXPECT_THROW(g.setRows(-1), std::invalid_argument);
    EXPECT_THROW(g.setFixedCols(-1), std::invalid_argument);
}

TEST(GridMembers, shouldApplyLooksOverARangeAndLeaveOtherCellsAlone)
{
    Grid g;
    g.setCols(4);
    g.setRows(4);
    g.setCell(CellProperty::FontBold, 3, 3, 1, 1, true); // corners in any order
    g.setCell(CellProperty::BackColor, 1, 1, 2, 3, 0xF0F0FA);
    g.setCell(CellProperty::Alignment, 0, 2, 0, 2, qv::grid::CenterCenter);
    EXPECT_TRUE(g.cell(CellProperty::FontBold, 2, 2).toBool());
    EXPECT_FALSE(g.cell(CellProperty::FontBold, 0, 0).toBool());
    EXPECT_EQ(g.cell(CellProperty::BackColor, 2, 3).toInt(), 0xF0F0FA);
    EXPECT_EQ(g.cell(CellProperty::BackColor, 3, 3).toInt(), 0) << "0 is the grid default";
    EXPECT_TRUE(g.cell(CellProperty::FontBold, 3, 3).toBool()) << "bold stays where the colour was not set";
    EXPECT_EQ(g.cell(CellProperty::Alignment, 0, 2).toInt(), qv::grid::CenterCenter);
    EXPECT_EQ(g.cell(CellProperty::Alignment, 0, 1).toInt(), qv::grid::General);
    EXPECT_ANY_THROW(g.setCell(CellProperty::ForeColor, 1, 1, 0x90000000u));
}

TEST(GridMembers, shouldHideTheRowsOfACollapsedNodeUpToTheNextNodeOfItsLevel)
{
    // Rows: 1 node L0, 2 plain, 3 node L1, 4 plain, 5 node L0, 6 plain
    const std::vector<int> levels{0, -1, 1, -1, 0, -1};
    struct Case {
        std::vector<int> collapsed;
        QString shown;
    };
    const Case cases[] = {
        {{}, "1,2,3,4,5,6"},
        {{1}, "1,5,6"},
        {{3}, "1,2,3,5,6"},
        {{1, 3}, "1,5,6"},
        {{5}, "1,2,3,4,5"},
    };
    for (const Case &c : cases) {
        Grid g;
        buildOutline(g, levels);
        for (int r : c.collapsed)
            g.setIsCollapsed(r, int(qv::grid::OutlineState::Collapsed));
        EXPECT_EQ(shownRows(g), c.shown) << "collapsed " << c.collapsed.size();
    }
}

TEST(GridMembers, shouldKeepAnInnerCollapsedNodeClosedWhenItsParentIsExpanded)
{
    Grid g;
    buildOutline(g, {0, -1, 1, -1, 0, -1});
    g.setIsCollapsed(3, 2);
    g.setIsCollapsed(1, 2);
    ASSERT_EQ(shownRows(g), QStringLiteral("1,5,6"));
    g.setIsCollapsed(1, 0);
    EXPECT_EQ(shownRows(g), QStringLiteral("1,2,3,5,6"));
    g.outline(1); // nodes of level 1 and deeper closed, level 0 open
    EXPECT_EQ(shownRows(g), QStringLiteral("1,2,3,5,6"));
    g.outline(0);
    EXPECT_EQ(shownRows(g), QStringLiteral("1,5"));
    g.outline(-1);
    EXPECT_EQ(shownRows(g), QStringLiteral("1,2,3,4,5,6"));
}

TEST(GridMembers, shouldKeepHiddenColumnsHiddenAcrossAReloadAndARowRebuild)
{
    // Given a grid whose column 2 is hidden and column 3 has width 0
    Grid g;
    g.setCols(5);
    g.setRows(4);
    g.setColHidden(2, true);
    g.setColWidth(3, 0);
    // When the rows are reloaded and an outline change rebuilds the shown rows
    g.setRows(1);
    g.setRows(50);
    g.setIsSubtotal(1, true);
    g.setIsCollapsed(1, 2);
    ASSERT_FALSE(g.rowShown(2));
    // Then both columns stay hidden, in the members and in the view
    EXPECT_TRUE(g.colHidden(2));
    EXPECT_EQ(g.colWidth(3), 0);
    EXPECT_TRUE(g.isColumnHidden(1)) << "view column of grid column 2";
    EXPECT_TRUE(g.isColumnHidden(2)) << "view column of grid column 3";
    EXPECT_FALSE(g.isColumnHidden(0));
    // And rows appended below a collapsed node at the end keep them hidden too
    g.setRows(3);
    g.setIsSubtotal(2, true);
    g.setIsCollapsed(2, 2);
    ASSERT_TRUE(g.rowShown(2));
    g.setRows(6);
    EXPECT_FALSE(g.rowShown(4));
    EXPECT_TRUE(g.isColumnHidden(1));
    // And a width above 0 shows the column again
    g.setColWidth(3, 1000);
    EXPECT_FALSE(g.isColumnHidden(2));
}

TEST(GridMembers, shouldMergeEqualNeighbouringCellsOnlyInMarkedRows)
{
    Grid g;
    g.setFixedCols(0);
    g.setCols(3);
    g.setRows(3);
    for (int r = 1; r <= 2; ++r) {
        g.setTextMatrix(r, 0, QStringLiteral("标题"));
        g.setTextMatrix(r, 1, QStringLiteral("标题"));
    }
    g.setMergeCells(1);
    g.setMergeRow(1, true);
    ASSERT_TRUE(g.rowShown(1)); // brings the view up to date
    EXPECT_EQ(g.columnSpan(0, 0), 2);
    EXPECT_EQ(g.columnSpan(1, 0), 1) << "unmarked row";
    g.setTextMatrix(1, 1, QStringLiteral("其他"));
    ASSERT_TRUE(g.rowShown(1));
    EXPECT_EQ(g.columnSpan(0, 0), 1);
}

TEST(GridMembers, shouldMergeMarkedColumnsDownAndMarkedRowsAcrossWhatIsLeft)
{
    // The heading block of a rate table: column 0 joins its two heading rows, row 0 its columns.
    Grid g;
    g.setFixedRows(0);
    g.setFixedCols(0);
    g.setCols(4);
    g.setRows(4);
    g.setCell(qv::grid::CellProperty::Text, 0, 0, 1, 0, QStringLiteral("工程所在地"));
    g.setCell(qv::grid::CellProperty::Text, 0, 1, 0, 3, QStringLiteral("路线"));
    g.setTextMatrix(2, 0, QStringLiteral("甲"));
    g.setTextMatrix(3, 0, QStringLiteral("乙"));
    g.setMergeCells(1);
    g.setMergeCol(0, true);
    g.setMergeRow(0, true);
    ASSERT_TRUE(g.rowShown(0)); // brings the view up to date
    EXPECT_EQ(g.rowSpan(0, 0), 2);
    EXPECT_EQ(g.columnSpan(0, 0), 1) << "the cell of the column's span takes no row span";
    EXPECT_EQ(g.columnSpan(0, 1), 3);
    EXPECT_EQ(g.rowSpan(2, 0), 1) << "different texts stay apart";
    // A hidden row breaks the run: rows joined must be shown one under the other
    g.setTextMatrix(2, 0, QStringLiteral("工程所在地"));
    g.setRowHidden(1, true);
    ASSERT_TRUE(g.rowShown(0));
    EXPECT_EQ(g.rowSpan(0, 0), 1);
}

TEST(GridMembers, shouldFindRowsAndColumnsByTextAndKey)
{
    Grid g;
    g.setCols(3);
    g.setRows(4);
    g.setTextMatrix(2, 1, QStringLiteral("C001"));
    g.setTextMatrix(3, 1, QStringLiteral("c001"));
    g.setColKey(2, QStringLiteral("SC"));
    g.setColData(2, 17);
    EXPECT_EQ(g.findRow(QStringLiteral("c001"), -1, 1), 3);
    EXPECT_EQ(g.findRow(QStringLiteral("c001"), -1, 1, false), 2);
    EXPECT_EQ(g.findRow(QStringLiteral("C0"), -1, 1, true, false), 2);
    EXPECT_EQ(g.findRow(QStringLiteral("X"), -1, 1), -1);
    EXPECT_EQ(g.colIndex(QStringLiteral("SC")), 2);
    EXPECT_EQ(g.colData(2).toInt(), 17);
}

TEST(GridMembers, shouldMoveTheCurrentCellAndRaiseRowColChangeOnce)
{
    Grid g;
    g.setCols(4);
    g.setRows(10);
    ASSERT_EQ(g.row(), 1) << "the first non-fixed cell is current";
    QStringList log;
    QObject::connect(&g, &Grid::afterRowColChange, [&](int oldRow, int oldCol, int newRow, int newCol) {
        log << QStringLiteral("%1,%2->%3,%4").arg(oldRow).arg(oldCol).arg(newRow).arg(newCol);
    });
    QObject::connect(&g, &Grid::rowColChange, [&] { log << QStringLiteral("change"); });
    g.setRow(5);
    g.setCol(3);
    g.setRow(5);
    g.select(2, 1, 4, 3);
    EXPECT_EQ(log.join(' '), QStringLiteral("1,1->5,1 change 5,1->5,3 change 5,3->2,1 change"));
    EXPECT_EQ(g.rowSel(), 4);
    EXPECT_EQ(g.colSel(), 3);
    g.setRow(8);
    g.setRows(3);
    EXPECT_EQ(g.row(), 2) << "a current row beyond the rows is pulled back";
}

TEST(GridMembers, shouldScrollARowToTheTopAndSkipHiddenRows)
{
    Grid g;
    g.resize(300, 200);
    g.setCols(2);
    g.setRows(500);
    g.show();
    g.setTopRow(120);
    EXPECT_EQ(g.topRow(), 120);
    g.setRowHidden(121, true);
    g.setTopRow(200);
    EXPECT_EQ(g.topRow(), 200);
    EXPECT_FALSE(g.rowShown(121));
    EXPECT_TRUE(g.rowShown(122));
}

TEST(GridMembers, shouldKeepSeveralFixedColumnsOutOfTheScrollingCells)
{
    // Given a grid whose first three columns become fixed, as a header double-click asks
    Grid g;
    g.resize(600, 200);
    g.setCols(6);
    g.setRows(5);
    g.setColWidth(0, 300);
    g.setColWidth(1, 900);
    g.setColWidth(2, 600);
    g.setTextMatrix(2, 1, QStringLiteral("C001"));
    g.setCol(1);
    g.show();
    g.setFixedCols(3);
    // Then the scrolling cells begin at column 3, the current cell moved there, and the fixed
    // columns sit side by side in the row header with their widths
    EXPECT_EQ(g.model()->columnCount(), 3);
    EXPECT_EQ(g.col(), 3);
    EXPECT_EQ(g.verticalHeader()->sizeHint().width(), (300 + 900 + 600) / 15);
    // And a press on the row header tells which fixed column is under the mouse
    QTest::mousePress(g.verticalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(20 + 30, g.verticalHeader()->sectionViewportPosition(1) + 3));
    EXPECT_EQ(g.mouseRow(), 2);
    EXPECT_EQ(g.mouseCol(), 1);
    // And one fixed column again gives the columns back
    g.setFixedCols(1);
    EXPECT_EQ(g.model()->columnCount(), 5);
    EXPECT_EQ(g.textMatrix(2, 1), QStringLiteral("C001"));
}

TEST(GridMembers, shouldKeepOnePictureForAnImageSetOnManyCells)
{
    Grid g;
    g.setCols(3);
    g.setRows(100);
    QImage globe(16, 16, QImage::Format_ARGB32);
    globe.fill(Qt::blue);
    const auto picture = qv::com::Picture::fromImage(globe);
    for (int r = 1; r < 100; ++r)
        g.setCell(CellProperty::Picture, r, 2, QVariant::fromValue(picture));
    const QPixmap first = g.cell(CellProperty::Picture, 1, 2).value<QPixmap>();
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(first.cacheKey(), g.cell(CellProperty::Picture, 99, 2).value<QPixmap>().cacheKey());
    g.setCell(CellProperty::Picture, 1, 2, QVariant());
    EXPECT_TRUE(g.cell(CellProperty::Picture, 1, 2).value<QPixmap>().isNull());
}

TEST(GridMembers, shouldKeepTheLastColumnsWidthWhenItIsStretchedToTheEdge)
{
    Grid g;
    g.setCols(3);
    g.setRows(3);
    g.setColWidth(2, 900);
    g.setAllowUserResizing(1);
    g.setExtendLastCol(true);
    g.resize(800, 200);
    g.show();
    EXPECT_GT(g.columnWidth(1), 900 / 15) << "the view stretches it";
    EXPECT_EQ(g.colWidth(2), 900) << "the grid keeps the width it was given";
    g.horizontalHeader()->resizeSection(0, 100); // a user's drag on column 1
    EXPECT_EQ(g.colWidth(1), 1500);
}

TEST(GridMembers, shouldKeepTheWidthOfTheColumnStretchedInPlaceOfAHiddenLastOne)
{
    // Given a grid whose last column is hidden, so the one before it is stretched to the edge
    Grid g;
    g.setCols(4);
    g.setRows(3);
    g.setColWidth(2, 900);
    g.setColWidth(3, 900);
    g.setAllowUserResizing(1);
    g.setExtendLastCol(true);
    g.setColHidden(3, true);
    g.resize(800, 200);
    g.show();
    EXPECT_GT(g.columnWidth(1), 900 / 15) << "the view stretches it";
    // Then it keeps the width it was given, and has it again once the last column shows
    EXPECT_EQ(g.colWidth(2), 900);
    g.setColHidden(3, false);
    EXPECT_EQ(g.colWidth(2), 900);
    EXPECT_EQ(g.columnWidth(1), 900 / 15);
}
