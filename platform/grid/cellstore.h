#pragma once
// The grid's cells in flat row-major arrays with per-row and per-column settings. A cell holds a
// text, or a number with the index of its display format (its text is made by the formatter
// when it is read); its look is an interned style index, and it may carry a free value. No Qt
// model or widget; bounds are the caller's concern.
//
// A smaller size keeps the storage of the rows it cuts off, and rows that come back read as empty
// until they are written, so a reload to the same size overwrites the cells in place instead of
// freeing and making them again. Flags per row say which arrays the row uses: a row of numbers
// never touches the texts. releaseRetired() frees what cut-off and unwritten rows still hold.
#include "grid/cellstyle.h"
#include "grid/gridtypes.h"
#include <QString>
#include <QVariant>
#include <vector>

namespace qv::grid {

struct RowInfo
{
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
    // Frees the storage of rows cut off by a smaller size and of rows that came back unwritten.
    void releaseRetired();

    // The cell's text: a text cell's own, a number cell's formatted ("" without a formatter).
    QString text(int r, int c) const;
    void setText(int r, int c, const QString &t);
    // count texts into row r from column c on.
    void setTexts(int r, int c, const QString *texts, int count);
    bool isNumber(int r, int c) const;
    double number(int r, int c) const; // 0 for a text cell
    // format is an index from addFormat.
    void setNumber(int r, int c, double value, quint8 format);
    // count numbers into row r from column c on, each with its own format index.
    void setNumbers(int r, int c, const double *values, int count, const quint8 *formats);

    quint32 style(int r, int c) const;
    void setStyle(int r, int c, quint32 s);
    QVariant data(int r, int c) const;
    void setData(int r, int c, const QVariant &v);

    // Display formats of the number cells, numbered from 1 in the order they were added; never
    // forgotten while the store lives.
    quint8 findFormat(const QString &format) const; // 0: not added
    // Errors: std::length_error for a 256th format.
    quint8 addFormat(const QString &format);
    const std::vector<QString> &formats() const { return m_formats; }
    NumberFormatter formatter() const { return m_formatter; }
    void setFormatter(NumberFormatter formatter) { m_formatter = formatter; }

    // The free value of a row.
    QVariant rowData(int r) const { return m_rowData.empty() ? QVariant() : m_rowData[size_t(r)]; }
    void setRowData(int r, const QVariant &v);

    RowInfo &row(int r) { return m_rows[size_t(r)]; }
    const RowInfo &row(int r) const { return m_rows[size_t(r)]; }
    ColumnInfo &column(int c) { return m_cols[size_t(c)]; }
    const ColumnInfo &column(int c) const { return m_cols[size_t(c)]; }

private:
    // What a row's storage holds. A flag is set by the first write of its kind and cleared only
    // when the row is emptied; without HasNumber the row's format bytes mean nothing.
    enum RowUse : quint8 { HasText = 1, HasNumber = 2, HasStyle = 4, HasData = 8, Stale = 16 };

    size_t index(int r, int c) const { return size_t(r) * m_cols.size() + size_t(c); }
    // The row's use flags, after emptying a stale row; for writers. Texts of the columns from
    // `keep` on that are about to be overwritten stay for the writer to replace.
    quint8 &writable(int r, int keep = 0, int keepCount = 0)
    {
        quint8 &use = m_use[size_t(r)];
        if (use & Stale) {
            if (use & (HasText | HasStyle | HasData))
                empty(size_t(r), keep, keepCount);
            use = 0;
        }
        return use;
    }
    void empty(size_t r, int keep = 0, int keepCount = 0);
    void growRows(size_t rows);
    void reshape(size_t rows, size_t cols);
    void ensureNumbers();
    template <typename T> void insertRowOf(std::vector<T> &v, int at);
    template <typename T> void removeRowOf(std::vector<T> &v, int at);
    template <typename T> void moveColumnOf(std::vector<T> &v, int from, int to);

    // Arrays of physicalRows x cols cells; rows from rows() on are cut off (Stale).
    size_t m_physicalRows = 0;
    std::vector<QString> m_text;
    std::vector<quint32> m_style;
    std::vector<double> m_number; // empty until a cell gets a number
    std::vector<quint8> m_format; // 0: a text cell; with m_number
    std::vector<QVariant> m_data; // empty until a cell gets a value
    std::vector<quint8> m_use;    // RowUse per physical row
    std::vector<RowInfo> m_rows;
    std::vector<QVariant> m_rowData; // empty until a row gets a value
    std::vector<ColumnInfo> m_cols;
    std::vector<QString> m_formats;
    NumberFormatter m_formatter = nullptr;
};

} // namespace qv::grid
