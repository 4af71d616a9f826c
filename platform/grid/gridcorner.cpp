/*
 * Walks the fixed rows and columns with a running x and y, adding up their shown sizes, and hands
 * every cell to GridPrivate::paintCell() as fixed and unselected.
 */
#include "grid/gridcorner.h"

#include "grid/gridmodel.h"
#include "grid/gridprivate.h"

#include <QPainter>

namespace qv::grid {

GridCorner::GridCorner(GridPrivate *grid, QWidget *parent) : QWidget(parent), m_grid(grid) {}

void GridCorner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const CellStore &store = m_grid->store;
    // The fixed counts may exceed what the store holds, so both are capped here.
    const int rows = std::min(m_grid->model->fixedRows(), store.rows());
    const int cols = std::min(m_grid->model->fixedCols(), store.cols());
    int y = 0;
    for (int r = 0; r < rows; ++r) {
        const int h = m_grid->shownFixedRowPx(r);
        int x = 0;
        for (int c = 0; c < cols; ++c) {
            const int w = m_grid->shownFixedColPx(c);
            m_grid->paintCell(&painter, QRect(x, y, w, h), r, c, true, false);
            x += w;
        }
        y += h;
    }
}

} // namespace qv::grid
