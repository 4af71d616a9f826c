#include "grid/gridheader.h"

#include "grid/gridmodel.h"
#include "grid/gridprivate.h"

#include <QPainter>

namespace qv::grid {

GridHeader::GridHeader(Qt::Orientation orientation, GridPrivate *grid, QWidget *parent)
    : QHeaderView(orientation, parent), m_grid(grid)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    setMinimumSectionSize(0);
}

// The view sizes its margins from the fixed rows and columns alone, so the sections' contents
// are never measured (which would lay out the texts of 200 sections at every reload).
QSize GridHeader::sizeHint() const
{
    if (orientation() == Qt::Horizontal)
        return QSize(length(), m_grid->fixedRowHeightPx());
    return QSize(m_grid->fixedColWidthPx(), length());
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const GridModel *model = m_grid->model;
    const CellStore &store = m_grid->store;
    if (orientation() == Qt::Horizontal) {
        int y = rect.top();
        for (int r = 0; r < std::min(model->fixedRows(), store.rows()); ++r) {
            const int h = m_grid->shownFixedRowPx(r);
            m_grid->paintCell(painter, QRect(rect.left(), y, rect.width(), h), r, model->storeCol(logicalIndex), true, false);
            y += h;
        }
    } else if (logicalIndex < model->rowCount()) {
        int x = rect.left();
        for (int c = 0; c < std::min(model->fixedCols(), store.cols()); ++c) {
            const int w = m_grid->shownFixedColPx(c);
            m_grid->paintCell(painter, QRect(x, rect.top(), w, rect.height()), model->storeRow(logicalIndex), c, true, false);
            x += w;
        }
    }
}

} // namespace qv::grid
