#pragma once
// The top-left block where the fixed rows meet the fixed columns: paints those cells from the
// grid's store over the view's own corner. Keeps no texts of its own.
#include <QWidget>

namespace qv::grid {

class GridPrivate;

class GridCorner : public QWidget
{
    Q_OBJECT
public:
    GridCorner(GridPrivate *grid, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GridPrivate *m_grid;
};

} // namespace qv::grid
