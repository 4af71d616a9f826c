// The grid beside a bare QTableView over a flat model holding the same cells: a reload of
// 2,000, 20,000 and 200,000 rows x 40 columns of numbers in the system's display formats and of
// texts made beforehand, each with its first paint in a shown window; reading every text back;
// painting after a scroll; collapsing and expanding an outline of 5,000 groups.
#include "besidefloor.h"

#include "foundation/gridsetup.h"
#include "foundation/numbers.h"
#include "grid/grid.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QRegion>
#include <QScrollBar>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <span>
#include <vector>

using qv::bench::BesideFloor;
using qv::grid::CellProperty;
using qv::grid::Grid;

namespace {

constexpr int Cols = 40;
constexpr int ScrollRows = 20000;
constexpr int Groups = 5000;

// Columns 0..19 show prices, 20..39 quantities, as a resource list does.
const QString PriceFormat = QStringLiteral("0.00");
const QString QuantityFormat = QStringLiteral("#,##0.0000");
constexpr int FirstQuantityCol = 20;

const QString &formatOf(int col) { return col < FirstQuantityCol ? PriceFormat : QuantityFormat; }
double valueAt(int row, int col) { return row * 7.25 + col * 1013.0; }

QString caption(int col) { return QStringLiteral("列%1").arg(col); }

// Every cell of rows 1..rows, row-major, as a loader holds them before it fills a grid.
std::vector<double> numbers(int rows)
{
    std::vector<double> v;
    v.reserve(size_t(rows) * Cols);
    for (int r = 1; r <= rows; ++r)
        for (int c = 0; c < Cols; ++c)
            v.push_back(valueAt(r, c));
    return v;
}

std::vector<QString> texts(int rows)
{
    std::vector<QString> v;
    v.reserve(size_t(rows) * Cols);
    for (int r = 1; r <= rows; ++r)
        for (int c = 0; c < Cols; ++c)
            v.push_back(qv::FormatNumber(valueAt(r, c), formatOf(c)));
    return v;
}

// Paints the cell area, or only a strip of it, as a screen update would.
void paint(QAbstractItemView &view, const QRegion &region = {})
{
    static QImage image;
    if (image.size() != view.viewport()->size())
        image = QImage(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    view.viewport()->render(&image, QPoint(), region);
}

// ---------------------------------------------------------------- the floor

// A bare table model over flat row-major cells, as a Qt developer would write one: store row 0
// is the horizontal header, store column 0 the vertical one, like the grid's fixed row and column.
// Numbers are formatted when the view asks for them.
class FlatModel : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(shown.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : Cols - 1; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const size_t r = size_t(shown[size_t(index.row())]), c = size_t(index.column()) + 1;
        switch (role) {
        case Qt::DisplayRole: return text(r, c);
        case Qt::TextAlignmentRole:
            return values.empty() ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::BackgroundRole: return c >= 1 && c <= 3 && tinted ? QVariant(QColor(0xFA, 0xF0, 0xF0)) : QVariant();
        case Qt::FontRole: return c == 5 && tinted ? QVariant(bold) : QVariant();
        default: return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return orientation == Qt::Horizontal ? caption(section + 1) : text(size_t(shown[size_t(section)]), 0);
    }

    QString text(size_t r, size_t c) const
    {
        if (r == 0)
            return caption(int(c));
        const size_t i = (r - 1) * Cols + c;
        return values.empty() ? texts[i] : qv::FormatNumber(values[i], formatOf(int(c)));
    }

    void loadNumbers(const std::vector<double> &from) { load(values, from); }
    void loadTexts(const std::vector<QString> &from) { load(texts, from); }
    // A reload of the same size overwrites the cells in place.
    template <typename Cell> void load(std::vector<Cell> &cells, const std::vector<Cell> &from)
    {
        beginResetModel();
        cells.resize(from.size());
        std::copy(from.begin(), from.end(), cells.begin());
        showAll(from.size() / Cols);
        endResetModel();
    }
    void showAll(size_t rows)
    {
        shown.resize(rows);
        for (size_t r = 0; r < rows; ++r)
            shown[r] = int(r) + 1;
    }
    // Shows rows 1..rows, or only every fourth from row 1 on (the nodes of an outline).
    void showRows(int rows, bool onlyNodes)
    {
        beginResetModel();
        shown.clear();
        for (int r = 1; r <= rows; ++r)
            if (!onlyNodes || (r - 1) % 4 == 0)
                shown.push_back(r);
        endResetModel();
    }

    std::vector<double> values;
    std::vector<QString> texts;
    std::vector<int> shown; // store rows the view shows, in order
    bool tinted = false;    // back colour on columns 1..3 and bold column 5, like prepareScroll
    QFont bold = [] { QFont f; f.setBold(true); return f; }();
};

// A bare view of the grid's window size, row height and column width.
class FlatView
{
public:
    explicit FlatView(const Grid &like)
    {
        view.setModel(&model);
        view.resize(like.size());
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setDefaultSectionSize(like.rowHeight(1) / 15);
        view.horizontalHeader()->setDefaultSectionSize(64);
        view.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        view.show();
    }
    FlatModel model;
    QTableView view;
};

// ---------------------------------------------------------------- the grid

// A grid of the window size the benchmarks use, set up as the controls set up theirs, with
// captions in its header row.
class ShownGrid
{
public:
    ShownGrid()
    {
        grid.resize(1200, 800);
        grid.setCols(Cols);
        grid.setRows(2);
        qv::InitGrid(grid, true, false); // the system's look and number formats
        grid.setColWidth(0, -1);
        for (int c = 0; c < Cols; ++c)
            grid.setTextMatrix(0, c, caption(c));
        grid.show();
    }
    Grid grid;
};

const std::vector<QString> &columnFormats()
{
    static const std::vector<QString> formats = [] {
        std::vector<QString> f;
        for (int c = 0; c < Cols; ++c)
            f.push_back(formatOf(c));
        return f;
    }();
    return formats;
}

// A reload as the controls do one: back to the header row, then the rows read, each column in its
// format, in one call.
void reloadNumbers(Grid &g, int rows, const std::vector<double> &values)
{
    g.setRows(1);
    g.setRows(rows + 1);
    g.setNumberRange(1, 0, rows, Cols - 1, values, columnFormats());
}

// The same a row at a time, as a loader that fills each record as it reads it.
void reloadNumbersByRow(Grid &g, int rows, const std::vector<double> &values)
{
    g.setRows(1);
    g.setRows(rows + 1);
    const std::span<const double> all(values);
    for (int r = 1; r <= rows; ++r)
        g.setNumberRange(r, 0, r, Cols - 1, all.subspan(size_t(r - 1) * Cols, Cols), columnFormats());
}

void reloadTexts(Grid &g, int rows, const std::vector<QString> &texts)
{
    g.setRows(1);
    g.setRows(rows + 1);
    g.setTextRange(1, 0, rows, Cols - 1, texts);
}

// A reload of the grid and of the bare view with the same cells, each with its first paint.
template <typename Cell>
void fill(benchmark::State &state, const std::vector<Cell> &cells,
          void (*reload)(Grid &, int, const std::vector<Cell> &), void (FlatModel::*load)(const std::vector<Cell> &))
{
    const int rows = int(state.range(0));
    ShownGrid shown;
    FlatView floor(shown.grid);
    // A first load of each, so every iteration is the reload of a grid of that size.
    reload(shown.grid, rows, cells);
    (floor.model.*load)(cells);
    BesideFloor run(state);
    for (auto _ : state) {
        run.measure([&] {
            reload(shown.grid, rows, cells);
            paint(shown.grid);
        });
        run.floor([&] {
            (floor.model.*load)(cells);
            paint(floor.view);
        });
    }
    state.counters["cells"] = double(rows) * Cols;
}

// Numbers kept with their display format, the first paint formatting what it shows.
void BM_FillNumbers(benchmark::State &state)
{
    fill(state, numbers(int(state.range(0))), reloadNumbers, &FlatModel::loadNumbers);
}
BENCHMARK(BM_FillNumbers)->Arg(2000)->Arg(20000)->Arg(200000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FillNumbersByRow(benchmark::State &state)
{
    fill(state, numbers(int(state.range(0))), reloadNumbersByRow, &FlatModel::loadNumbers);
}
BENCHMARK(BM_FillNumbersByRow)->Arg(2000)->Arg(20000)->Arg(200000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Texts made beforehand: the grid's own share of a load.
void BM_FillTexts(benchmark::State &state)
{
    fill(state, texts(int(state.range(0))), reloadTexts, &FlatModel::loadTexts);
}
BENCHMARK(BM_FillTexts)->Arg(2000)->Arg(20000)->Arg(200000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Every text read back, by member against the model's own read.
void BM_ReadBack(benchmark::State &state)
{
    const std::vector<QString> source = texts(ScrollRows);
    ShownGrid shown;
    FlatView floor(shown.grid);
    reloadTexts(shown.grid, ScrollRows, source);
    floor.model.loadTexts(source);
    BesideFloor run(state);
    for (auto _ : state) {
        qsizetype total = 0;
        run.measure([&] {
            for (int r = 1; r <= ScrollRows; ++r)
                for (int c = 0; c < Cols; ++c)
                    total += shown.grid.textMatrix(r, c).size();
        });
        run.floor([&] {
            for (size_t r = 1; r <= ScrollRows; ++r)
                for (size_t c = 0; c < Cols; ++c)
                    total += floor.model.text(r, c).size();
        });
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadBack)->UseManualTime()->Unit(benchmark::kMillisecond);

// A filled grid with coloured and bold columns, and the same cells in the bare view.
struct ScrollPair
{
    ScrollPair() : floor(shown.grid)
    {
        const std::vector<QString> source = texts(ScrollRows);
        reloadTexts(shown.grid, ScrollRows, source);
        shown.grid.setCell(CellProperty::BackColor, 1, 1, ScrollRows, 3, 0xF0F0FA);
        shown.grid.setCell(CellProperty::FontBold, 1, 5, ScrollRows, 5, true);
        floor.model.tinted = true;
        floor.model.loadTexts(source);
        paint(shown.grid);
        paint(floor.view);
    }
    ShownGrid shown;
    FlatView floor;
};

// The whole cell area repainted after a jump of a page: the worst case of dragging the thumb.
void BM_ScrollPage(benchmark::State &state)
{
    ScrollPair pair;
    QScrollBar *bar = pair.shown.grid.verticalScrollBar();
    QScrollBar *floorBar = pair.floor.view.verticalScrollBar();
    BesideFloor run(state);
    int at = 0;
    for (auto _ : state) {
        at = (at + 37) % bar->maximum();
        run.measure([&] {
            bar->setValue(at);
            paint(pair.shown.grid);
        });
        run.floor([&] {
            floorBar->setValue(at);
            paint(pair.floor.view);
        });
    }
}
BENCHMARK(BM_ScrollPage)->UseManualTime()->Unit(benchmark::kMillisecond);

// A wheel step of three rows: the view moves the pixels it has and paints the rows that came in.
void BM_ScrollWheelStep(benchmark::State &state)
{
    ScrollPair pair;
    Grid &g = pair.shown.grid;
    const int rowPx = g.rowViewportPosition(1) - g.rowViewportPosition(0);
    const QRect strip(0, g.viewport()->height() - 3 * rowPx, g.viewport()->width(), 3 * rowPx);
    QScrollBar *bar = g.verticalScrollBar();
    QScrollBar *floorBar = pair.floor.view.verticalScrollBar();
    BesideFloor run(state);
    int at = 0;
    for (auto _ : state) {
        at = (at + 3) % bar->maximum();
        run.measure([&] {
            bar->setValue(at);
            paint(g, strip);
        });
        run.floor([&] {
            floorBar->setValue(at);
            paint(pair.floor.view, strip);
        });
    }
}
BENCHMARK(BM_ScrollWheelStep)->UseManualTime()->Unit(benchmark::kMillisecond);

// 5,000 groups of a node and three rows, all collapsed and expanded again. The floor keeps the
// list of rows it shows and resets, as the grid's model does.
void BM_OutlineCollapseExpand(benchmark::State &state)
{
    const int rows = Groups * 4;
    ShownGrid shown;
    Grid &g = shown.grid;
    g.setRows(1 + rows);
    g.setOutlineCol(1);
    std::vector<QString> source(size_t(rows) * Cols);
    for (int i = 0; i < Groups; ++i) {
        const int node = 1 + i * 4;
        g.setIsSubtotal(node, true);
        g.setRowOutlineLevel(node, 0);
        g.setTextMatrix(node, 1, QStringLiteral("分组 %1").arg(i));
        source[size_t(node - 1) * Cols + 1] = QStringLiteral("分组 %1").arg(i);
        for (int k = 1; k <= 3; ++k) {
            g.setTextMatrix(node + k, 1, QStringLiteral("项目 %1").arg(k));
            source[size_t(node + k - 1) * Cols + 1] = QStringLiteral("项目 %1").arg(k);
        }
    }
    FlatView floor(g);
    floor.model.loadTexts(source);
    paint(g);
    paint(floor.view);
    BesideFloor run(state);
    for (auto _ : state) {
        run.measure([&] {
            g.outline(0);
            benchmark::DoNotOptimize(g.rowShown(2)); // brings the shown rows up to date
            paint(g);
            g.outline(-1);
            benchmark::DoNotOptimize(g.rowShown(2));
            paint(g);
        });
        run.floor([&] {
            floor.model.showRows(rows, true);
            paint(floor.view);
            floor.model.showRows(rows, false);
            paint(floor.view);
        });
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OutlineCollapseExpand)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
