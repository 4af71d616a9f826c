// The demo's resource-price pane: the item tree of the current work beside its resource grid; a
// click on an item node loads that item's resources.
#include "demowindow.h"
#include "eventlog.h"
#include "matepane.h"
#include "samplebuilder.h"
#include "samplelocation.h"
#include "samplemate.h"

#include "com/dispatch.h"
#include "dao/recordset.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "grid/grid.h"

#include "tempfolder.h"

#include <QCoreApplication>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace qv;
using qv::com::InvokeKind;

namespace {

constexpr int TextMatrix = 130; // of the grid

QString cell(QWidget *grid, int row, int col)
{
    return com::invoke(grid, TextMatrix, InvokeKind::PropertyGet, {row, col}).toString();
}

// The grid's names of the rows below the header, "|"-joined.
QString names(QWidget *grid)
{
    QStringList out;
    for (int r = 1; r < grid->property("Rows").toInt(); ++r)
        out << cell(grid, r, 3);
    return out.join('|');
}

// The demo window over a fresh sample, shown.
class MatePaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(1280, 900);
        window.show();
        pane = window.matePane();
        ASSERT_NE(pane, nullptr);
        ASSERT_NE(pane->grid(), nullptr);
        cells = pane->grid()->findChild<grid::Grid *>(QStringLiteral("F"));
        ASSERT_NE(cells, nullptr);
    }

    test::TempFolder folder;
    const sample::SampleFolders s = sample::BuildSample(folder.path(), demo::SchemaDir());
    demo::DemoWindow window{s};
    demo::MatePane *pane = nullptr;
    grid::Grid *cells = nullptr;
};

} // namespace

TEST_F(MatePaneTest, shouldListTheWorkThenTheResourcesOfTheItemNodeClicked)
{
    QWidget *grid = cells;

    // Given the resource grid's sample work, its whole list is shown
    window.setWork(sample::kGridWorkID);
    EXPECT_TRUE(names(grid).startsWith("建设工程材料|现场预制混凝土盖板|综合工日")) << names(grid).toStdString();
    EXPECT_TRUE(names(grid).contains("配比材料"));

    // When the quota item "A5-1" is clicked in the item tree
    auto *tree = pane->tree()->findChild<QTreeWidget *>();
    ASSERT_NE(tree, nullptr);
    const QList<QTreeWidgetItem *> found = tree->findItems(QStringLiteral("A5-1 "), Qt::MatchStartsWith | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    tree->scrollToItem(found[0]);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found[0]).center());
    // Then the grid lists that item's resources with their unit content
    EXPECT_EQ(names(grid), "建设工程材料|综合工日|水|双锥反转出料混凝土搅拌机 出料容量 500L|混凝土振捣器 平板式|人工小计|"
                           "材料小计|机械小计|配比材料|现场搅拌混凝土 C15|人工小计|材料小计|机械小计");
    EXPECT_EQ(cell(grid, 2, 6), "6.20");
    EXPECT_TRUE(window.log()->toPlainText().contains("NodeClick"));
}

TEST_F(MatePaneTest, shouldCommitAMarketPriceTypedInTheGridAndShowTheSubtotalItChanged)
{
    grid::Grid *grid = cells;
    window.setWork(2); // an installation work: its differences are market minus quota prices
    const int sc = grid->colIndex("SC");
    int row = -1;
    for (int r = 1; r < grid->rows() && row < 0; ++r)
        if (grid->rowData(r).toInt() == 0 && !grid->textMatrix(r, 1).isEmpty() && !grid->textMatrix(r, sc).isEmpty())
            row = r;
    ASSERT_GT(row, 0);
    const QString before = pane->subtotalText();
    EXPECT_TRUE(before.startsWith(QStringLiteral("价差小计"))) << before.toStdString();
    const double price = grid->textMatrix(row, sc).toDouble() + 10;

    grid->select(row, sc);
    const QString typed = QString::number(price);
    QTest::keyClicks(grid, typed.left(1)); // the first key typed opens the editor, which takes the rest
    ASSERT_NE(grid->editWindow(), nullptr);
    QTest::keyClicks(grid->editWindow(), typed.mid(1));
    QTest::keyClick(grid->editWindow(), Qt::Key_Return);
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(grid->textMatrix(row, sc), FormatNumber(price, u"0.00"));
    EXPECT_NE(pane->subtotalText(), before);
    const dao::Database work = OpenDB(s.workDBFullName);
    EXPECT_EQ(work.openRecordset("SELECT count(*) FROM MatePrice WHERE WorkID=2 AND PriceKey='SC' AND HaveSJPrice=?", {price})
                  .value(0)
                  .toInt(),
              1);
}
