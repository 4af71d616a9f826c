#include "grid/cellstore.h"

#include <algorithm>

namespace qv::grid {

namespace {

template <typename T>
void reshape(std::vector<T> &v, size_t oldRows, size_t oldCols, size_t rows, size_t cols)
{
    if (oldCols == cols) {
        v.resize(rows * cols);
        return;
    }
    std::vector<T> out(rows * cols);
    const size_t keepRows = std::min(oldRows, rows), keepCols = std::min(oldCols, cols);
    for (size_t r = 0; r < keepRows; ++r)
        std::move(v.begin() + r * oldCols, v.begin() + r * oldCols + keepCols, out.begin() + r * cols);
    v.swap(out);
}

} // namespace

void CellStore::resize(int rows, int cols)
{
    const size_t oldRows = m_rows.size(), oldCols = m_cols.size();
    reshape(m_text, oldRows, oldCols, size_t(rows), size_t(cols));
    reshape(m_style, oldRows, oldCols, size_t(rows), size_t(cols));
    if (!m_data.empty())
        reshape(m_data, oldRows, oldCols, size_t(rows), size_t(cols));
    m_rows.resize(size_t(rows));
    m_cols.resize(size_t(cols));
}

template <typename T> void CellStore::insertRowOf(std::vector<T> &v, int at)
{
    v.insert(v.begin() + ptrdiff_t(index(at, 0)), m_cols.size(), T{});
}

template <typename T> void CellStore::removeRowOf(std::vector<T> &v, int at)
{
    const auto first = v.begin() + ptrdiff_t(index(at, 0));
    v.erase(first, first + ptrdiff_t(m_cols.size()));
}

template <typename T> void CellStore::moveColumnOf(std::vector<T> &v, int from, int to)
{
    for (size_t r = 0; r < m_rows.size(); ++r) {
        auto rowBegin = v.begin() + ptrdiff_t(r * m_cols.size());
        if (from < to)
            std::rotate(rowBegin + from, rowBegin + from + 1, rowBegin + to + 1);
        else
            std::rotate(rowBegin + to, rowBegin + from, rowBegin + from + 1);
    }
}

void CellStore::insertRow(int at)
{
    insertRowOf(m_text, at);
    insertRowOf(m_style, at);
    if (!m_data.empty())
        insertRowOf(m_data, at);
    m_rows.insert(m_rows.begin() + at, RowInfo{});
}

void CellStore::removeRow(int at)
{
    removeRowOf(m_text, at);
    removeRowOf(m_style, at);
    if (!m_data.empty())
        removeRowOf(m_data, at);
    m_rows.erase(m_rows.begin() + at);
}

void CellStore::moveColumn(int from, int to)
{
    if (from == to)
        return;
    moveColumnOf(m_text, from, to);
    moveColumnOf(m_style, from, to);
    if (!m_data.empty())
        moveColumnOf(m_data, from, to);
    ColumnInfo moved = std::move(m_cols[size_t(from)]);
    m_cols.erase(m_cols.begin() + from);
    m_cols.insert(m_cols.begin() + to, std::move(moved));
}

QVariant CellStore::data(int r, int c) const
{
    return m_data.empty() ? QVariant() : m_data[index(r, c)];
}

void CellStore::setData(int r, int c, const QVariant &v)
{
    if (m_data.empty()) {
        if (!v.isValid())
            return;
        m_data.resize(m_text.size());
    }
    m_data[index(r, c)] = v;
}

} // namespace qv::grid
