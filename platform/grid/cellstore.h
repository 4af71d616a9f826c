#pragma once
// The grid's cells in flat row-major arrays (text and an interned style index per cell) with
// per-row and per-column settings. No Qt model or widget; bounds are the caller's concern.
#include "grid/cellstyle.h"
#include <QString>
#include <QVariant>
#include <vector>

namespace qv::grid {

struct RowInfo
{
    QVariant data;
    int height = -1;        // twips; -1 = the grid's default
    qint16 level = 0;       // outline level
    bool node = false;      // outline node (subtotal row)
    bool collapsed = false;
    bool hidden = false;
    bool merge = false;     // equal neighbouring cells merge when merging is on
};

struct ColumnInfo
{
    QVariant data;
    QString key;
    QString comboList;
    int width = -1;         // twips; -1 = the grid's default
    int align = 9;          // Alignment code
    bool hidden = false;
    bool merge = false;     // equal cells above and below merge when merging is on
};

class CellStore
{
public:
    int rows() const { return int(m_rows.size()); }
    int cols() const { return int(m_cols.size()); }
    // Keeps the cells that stay inside the new size; new cells are empty.
    void resize(int rows, int cols);
    void insertRow(int at);
    void removeRow(int at);
    void moveColumn(int from, int to);

    const QString &text(int r, int c) const { return m_text[index(r, c)]; }
    void setText(int r, int c, const QString &t) { m_text[index(r, c)] = t; }
    quint32 style(int r, int c) const { return m_style[index(r, c)]; }
    void setStyle(int r, int c, quint32 s) { m_style[index(r, c)] = s; }
    QVariant data(int r, int c) const;
    void setData(int r, int c, const QVariant &v);

    RowInfo &row(int r) { return m_rows[size_t(r)]; }
    const RowInfo &row(int r) const { return m_rows[size_t(r)]; }
    ColumnInfo &column(int c) { return m_cols[size_t(c)]; }
    const ColumnInfo &column(int c) const { return m_cols[size_t(c)]; }

private:
    size_t index(int r, int c) const { return size_t(r) * m_cols.size() + size_t(c); }
    template <typename T> void insertRowOf(std::vector<T> &v, int at);
    template <typename T> void removeRowOf(std::vector<T> &v, int at);
    template <typename T> void moveColumnOf(std::vector<T> &v, int from, int to);

    std::vector<QString> m_text;
    std::vector<quint32> m_style;
    std::vector<QVariant> m_data; // empty until a cell gets a value
    std::vector<RowInfo> m_rows;
    std::vector<ColumnInfo> m_cols;
};

} // namespace qv::grid
