/*
 * Gathers a sheet's cells as a reader delivers them and turns them into a compact, indexed
 * SheetData. The typed add methods of SheetBuilder go through one private add(), which enforces
 * the limits and notes whether cells arrive in order. finish() then sorts if needed, settles
 * duplicates, drops cells that show nothing and builds offset tables by row for cells and merged
 * areas. find() and text() rely on that work: the first needs the row table and sorted cells, the
 * second needs valid string indexes. finish() moves the data out, so a builder serves one sheet.
 */
#include "sheet/sheetdata_p.h"

#include <algorithm>

namespace qv::sheet::detail {

// Indexes are used unchecked: finish() has dropped shared references beyond the table, while a
// number's format reference must already fit the formats given to finish(). It is stored plus one,
// so ref 3 uses formats[2].
QString SheetData::text(const Cell &cell) const
{
    switch (cell.kind) {
    case CellKind::Shared: return (*shared)[size_t(cell.ref)];
    case CellKind::Own: return own[size_t(cell.ref)];
    case CellKind::Number:
        return cell.ref == 0 ? generalNumber(cell.number) : (*formats)[size_t(cell.ref - 1)].format(cell.number, date1904);
    case CellKind::Boolean: return cell.ref ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellKind::None: break;
    }
    return {};
}

// Takes the row's slice of cells from rowAt and searches it by column in binary fashion. The
// pointer leads into cells, so it lasts only while that vector is unchanged.
const Cell *SheetData::find(int row, int column) const
{
    if (row < 1 || size_t(row) >= rowAt.size())
        return nullptr;
    const auto begin = cells.begin() + rowAt[size_t(row - 1)];
    const auto end = cells.begin() + rowAt[size_t(row)];
    const auto at = std::lower_bound(begin, end, column, [](const Cell &c, int col) { return c.column < col; });
    return at != end && at->column == column ? &*at : nullptr;
}

SheetBuilder::SheetBuilder(const QString &name, const Limits &limits) : m_limits(limits)
{
    m_data.name = name;
}

// Tests upper bounds only; callers reject rows and columns below 1 themselves.
void SheetBuilder::check(int row, int column)
{
    if (row > m_limits.maxRows)
        throw LimitExceeded(QStringLiteral("工作表“%1”超过%2行。").arg(m_data.name).arg(m_limits.maxRows));
    if (column > m_limits.maxColumns)
        throw LimitExceeded(QStringLiteral("工作表“%1”超过%2列。").arg(m_data.name).arg(m_limits.maxColumns));
}

void SheetBuilder::add(int row, int column, CellKind kind, std::int32_t ref, double number)
{
    if (row < 1 || column < 1)
        return;
    check(row, column);
    // Counts cells as they arrive, so duplicates and None cells use up the limit although finish()
    // may drop them.
    if (qint64(m_data.cells.size()) >= m_limits.maxCells)
        throw LimitExceeded(QStringLiteral("工作表“%1”的单元格超过%2个。").arg(m_data.name).arg(m_limits.maxCells));
    if (!m_data.cells.empty()) {
        const Cell &last = m_data.cells.back();
        // An equal position also clears the flag, because finish() looks for duplicates only in
        // unsorted data.
        if (row < last.row || (row == last.row && column <= last.column))
            m_sorted = false;
    }
    // The column fits 16 bits as long as maxColumns is at most 65535; the default is 16384.
    m_data.cells.push_back({row, std::uint16_t(column), kind, ref, number});
}

// The index cannot be checked yet, as the shared table arrives only with finish().
void SheetBuilder::addShared(int row, int column, std::int32_t index)
{
    add(row, column, CellKind::Shared, index, 0);
}

void SheetBuilder::addOwn(int row, int column, const QString &text)
{
    if (text.isEmpty())
        return;
    m_text += text.size();
    if (m_text > m_limits.maxTextCharacters)
        throw LimitExceeded(QStringLiteral("工作表“%1”的文字过多。").arg(m_data.name));
    // The reference is the index the text gets on the next line, so add() must run before
    // push_back.
    add(row, column, CellKind::Own, std::int32_t(m_data.own.size()), 0);
    m_data.own.push_back(text);
}

void SheetBuilder::addNumber(int row, int column, double value, std::int32_t format)
{
    add(row, column, CellKind::Number, format, value);
}

void SheetBuilder::addBoolean(int row, int column, bool value)
{
    add(row, column, CellKind::Boolean, value ? 1 : 0, 0);
}

// The None cell replaces an earlier value at its place while duplicates are settled, and is itself
// removed afterwards.
void SheetBuilder::addNothing(int row, int column)
{
    add(row, column, CellKind::None, 0, 0);
}

void SheetBuilder::expect(qint64 cells)
{
    constexpr qint64 most = 1 << 18; // a few MB whatever a file claims
    m_data.cells.reserve(size_t(std::clamp<qint64>(cells, 0, std::min(most, m_limits.maxCells))));
}

// Areas are kept unexamined here, since whether the top-left cell shows something is known only in
// finish().
void SheetBuilder::addMerge(const Merge &merge)
{
    if (qint64(m_merges.size()) >= m_limits.maxCells)
        throw LimitExceeded(QStringLiteral("工作表“%1”的单元格超过%2个。").arg(m_data.name).arg(m_limits.maxCells));
    m_merges.push_back(merge);
}

SheetData SheetBuilder::finish(std::shared_ptr<const Strings> shared, std::shared_ptr<const DateFormats> formats,
                               bool date1904)
{
    SheetData &d = m_data;
    d.shared = std::move(shared);
    d.formats = std::move(formats);
    d.date1904 = date1904;

    // In order, the last of two cells at one place winning.
    std::vector<Cell> &cells = d.cells;
    if (!m_sorted) {
        // The sort must be stable: equal positions keep the order they were added in, so the later
        // cell overwrites the earlier. With A1 added as 5 and then 7, 7 stays.
        std::stable_sort(cells.begin(), cells.end(), [](const Cell &a, const Cell &b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        size_t kept = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            if (kept > 0 && cells[kept - 1].row == cells[i].row && cells[kept - 1].column == cells[i].column)
                cells[kept - 1] = cells[i];
            else
                cells[kept++] = cells[i];
        }
        cells.resize(kept);
    }
    const Strings *sharedStrings = d.shared.get();
    // Must follow the duplicate step, or a None cell would vanish before hiding the value under
    // it. A negative shared index becomes huge as size_t and is dropped too.
    cells.erase(std::remove_if(cells.begin(), cells.end(),
                               [sharedStrings](const Cell &c) {
                                   if (c.kind == CellKind::Shared)
                                       return !sharedStrings || size_t(c.ref) >= sharedStrings->size()
                                              || (*sharedStrings)[size_t(c.ref)].isEmpty();
                                   return c.kind == CellKind::None;
                               }),
                cells.end());
    cells.shrink_to_fit();

    int lastRow = cells.empty() ? 0 : cells.back().row;
    int firstColumn = 0, lastColumn = 0;
    for (const Cell &c : cells) {
        firstColumn = firstColumn == 0 ? c.column : std::min<int>(firstColumn, c.column);
        lastColumn = std::max<int>(lastColumn, c.column);
    }
    d.firstRow = cells.empty() ? 0 : cells.front().row;
    // Counts per row, then running sums. Two cells in row 1 and one in row 3 give counts 0,2,0,1
    // and offsets 0,2,2,3, so row 2 has the empty range 2 to 2. An empty sheet still gets one
    // element, which back() needs below.
    d.rowAt.assign(size_t(lastRow) + 1, 0);
    for (const Cell &c : cells)
        ++d.rowAt[size_t(c.row)];
    for (size_t r = 1; r < d.rowAt.size(); ++r)
        d.rowAt[r] += d.rowAt[r - 1];

    // Merged areas whose top-left cell shows something read as that cell.
    qint64 spanned = qint64(cells.size());
    for (const Merge &m : m_merges) {
        if (m.firstRow < 1 || m.firstColumn < 1 || m.lastRow < m.firstRow || m.lastColumn < m.firstColumn)
            continue;
        if ((m.lastRow == m.firstRow && m.lastColumn == m.firstColumn) || !d.find(m.firstRow, m.firstColumn))
            continue;
        check(m.lastRow, m.lastColumn);
        // An area costs one unit per row, matching its entries in mergeOfRow: A1:C10 adds 10. This
        // bounds that table before it is built.
        spanned += m.lastRow - m.firstRow + 1;
        if (spanned > m_limits.maxCells)
            throw LimitExceeded(QStringLiteral("工作表“%1”的单元格超过%2个。").arg(d.name).arg(m_limits.maxCells));
        d.merges.push_back(m);
        d.firstRow = std::min(d.firstRow, m.firstRow);
        lastRow = std::max(lastRow, m.lastRow);
        firstColumn = std::min(firstColumn, m.firstColumn);
        lastColumn = std::max(lastColumn, m.lastColumn);
    }
    // Rows reached only by merged areas get empty cell ranges: offsets 0,2,2,3 with an area down
    // to row 5 become 0,2,2,3,3,3.
    d.rowAt.resize(size_t(lastRow) + 1, d.rowAt.back());
    if (!d.merges.empty()) {
        d.mergeRowAt.assign(size_t(lastRow) + 1, 0);
        for (const Merge &m : d.merges)
            for (int r = m.firstRow; r <= m.lastRow; ++r)
                ++d.mergeRowAt[size_t(r)];
        for (size_t r = 1; r < d.mergeRowAt.size(); ++r)
            d.mergeRowAt[r] += d.mergeRowAt[r - 1];
        d.mergeOfRow.resize(size_t(d.mergeRowAt.back()));
        // next[r - 1] is the next free slot for row r. Areas over rows 1-2 and 2-3 give offsets
        // 0,1,3,4 and mergeOfRow 0,0,1,1.
        std::vector<std::int32_t> next(d.mergeRowAt.begin(), d.mergeRowAt.end() - 1);
        for (size_t i = 0; i < d.merges.size(); ++i)
            for (int r = d.merges[i].firstRow; r <= d.merges[i].lastRow; ++r)
                d.mergeOfRow[size_t(next[size_t(r - 1)]++)] = std::int32_t(i);
    }
    d.lastRow = lastRow;
    d.firstColumn = firstColumn;
    d.lastColumn = lastColumn;
    return std::move(m_data);
}

} // namespace qv::sheet::detail
