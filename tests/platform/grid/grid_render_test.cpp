// What the grid draws: Chinese text readable in an offscreen screenshot.
#include "grid/grid.h"

#include "tempfolder.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

using qv::grid::CellProperty;
using qv::grid::Grid;

namespace {

// Pixels of the rectangle clearly darker than the white cell background.
int darkPixels(const QImage &image, const QRect &area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++dark;
    return dark;
}

} // namespace

TEST(GridRender, shouldDrawChineseTextReadablyInAScreenshot)
{
    // Given a small grid with Chinese headers and cells, some bold and coloured
    qv::test::TempFolder temp;
    Grid g;
    g.resize(420, 160);
    g.setCols(4);
    g.setRows(4);
    g.setColWidth(1, 1500);
    g.setColWidth(2, 1500);
    const QStringList header{QString(), QStringLiteral("名称"), QStringLiteral("规格"), QStringLiteral("单价")};
    for (int c = 0; c < 4; ++c)
        g.setTextMatrix(0, c, header[c]);
    g.setTextMatrix(1, 1, QStringLiteral("普通硅酸盐水泥"));
    g.setTextMatrix(1, 2, QStringLiteral("P.O 42.5"));
    g.setTextMatrix(1, 3, QStringLiteral("450.00"));
    g.setTextMatrix(2, 1, QStringLiteral("材料小计"));
    g.setCell(CellProperty::FontBold, 2, 1, 2, 3, true);
    g.setCell(CellProperty::BackColor, 2, 0, 2, 3, 0xF0F0FA);
    g.setRow(3);
    g.show();

    // When it is grabbed to a PNG
    const QPixmap shot = g.grab();
    const QString file = temp.file(QStringLiteral("grid.png"));
    ASSERT_TRUE(shot.save(file, "PNG"));
    const QImage image(file);
    ASSERT_FALSE(image.isNull());

    // Then the text cell holds dark text pixels and an empty cell holds none
    const QRect textCell = g.visualRect(g.model()->index(0, 0)).translated(g.viewport()->mapTo(&g, QPoint()));
    const QRect emptyCell = g.visualRect(g.model()->index(2, 1)).translated(g.viewport()->mapTo(&g, QPoint()));
    EXPECT_GT(darkPixels(image, textCell.adjusted(3, 3, -3, -3)), 20);
    EXPECT_EQ(darkPixels(image, emptyCell.adjusted(3, 3, -3, -3)), 0);
}
