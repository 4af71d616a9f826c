// The demo's resource-price pane: the item tree of the current work beside its resource grid; a
// click on an item node loads that item's resources.
#include "demowindow.h"
#include "eventlog.h"
#include "matepane.h"
#include "samplebuilder.h"
#include "samplelocation.h"
#include "samplemate.h"

#include "com/dispatch.h"

#include "tempfolder.h"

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

} // namespace

TEST(MatePaneTest, shouldListTheWorkThenTheResourcesOfTheItemNodeClicked)
{
    test::TempFolder folder;
    const sample::SampleFolders s = sample::BuildSample(folder.path(), demo::SchemaDir());
    demo::DemoWindow window(s);
    window.resize(1280, 900);
    window.show();
    demo::MatePane *pane = window.matePane();
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(pane->grid(), nullptr);
    QWidget *grid = pane->grid()->findChild<QWidget *>(QStringLiteral("F"));
    ASSERT_NE(grid, nullptr);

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
