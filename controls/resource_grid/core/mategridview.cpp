#include "mategridview.h"

#include "matesheet.h"

#include "com/olecolor.h"
#include "foundation/gridsetup.h"
#include "foundation/numbers.h"
#include "grid/grid.h"

#include <vector>

namespace qv::mate {

namespace {

using grid::CellProperty;

constexpr int Centre = grid::CenterCenter;

// Tick boxes stand on the rows of a resource; headers and subtotals show none.
bool hasTicks(RowKind kind)
{
    return kind == RowKind::Resource || kind == RowKind::Aggregate;
}

grid::Tick tickOf(const MateRow &row, const QString &text)
{
    if (!hasTicks(row.kind))
        return grid::Tick::None;
    // The load writes "" and "1"; any other text counts by its number.
    const bool on = text.isEmpty() ? false : text == QLatin1String("1") ? true : Val(text) != 0;
    return on ? grid::Tick::Checked : grid::Tick::Unchecked;
}

// The texts of a row; tick-box cells get their tick instead.
void putTexts(grid::Grid &g, const MateSheet &s, int r)
{
    const MateLayout &l = s.layout();
    const MateRow &row = s.row(r);
    for (int c = 1; c < l.cols() && size_t(c) < row.cells.size(); ++c) {
        const QString &text = row.cells[size_t(c)];
        if (l.columns[size_t(c)].checkBox)
            g.setCell(CellProperty::Checked, r, c, int(tickOf(row, text)));
        else if (text != g.textMatrix(r, c))
            g.setTextMatrix(r, c, text);
    }
}

// The ticks of a freshly filled row that differ from the unchecked box its column got.
void putTicks(grid::Grid &g, const MateSheet &s, int r)
{
    const MateLayout &l = s.layout();
    const MateRow &row = s.row(r);
    for (int c = 1; c < l.cols() && size_t(c) < row.cells.size(); ++c) {
        if (!l.columns[size_t(c)].checkBox)
            continue;
        const grid::Tick tick = tickOf(row, row.cells[size_t(c)]);
        if (tick != grid::Tick::Unchecked)
            g.setCell(CellProperty::Checked, r, c, int(tick));
    }
}

const quint32 kMarked = com::rgb(255, 0, 0); // a price that differs, in bold

// The price marks of freshly filled rows (whose cells have the grid's default look): each run
// of resource rows marked on the column in one call per property.
template <typename Marked> void markPriceRuns(grid::Grid &g, const MateSheet &s, int col, Marked marked)
{
    if (col <= 0)
        return;
    const auto on = [&](int r) { return s.row(r).kind == RowKind::Resource && marked(s.row(r).look); };
    const int n = s.rowCount();
    for (int r = 1; r <= n; ++r) {
        if (!on(r))
            continue;
        int last = r;
        while (last < n && on(last + 1))
            ++last;
        g.setCell(CellProperty::FontBold, r, col, last, col, true);
        g.setCell(CellProperty::ForeColor, r, col, last, col, int(kMarked));
        r = last;
    }
}

// The marks of a row. fresh: the row was just filled, so its unit content is italic with its
// column and every other cell has the grid's default look, which a mark turned off keeps.
void putMarks(grid::Grid &g, const MateSheet &s, int r, const MatePictures &p, bool fresh)
{
    const MateLayout &l = s.layout();
    const int last = l.cols() - 1;
    const MateRow &row = s.row(r);
    g.setRowData(r, rowDataOf(row.kind));
    switch (row.kind) {
    case RowKind::GroupHeader:
        g.setCell(CellProperty::FontBold, r, Col_Name, true);
        g.setCell(CellProperty::BackColor, r, 1, r, last, int(com::rgb(240, 240, 240)));
        return;
    case RowKind::SubtotalLabour:
    case RowKind::SubtotalMaterial:
    case RowKind::SubtotalMachinery:
        g.setCell(CellProperty::Alignment, r, Col_Name, Centre);
        return;
    case RowKind::Aggregate:
        return;
    case RowKind::Resource:
        break;
    }
    const RowLook &look = row.look;
    // A fresh row's price marks are set by markPriceRuns.
    if (!fresh) {
        g.setCell(CellProperty::FontItalic, r, Col_ScaleNum, true);
        if (l.m_Col_SC > 0 && look.marketChanged != RowLook::Mark::Unset) {
            const bool on = look.marketChanged == RowLook::Mark::On;
            g.setCell(CellProperty::FontBold, r, l.m_Col_SC, on);
            g.setCell(CellProperty::ForeColor, r, l.m_Col_SC, int(on ? kMarked : 0));
        }
        if (l.m_Col_JS > 0) {
            g.setCell(CellProperty::FontBold, r, l.m_Col_JS, look.settlementMarked);
            g.setCell(CellProperty::ForeColor, r, l.m_Col_JS, int(look.settlementMarked ? kMarked : 0));
        }
    }
    if (look.rowBack && !(fresh && *look.rowBack == 0))
        g.setCell(CellProperty::BackColor, r, 1, r, last, int(*look.rowBack));
    if (look.readyMixCellGrey && l.m_Col_SH > 0)
        g.setCell(CellProperty::BackColor, r, l.m_Col_SH, int(com::rgb(230, 230, 230)));
    if (look.kindPicture != KindPicture::None) {
        const QPixmap &picture = look.kindPicture == KindPicture::User ? p.user
                                 : look.kindPicture == KindPicture::OwnComposition && !p.edit.isNull() ? p.edit
                                                                                                       : p.mix;
        g.setCell(CellProperty::Picture, r, Col_Kind, picture);
        g.setCell(CellProperty::PictureAlignment, r, Col_Kind, Centre);
    }
    if (look.nameBold != RowLook::Mark::Unset && !(fresh && look.nameBold == RowLook::Mark::Off))
        g.setCell(CellProperty::FontBold, r, Col_Name, look.nameBold == RowLook::Mark::On);
}

} // namespace

void applyLayout(grid::Grid &g, const MateLayout &l, const MatePictures &p)
{
    g.setRows(1);
    g.setCols(l.cols());
    InitGrid(g, false, false);
    g.setFixedRows(1);
    g.setFixedCols(1);
    g.setRowHeightMin(l.rowHeightMin);
    for (int c = 0; c < l.cols(); ++c) {
        const MateColumn &col = l.columns[size_t(c)];
        g.setTextMatrix(0, c, col.title);
        g.setColKey(c, col.key);
        g.setColData(c, col.data);
        g.setColWidth(c, col.width);
        g.setColAlignment(c, col.align >= 0 ? col.align : int(grid::General));
        g.setCell(CellProperty::Alignment, 0, c, col.headerAlign);
        g.setCell(CellProperty::FontBold, 0, c, col.headerBold);
        if (col.headerPicture) {
            g.setCell(CellProperty::Picture, 0, c, p.mix);
            g.setCell(CellProperty::PictureAlignment, 0, c, Centre);
        }
    }
    applyColumnStates(g, l);
}

void applyColumnStates(grid::Grid &g, const MateLayout &l)
{
    for (int c = 0; c < l.cols() && c < g.cols(); ++c)
        g.setColHidden(c, l.columns[size_t(c)].hidden);
}

void fillRows(grid::Grid &g, const MateSheet &s, const MatePictures &p)
{
    const MateLayout &l = s.layout();
    const int n = s.rowCount();
    g.setRows(1);
    g.setRows(n + 1);
    if (n > 0) {
        // The texts straight from the rows, a run of columns between tick-box columns (which show
        // ticks, no text) at a time; then whole columns in one call each; the rows then set what
        // differs.
        std::vector<std::pair<int, int>> runs;
        for (int c = 1; c < l.cols(); ++c) {
            if (l.columns[size_t(c)].checkBox)
                continue;
            if (!runs.empty() && runs.back().second == c - 1)
                runs.back().second = c;
            else
                runs.emplace_back(c, c);
        }
        for (int r = 1; r <= n; ++r) {
            const std::vector<QString> &cells = s.row(r).cells;
            for (const auto &[first, last] : runs)
                if (size_t(last) < cells.size())
                    g.setTextRange(r, first, r, last, std::span<const QString>(cells.data() + first, size_t(last - first + 1)));
        }
        for (int c = 1; c < l.cols(); ++c)
            if (l.columns[size_t(c)].checkBox)
                g.setCell(CellProperty::Checked, 1, c, n, c, int(grid::Tick::Unchecked));
        g.setCell(CellProperty::FontItalic, 1, Col_ScaleNum, n, Col_ScaleNum, true);
    }
    for (int r = 1; r <= n; ++r) {
        putTicks(g, s, r);
        putMarks(g, s, r, p, true);
    }
    markPriceRuns(g, s, l.m_Col_SC, [](const RowLook &look) { return look.marketChanged == RowLook::Mark::On; });
    markPriceRuns(g, s, l.m_Col_JS, [](const RowLook &look) { return look.settlementMarked; });
    applyColumnStates(g, l);
}

void refreshRow(grid::Grid &g, const MateSheet &s, int row, const MatePictures &p)
{
    putTexts(g, s, row);
    putMarks(g, s, row, p, false);
}

} // namespace qv::mate
