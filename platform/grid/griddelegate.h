#pragma once
// Paints the grid's cells straight from its store and makes the in-place editors (text field or
// drop-down by the cell's value list). Holds no cell state; edits are committed by the grid.
#include <QStyledItemDelegate>

namespace qv::grid {

class GridPrivate;

class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    GridDelegate(GridPrivate *grid, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    GridPrivate *m_grid;
};

} // namespace qv::grid
