#pragma once
// Header of the grid that shows its fixed row (horizontal) or fixed column (vertical) as cells
// of the grid's own store, with their looks. Keeps no texts of its own.
#include <QHeaderView>

namespace qv::grid {

class GridPrivate;

class GridHeader : public QHeaderView
{
    Q_OBJECT
public:
    GridHeader(Qt::Orientation orientation, GridPrivate *grid, QWidget *parent);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    GridPrivate *m_grid;
};

} // namespace qv::grid
