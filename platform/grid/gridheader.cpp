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

QSize GridHeader::sizeHint() const
{
    QSize hint = QHeaderView::sizeHint();
    if (orientation() == Qt::Horizontal)
        hint.setHeight(m_grid->fixedRowHeightPx());
    else
        hint.setWidth(m_grid->fixedColWidthPx());
    return hint;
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
