/*
 * Stores grid cells at row * columns + column and keeps the storage of cut-off rows for reuse. The
 * cell setters reach their row through writable(), which empties a Stale row, and then flag what
 * they wrote; the readers test Stale first and give an empty value for such a row. Numbers,
 * formats and free values get arrays only on first use, so code that resizes or shifts cells has
 * to allow for empty ones. Changing the column count rebuilds the arrays, while inserting or
 * removing a row first drops the retired storage.
 */
#include "grid/cellstore.h"

#include <algorithm>
#include <stdexcept>

namespace qv::grid {

void CellStore::resize(int rows, int cols)
{
    const size_t newRows = size_t(rows), oldRows = m_rows.size();
    // The column count is part of each cell's position, so a new width cannot reuse the arrays in
    // place.
    if (size_t(cols) != m_cols.size()) {
        reshape(newRows, size_t(cols));
        return;
    }
    // Cutting 10 rows to 6 only marks rows 6 to 9 Stale; m_physicalRows stays 10. Going back to 8
    // allocates no cells, and going to 12 adds rows 10 and 11 while 6 to 9 stay Stale. Row
    // settings and row values are really cut, so returning rows start with defaults.
    if (newRows < oldRows) {
        for (size_t r = newRows; r < oldRows; ++r)
            m_use[r] |= Stale;
    } else if (newRows > m_physicalRows) {
        growRows(newRows);
    }
    // Rows that come back from the cut-off part are still Stale and read as empty.
    m_rows.resize(newRows);
    if (!m_rowData.empty())
        m_rowData.resize(newRows);
}

void CellStore::setRowData(int r, const QVariant &v)
{
    // Clearing a value nobody has set must not create the array.
    if (m_rowData.empty()) {
        if (!v.isValid())
            return;
        m_rowData.resize(m_rows.size());
    }
    m_rowData[size_t(r)] = v;
}

// Appending whole rows leaves the existing positions valid because the column count is unchanged.
// New rows get flags 0, so they read as empty without being Stale.
void CellStore::growRows(size_t rows)
{
    const size_t cells = rows * m_cols.size();
    m_text.resize(cells);
    m_style.resize(cells);
    if (!m_number.empty() || !m_format.empty()) {
        m_number.resize(cells);
        m_format.resize(cells);
    }
    if (!m_data.empty())
        m_data.resize(cells);
    m_use.resize(rows, 0);
    m_physicalRows = rows;
}

void CellStore::reshape(size_t rows, size_t cols)
{
    const size_t oldCols = m_cols.size();
    // Only rows inside both the old and new size are kept, so retired rows end here and
    // m_physicalRows equals the row count again.
    const size_t keepRows = std::min(m_rows.size(), rows), keepCols = std::min(oldCols, cols);
    std::vector<QString> text(rows * cols);
    std::vector<quint32> style(rows * cols);
    std::vector<double> number(m_number.empty() ? 0 : rows * cols);
    std::vector<quint8> format(m_number.empty() ? 0 : rows * cols);
    std::vector<QVariant> data(m_data.empty() ? 0 : rows * cols);
    std::vector<quint8> use(rows, 0);
    for (size_t r = 0; r < keepRows; ++r) {
        if (m_use[r] & Stale)
            continue;
        use[r] = m_use[r];
        // Both offsets count from the row's start in their own width: going from 3 to 5 columns,
        // row 2 moves from position 6 to 10.
        const auto from = ptrdiff_t(r * oldCols), to = ptrdiff_t(r * cols), n = ptrdiff_t(keepCols);
        std::move(m_text.begin() + from, m_text.begin() + from + n, text.begin() + to);
        std::copy(m_style.begin() + from, m_style.begin() + from + n, style.begin() + to);
        // Without the flag the old format bytes may be leftovers; not copying them leaves zeros,
        // which mean text cells.
        if (use[r] & HasNumber) {
            std::copy(m_number.begin() + from, m_number.begin() + from + n, number.begin() + to);
            std::copy(m_format.begin() + from, m_format.begin() + from + n, format.begin() + to);
        }
        if (!data.empty())
            std::move(m_data.begin() + from, m_data.begin() + from + n, data.begin() + to);
    }
    m_text.swap(text);
    m_style.swap(style);
    m_number.swap(number);
    m_format.swap(format);
    m_data.swap(data);
    m_use.swap(use);
    m_physicalRows = rows;
    m_rows.resize(rows);
    if (!m_rowData.empty())
        m_rowData.resize(rows);
    m_cols.resize(cols);
}

// Clears only the arrays the flags name. With 5 columns, keep 1 and keepCount 2, the texts of
// columns 0, 3 and 4 are cleared and those of 1 and 2 are left for the caller to overwrite.
// Numbers and format bytes stay, as they mean nothing once the flags are 0.
void CellStore::empty(size_t r, int keep, int keepCount)
{
    const auto first = ptrdiff_t(r * m_cols.size()), last = first + ptrdiff_t(m_cols.size());
    quint8 &use = m_use[r];
    if (use & HasText) {
        std::fill(m_text.begin() + first, m_text.begin() + first + keep, QString());
        std::fill(m_text.begin() + first + keep + keepCount, m_text.begin() + last, QString());
    }
    if (use & HasStyle)
        std::fill(m_style.begin() + first, m_style.begin() + last, 0);
    if (use & HasData)
        std::fill(m_data.begin() + first, m_data.begin() + last, QVariant());
    use = 0;
}

void CellStore::releaseRetired()
{
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (m_use[r] & Stale)
            empty(r);
    // Without cut-off rows the arrays already have the right length, and shrinking is skipped.
    if (m_physicalRows == m_rows.size())
        return;
    const size_t cells = m_rows.size() * m_cols.size();
    const auto cut = [cells](auto &v) {
        if (!v.empty()) {
            v.resize(cells);
            v.shrink_to_fit();
        }
    };
    cut(m_text);
    cut(m_style);
    cut(m_number);
    cut(m_format);
    cut(m_data);
    m_use.resize(m_rows.size());
    m_use.shrink_to_fit();
    m_physicalRows = m_rows.size();
}

template <typename T> void CellStore::insertRowOf(std::vector<T> &v, int at)
{
    // The position comes from the current column count, and an array not yet in use stays empty.
    // An insert at rows() appends.
    if (!v.empty())
        v.insert(v.begin() + ptrdiff_t(index(at, 0)), m_cols.size(), T{});
}

template <typename T> void CellStore::removeRowOf(std::vector<T> &v, int at)
{
    if (v.empty())
        return;
    const auto first = v.begin() + ptrdiff_t(index(at, 0));
    v.erase(first, first + ptrdiff_t(m_cols.size()));
}

template <typename T> void CellStore::moveColumnOf(std::vector<T> &v, int from, int to)
{
    if (v.empty())
        return;
    // Cut-off rows are rotated too, as the arrays run over the physical rows. Within a row A B C
    // D, moving 1 to 3 gives A C D B, and moving 3 to 1 gives A D B C.
    for (size_t r = 0; r < m_physicalRows; ++r) {
        auto rowBegin = v.begin() + ptrdiff_t(r * m_cols.size());
        if (from < to)
            std::rotate(rowBegin + from, rowBegin + from + 1, rowBegin + to + 1);
        else
            std::rotate(rowBegin + to, rowBegin + from, rowBegin + from + 1);
    }
}

void CellStore::insertRow(int at)
{
    // From here the arrays hold exactly the visible rows, so the cell arrays, flags and row
    // settings all take the new row at the same place.
    releaseRetired();
    insertRowOf(m_text, at);
    insertRowOf(m_style, at);
    insertRowOf(m_number, at);
    insertRowOf(m_format, at);
    insertRowOf(m_data, at);
    m_use.insert(m_use.begin() + at, 0);
    m_rows.insert(m_rows.begin() + at, RowInfo{});
    if (!m_rowData.empty())
        m_rowData.insert(m_rowData.begin() + at, QVariant());
    ++m_physicalRows;
}

void CellStore::removeRow(int at)
{
    releaseRetired();
    removeRowOf(m_text, at);
    removeRowOf(m_style, at);
    removeRowOf(m_number, at);
    removeRowOf(m_format, at);
    removeRowOf(m_data, at);
    m_use.erase(m_use.begin() + at);
    m_rows.erase(m_rows.begin() + at);
    if (!m_rowData.empty())
        m_rowData.erase(m_rowData.begin() + at);
    --m_physicalRows;
}

void CellStore::moveColumn(int from, int to)
{
    if (from == to)
        return;
    moveColumnOf(m_text, from, to);
    moveColumnOf(m_style, from, to);
    moveColumnOf(m_number, from, to);
    moveColumnOf(m_format, from, to);
    moveColumnOf(m_data, from, to);
    // Here to is the column's final position, counted after the erase, which matches the rotation
    // of the cells.
    ColumnInfo moved = std::move(m_cols[size_t(from)]);
    m_cols.erase(m_cols.begin() + from);
    m_cols.insert(m_cols.begin() + to, std::move(moved));
}

// ---------------------------------------------------------------- texts and numbers

QString CellStore::text(int r, int c) const
{
    const quint8 use = m_use[size_t(r)];
    if (use & Stale)
        return {};
    const size_t i = index(r, c);
    // The flag is tested before the format byte, which may be a leftover. Format indexes start at
    // 1, so index 2 reads m_formats[1].
    if ((use & HasNumber) && m_format[i])
        return m_formatter ? m_formatter(m_number[i], m_formats[m_format[i] - 1u]) : QString();
    return m_text[i];
}

void CellStore::setText(int r, int c, const QString &t) { setTexts(r, c, &t, 1); }

void CellStore::setTexts(int r, int c, const QString *texts, int count)
{
    // Passing the range spares a Stale row from clearing texts that are replaced just below. The
    // range must lie inside the row.
    quint8 &use = writable(r, c, count);
    const size_t first = index(r, c);
    // Format 0 turns the cells back into text cells; their old numbers stay behind unread.
    if (use & HasNumber)
        std::fill_n(m_format.begin() + ptrdiff_t(first), count, quint8(0));
    bool any = false;
    for (int k = 0; k < count; ++k) {
        m_text[first + size_t(k)] = texts[k];
        any = any || !texts[k].isNull();
    }
    if (any)
        use |= HasText;
}

bool CellStore::isNumber(int r, int c) const
{
    const quint8 use = m_use[size_t(r)];
    return (use & HasNumber) && !(use & Stale) && m_format[index(r, c)] != 0;
}

double CellStore::number(int r, int c) const { return isNumber(r, c) ? m_number[index(r, c)] : 0.0; }

void CellStore::ensureNumbers()
{
    // Sized like m_text, so cut-off rows are covered as well. The zeroed formats leave existing
    // cells as text cells.
    if (m_format.empty()) {
        m_number.resize(m_text.size());
        m_format.resize(m_text.size());
    }
}

void CellStore::setNumber(int r, int c, double value, quint8 format) { setNumbers(r, c, &value, 1, &format); }

void CellStore::setNumbers(int r, int c, const double *values, int count, const quint8 *formats)
{
    quint8 &use = writable(r);
    ensureNumbers();
    // The first number in a row must clear leftover format bytes: with 5 columns, c 1 and count 2,
    // columns 0, 3 and 4 get 0. Otherwise an old byte there would show a stale number.
    if (!(use & HasNumber)) {
        // The other cells of the row become text cells; the written ones are set below.
        const auto rowFormats = m_format.begin() + ptrdiff_t(index(r, 0));
        std::fill(rowFormats, rowFormats + c, quint8(0));
        std::fill(rowFormats + c + count, rowFormats + ptrdiff_t(m_cols.size()), quint8(0));
        use |= HasNumber;
    }
    const size_t first = index(r, c);
    std::copy(values, values + count, m_number.begin() + ptrdiff_t(first));
    std::copy(formats, formats + count, m_format.begin() + ptrdiff_t(first));
    // A number cell keeps no text of its own, so the strings it replaces are let go.
    if (use & HasText)
        std::fill_n(m_text.begin() + ptrdiff_t(first), count, QString());
}

quint8 CellStore::findFormat(const QString &format) const
{
    // A load passes the same few string objects to call after call: compare where they point first.
    for (size_t i = 0; i < m_formats.size(); ++i)
        if (m_formats[i].constData() == format.constData() && m_formats[i].size() == format.size())
            return quint8(i + 1);
    // Equal content in another string object still finds the same index; 0 is free to mean not
    // found.
    const auto it = std::find(m_formats.begin(), m_formats.end(), format);
    return it == m_formats.end() ? 0 : quint8(it - m_formats.begin() + 1);
}

quint8 CellStore::addFormat(const QString &format)
{
    if (const quint8 known = findFormat(format))
        return known;
    // Format indexes are one byte and 0 marks a text cell, which leaves 1 to 255.
    if (m_formats.size() >= 255)
        throw std::length_error("the grid holds 255 number formats already; \"" + format.toStdString()
                                + "\" would be one more");
    m_formats.push_back(format);
    return quint8(m_formats.size());
}

// ---------------------------------------------------------------- looks and values

quint32 CellStore::style(int r, int c) const
{
    return m_use[size_t(r)] & Stale ? 0 : m_style[index(r, c)];
}

void CellStore::setStyle(int r, int c, quint32 s)
{
    quint8 &use = writable(r);
    m_style[index(r, c)] = s;
    // Style 0 sets no flag, because an unflagged row already holds only zeros.
    if (s)
        use |= HasStyle;
}

QVariant CellStore::data(int r, int c) const
{
    return m_data.empty() || (m_use[size_t(r)] & Stale) ? QVariant() : m_data[index(r, c)];
}

void CellStore::setData(int r, int c, const QVariant &v)
{
    // An invalid value needs no array, since data() reads a missing one as invalid. Once created,
    // the array covers the physical rows, cut-off ones included.
    if (m_data.empty()) {
        if (!v.isValid())
            return;
        m_data.resize(m_text.size());
    }
    quint8 &use = writable(r);
    m_data[index(r, c)] = v;
    if (v.isValid())
        use |= HasData;
}

} // namespace qv::grid
