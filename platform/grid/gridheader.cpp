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
    if (orientation() == Qt::Horizontal) {
        if (model->fixedRows() > 0)
            m_grid->paintCell(painter, rect, 0, model->storeCol(logicalIndex), true, false);
    } else if (model->fixedCols() > 0 && logicalIndex < model->rowCount()) {
        m_grid->paintCell(painter, rect, model->storeRow(logicalIndex), 0, true, false);
    }
}

} // namespace qv::grid
