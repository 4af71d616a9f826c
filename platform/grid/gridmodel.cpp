/*
 * Translates between store rows and view rows with two tables that computeMapping() fills in one
 * pass, along with each row's indent. Fixed and hidden rows have no view row, and columns are
 * merely shifted by the fixed count. Changes either rebuild at once, wait behind the dirty flag
 * for ensure(), or, for plain rows added at the end, take the short path in rowsAppended().
 */
#include "grid/gridmodel.h"

namespace qv::grid {

GridModel::GridModel(CellStore &store, QObject *parent) : QAbstractTableModel(parent), m_store(store)
{
    computeMapping();
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_viewToStore.size());
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    // Counts from the columns last mapped, not from the store, so the view sees no new column
    // before a reset announces it.
    return parent.isValid() ? 0 : std::max(0, m_cols - m_fixedCols);
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_store.text(storeRow(index.row()), storeCol(index.column()));
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_fixedRows > 0 && m_store.rows() > 0 ? m_store.text(0, storeCol(section)) : QString();
    return m_fixedCols > 0 && section < rowCount() ? m_store.text(storeRow(section), 0) : QString();
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void GridModel::setFixed(int rows, int cols)
{
    m_fixedRows = rows;
    m_fixedCols = cols;
    rebuild();
}

int GridModel::viewRow(int storeRow) const
{
    // Fixed and hidden rows are in range but hold -1 in the table, so callers get the same answer
    // for them as for rows that don't exist.
    if (storeRow < 0 || size_t(storeRow) >= m_storeToView.size())
        return -1;
    return m_storeToView[size_t(storeRow)];
}

QModelIndex GridModel::cellIndex(int storeRow, int storeCol) const
{
    const int r = viewRow(storeRow), c = viewCol(storeCol);
    return r < 0 || c < 0 ? QModelIndex() : index(r, c);
}

bool GridModel::rowsAppended(int oldRows)
{
    const int rows = m_store.rows();
    // The short path needs up-to-date tables and no hidden or collapsed row. At least one old row
    // must exist, because the indent below reads the row above, and the fixed rows must all be
    // there already, or a new one would get a view row.
    if (m_dirty || m_anyHidden || m_cols != m_store.cols() || oldRows < std::max(1, m_fixedRows)
        || size_t(oldRows) != m_storeToView.size()) {
        rebuild();
        return true;
    }
    const int first = int(m_viewToStore.size());
    // With one fixed row and the store growing from 10 to 13 rows, first is 9 and view rows 9 to
    // 11 are announced. The range is only valid when the store really grew.
    beginInsertRows({}, first, first + rows - oldRows - 1);
    m_storeToView.resize(size_t(rows));
    m_viewToStore.resize(size_t(first + rows - oldRows));
    m_indent.resize(size_t(rows), 0);
    for (int r = oldRows, v = first; r < rows; ++r, ++v) {
        m_storeToView[size_t(r)] = v;
        m_viewToStore[size_t(v)] = r;
        const RowInfo &above = m_store.row(r - 1);
        // New rows are taken as plain ones: below a node of level 2 the first gets indent 3, and
        // the next copies it.
        m_indent[size_t(r)] = above.node ? qint16(std::max(0, int(above.level)) + 1) : m_indent[size_t(r - 1)];
    }
    endInsertRows();
    return false;
}

void GridModel::rebuild()
{
    beginResetModel();
    computeMapping();
    endResetModel();
    m_dirty = false;
}

bool GridModel::ensure()
{
    if (!m_dirty)
        return false;
    rebuild();
    return true;
}

void GridModel::computeMapping()
{
    const int rows = m_store.rows();
    m_cols = m_store.cols();
    m_viewToStore.clear();
    m_viewToStore.reserve(size_t(rows));
    m_storeToView.assign(size_t(rows), -1);
    m_indent.assign(size_t(rows), 0);
    m_anyHidden = false;
    // One pass: a collapsed node hides every row after it up to the next node of its level or
    // a lower one; plain rows indent one step below the node above them.
    bool inCollapsed = false;
    int collapsedLevel = 0;
    int nodeLevel = -1;
    for (int r = 0; r < rows; ++r) {
        const RowInfo &info = m_store.row(r);
        // A node of the collapsed level or lower ends the collapse before its own visibility is
        // decided, so it is shown itself.
        if (info.node) {
            if (inCollapsed && info.level <= collapsedLevel)
                inCollapsed = false;
            nodeLevel = info.level;
            m_indent[size_t(r)] = qint16(std::max(0, int(info.level)));
        } else {
            m_indent[size_t(r)] = qint16(nodeLevel + 1);
        }
        // Decided before this row can start a collapse, so a collapsed node stays visible. A
        // collapsed node inside another leaves collapsedLevel alone; otherwise the next node of
        // the inner level would end the outer collapse too early.
        const bool hidden = info.hidden || inCollapsed;
        if (info.node && info.collapsed && !inCollapsed) {
            inCollapsed = true;
            collapsedLevel = info.level;
        }
        // Fixed rows take part in the outline state above but keep -1 in the table, since the
        // headers paint them.
        if (r < m_fixedRows)
            continue;
        // A collapsed node counts even with no rows under it yet, because rows appended later
        // would have to be hidden.
        if (hidden || info.collapsed)
            m_anyHidden = true;
        if (hidden)
            continue;
        m_storeToView[size_t(r)] = int(m_viewToStore.size());
        m_viewToStore.push_back(r);
    }
}

int GridModel::indent(int storeRow) const
{
    // The cast turns a negative row into a huge number, so it also yields 0.
    return size_t(storeRow) < m_indent.size() ? m_indent[size_t(storeRow)] : 0;
}

bool GridModel::hasChildRows(int storeRow) const
{
    const RowInfo &info = m_store.row(storeRow);
    if (!info.node || storeRow + 1 >= m_store.rows())
        return false;
    // Looks at the next store row whether shown or not, so a collapsed node still counts as having
    // children. A level 1 node followed by one of level 2 has children; followed by another of
    // level 1 it has none.
    const RowInfo &next = m_store.row(storeRow + 1);
    return !next.node || next.level > info.level;
}

} // namespace qv::grid
