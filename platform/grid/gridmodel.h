#pragma once
// Table model over the grid's cell store: shows the rows that are neither hidden nor inside a
// collapsed outline node, below the fixed rows and right of the fixed columns. Owns no cells.
#include "grid/cellstore.h"
#include <QAbstractTableModel>
#include <vector>

namespace qv::grid {

class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    GridModel(CellStore &store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    int fixedRows() const { return m_fixedRows; }
    int fixedCols() const { return m_fixedCols; }
    void setFixed(int rows, int cols);

    // Store row of a view row and back (-1: not shown).
    int storeRow(int viewRow) const { return m_viewToStore[size_t(viewRow)]; }
    int viewRow(int storeRow) const;
    int storeCol(int viewCol) const { return viewCol + m_fixedCols; }
    int viewCol(int storeCol) const { return storeCol - m_fixedCols; }
    QModelIndex cellIndex(int storeRow, int storeCol) const;

    // The store gained rows at its end: announce them, cheaply when nothing is hidden. True
    // when that took a rebuild (a model reset).
    bool rowsAppended(int oldRows);
    // Columns, hidden rows or the outline changed: the view learns it at the next ensure().
    void markDirty() { m_dirty = true; }
    bool dirty() const { return m_dirty; }
    // Rebuilds the visible rows at once (a model reset).
    void rebuild();
    // Rebuilds when dirty; true when it did.
    bool ensure();

    // Indent level in the outline column and whether a node row has rows under it.
    int indent(int storeRow) const;
    bool hasChildRows(int storeRow) const;

private:
    void computeMapping();

    CellStore &m_store;
    std::vector<int> m_viewToStore;
    std::vector<int> m_storeToView;
    std::vector<qint16> m_indent;
    int m_fixedRows = 1;
    int m_fixedCols = 1;
    int m_cols = 0;          // store columns the view was told of
    bool m_dirty = false;
    bool m_anyHidden = false;
};

} // namespace qv::grid
