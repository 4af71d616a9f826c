/*
 * Shows one floating band as a window that borrows the widgets of its widget tools. sync() carries
 * the band's state to the window, while the move, resize and close events carry the user's changes
 * back to the band. m_syncing tells the two directions apart. Widgets are handed back when the
 * hosted list changes or the view is destroyed.
 */
#include "bar/floatingbandview_p.h"

#include "bar/bar_p.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace qv::bar {

FloatingBandView::FloatingBandView(BarPrivate &owner, Band &band, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_owner(owner), m_band(band), m_layout(new QVBoxLayout(this))
{
    setObjectName(band.name());
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(&band, &Band::changed, this, &FloatingBandView::sync);
    connect(&band, &Band::toolInserted, this, [this](Tool *tool) {
        connect(tool, &Tool::changed, this, &FloatingBandView::sync);
        sync();
    });
    connect(&band, &Band::toolRemoved, this, [this](Tool *tool) {
        disconnect(tool, nullptr, this, nullptr);
        sync();
    });
    for (Tool *tool : band.tools())
        connect(tool, &Tool::changed, this, &FloatingBandView::sync);
    sync();
}

FloatingBandView::~FloatingBandView() { releaseWidgets(); }

void FloatingBandView::releaseWidgets()
{
    for (const QPointer<QWidget> &widget : std::as_const(m_hosted)) {
        // A widget may have been deleted or given another parent in the meantime; only one that is
        // still a child of this window is let go.
        if (widget && widget->parentWidget() == this) {
            m_layout->removeWidget(widget);
            widget->hide();
            widget->setParent(nullptr);
        }
    }
    m_hosted.clear();
}

void FloatingBandView::sync()
{
    // Moving or showing the window below can lead back here, and the inner call must do nothing.
    if (m_syncing)
        return;
    m_syncing = true;
    setWindowTitle(m_band.caption());

    QList<QPointer<QWidget>> wanted;
    for (Tool *tool : m_band.tools())
        if (tool->kind() == Tool::Kind::Widget && tool->widget())
            wanted << QPointer<QWidget>(tool->widget());
    // Compared in order, so a mere change of caption or place does not take the widgets out and
    // put them in again.
    if (wanted != m_hosted) {
        releaseWidgets();
        for (const QPointer<QWidget> &widget : std::as_const(wanted)) {
            m_layout->addWidget(widget);
            widget->show();
        }
        m_hosted = wanted;
    }
    for (Tool *tool : m_band.tools())
        if (tool->kind() == Tool::Kind::Widget && tool->widget())
            tool->widget()->setVisible(tool->isVisible());

    // Until the band has a valid rectangle the window keeps the place it has.
    if (m_band.geometry().isValid() && geometry() != m_band.geometry())
        setGeometry(m_band.geometry());
    setVisible(m_band.isVisible());
    m_syncing = false;
}

void FloatingBandView::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (!m_band.isVisible())
        return;
    // setVisible() emits changed(), which calls sync(); the flag keeps that from touching the
    // window while it is closing.
    m_syncing = true;
    m_band.setVisible(false);
    m_syncing = false;
    m_owner.floatingClosed(&m_band);
}

void FloatingBandView::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Only moves from outside sync() are recorded, and updateGeometry() emits nothing, so no loop
    // arises.
    if (!m_syncing)
        m_band.updateGeometry(geometry());
}

void FloatingBandView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_syncing)
        m_band.updateGeometry(geometry());
}

} // namespace qv::bar
