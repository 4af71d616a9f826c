// Filling and reading back a 20,000 x 40 grid, painting it after a scroll, and collapsing and
// expanding an outline of 5,000 groups.
#include "grid/grid.h"

#include <QImage>
#include <QRegion>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <vector>

using qv::grid::CellProperty;
using qv::grid::Grid;

namespace {

constexpr int Rows = 20000;
constexpr int Cols = 40;
constexpr int Groups = 5000;

void fill(Grid &g)
{
    g.setRows(1);
    g.setCols(Cols);
    g.setRows(Rows + 1);
    for (int r = 1; r <= Rows; ++r)
        for (int c = 0; c < Cols; ++c)
            g.setTextMatrix(r, c, QString::number(r * 7 + c, 'f', 2));
}

// Paints the cell area, or only a strip of it, as a screen update would.
void paint(Grid &g, const QRegion &region = {})
{
    static QImage image;
    if (image.size() != g.viewport()->size())
        image = QImage(g.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    g.viewport()->render(&image, QPoint(), region);
}

void BM_FillGrid(benchmark::State &state)
{
    Grid g;
    g.resize(1200, 800);
    g.show();
    for (auto _ : state) {
        fill(g);
        paint(g);
    }
    state.counters["cells"] = double(Rows) * Cols;
}
BENCHMARK(BM_FillGrid)->Unit(benchmark::kMillisecond);

// The same fill with the texts made beforehand: the grid's own share of a load.
void BM_FillGridPreformatted(benchmark::State &state)
{
    std::vector<QString> texts;
    texts.reserve(size_t(Rows) * Cols);
    for (int r = 1; r <= Rows; ++r)
        for (int c = 0; c < Cols; ++c)
            texts.push_back(QString::number(r * 7 + c, 'f', 2));
    Grid g;
    g.resize(1200, 800);
    g.show();
    for (auto _ : state) {
        g.setRows(1);
        g.setCols(Cols);
        g.setRows(Rows + 1);
        size_t i = 0;
        for (int r = 1; r <= Rows; ++r)
            for (int c = 0; c < Cols; ++c)
                g.setTextMatrix(r, c, texts[i++]);
        paint(g);
    }
}
BENCHMARK(BM_FillGridPreformatted)->Unit(benchmark::kMillisecond);

void BM_ReadBackGrid(benchmark::State &state)
{
    Grid g;
    fill(g);
    for (auto _ : state) {
        qsizetype total = 0;
        for (int r = 1; r <= Rows; ++r)
            for (int c = 0; c < Cols; ++c)
                total += g.textMatrix(r, c).size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadBackGrid)->Unit(benchmark::kMillisecond);

// A 1200 x 800 window of a filled grid with coloured and bold columns.
void prepareScroll(Grid &g)
{
    g.resize(1200, 800);
    fill(g);
    g.setCell(CellProperty::BackColor, 1, 1, Rows, 3, 0xF0F0FA);
    g.setCell(CellProperty::FontBold, 1, 5, Rows, 5, true);
    g.show();
}

// The whole cell area repainted after a jump of a page: the worst case of dragging the thumb.
void BM_ScrollPage(benchmark::State &state)
{
    Grid g;
    prepareScroll(g);
    QScrollBar *bar = g.verticalScrollBar();
    int at = 0;
    for (auto _ : state) {
        at = (at + 37) % bar->maximum();
        bar->setValue(at);
        paint(g);
    }
}
BENCHMARK(BM_ScrollPage)->Unit(benchmark::kMillisecond);

// A wheel step of three rows: the view moves the pixels it has and paints the rows that came in.
void BM_ScrollWheelStep(benchmark::State &state)
{
    Grid g;
    prepareScroll(g);
    QScrollBar *bar = g.verticalScrollBar();
    const int rowPx = g.rowViewportPosition(1) - g.rowViewportPosition(0);
    const QRect strip(0, g.viewport()->height() - 3 * rowPx, g.viewport()->width(), 3 * rowPx);
    int at = 0;
    for (auto _ : state) {
        at = (at + 3) % bar->maximum();
        bar->setValue(at);
        paint(g, strip);
    }
}
BENCHMARK(BM_ScrollWheelStep)->Unit(benchmark::kMillisecond);

void BM_OutlineCollapseExpand(benchmark::State &state)
{
    Grid g;
    g.resize(1200, 800);
    g.setCols(6);
    g.setRows(1 + Groups * 4);
    g.setOutlineCol(1);
    for (int i = 0; i < Groups; ++i) {
        const int node = 1 + i * 4;
        g.setIsSubtotal(node, true);
        g.setRowOutlineLevel(node, 0);
        g.setTextMatrix(node, 1, QStringLiteral("分组 %1").arg(i));
        for (int k = 1; k <= 3; ++k)
            g.setTextMatrix(node + k, 1, QStringLiteral("项目 %1").arg(k));
    }
    g.show();
    paint(g);
    for (auto _ : state) {
        g.outline(0);
        benchmark::DoNotOptimize(g.rowShown(2)); // brings the shown rows up to date
        paint(g);
        g.outline(-1);
        benchmark::DoNotOptimize(g.rowShown(2));
        paint(g);
    }
    state.counters["rows"] = Groups * 4;
}
BENCHMARK(BM_OutlineCollapseExpand)->Unit(benchmark::kMillisecond);

} // namespace

