/*
 * Stores the bar's place as a share of the height instead of in pixels, so a resize moves the bar
 * in proportion. Positions are worked out from that share on each call, and a drag goes through
 * setUpperHeight(), which repaints and emits changed().
 */
#include "ui/splitter.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qv::ui {

Splitter::Splitter(QWidget *parent) : QWidget(parent)
{
    // Without tracking, moves arrive only while a button is held, and the cursor would not change
    // over the bar.
    setMouseTracking(true);
}

Splitter::~Splitter() = default;

int Splitter::upperHeight() const
{
    // At height 204 the room is 200; a share of 0.35 puts the bar at 70 and the lower pane at 74.
    const int room = std::max(0, height() - barThickness);
    return std::clamp(int(std::lround(m_share * room)), 0, room);
}

int Splitter::lowerTop() const { return std::min(height(), upperHeight() + barThickness); }

int Splitter::bottom() const { return height(); }

void Splitter::setUpperHeight(int pixels)
{
    // At least 1, so the division holds when the widget is no taller than its bar.
    const int room = std::max(1, height() - barThickness);
    m_share = std::clamp(double(pixels) / room, 0.0, 1.0);
    update();
    emit changed();
}

bool Splitter::onBar(int y) const { return y >= upperHeight() && y < lowerTop(); }

void Splitter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect bar(0, upperHeight(), width(), lowerTop() - upperHeight());
    p.fillRect(bar, palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(bar.bottomLeft(), bar.bottomRight());
}

void Splitter::mousePressEvent(QMouseEvent *event)
{
    const int y = int(event->position().y());
    if (event->button() == Qt::LeftButton && onBar(y)) {
        // Keeps the bar from jumping to the pointer: pressed at 72 with the bar at 70, a move to
        // 100 gives 98.
        m_dragOffset = y - upperHeight();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void Splitter::mouseMoveEvent(QMouseEvent *event)
{
    const int y = int(event->position().y());
    if (m_dragOffset >= 0) {
        setUpperHeight(y - m_dragOffset);
        event->accept();
        return;
    }
    setCursor(onBar(y) ? Qt::SplitVCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void Splitter::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragOffset >= 0 && event->button() == Qt::LeftButton) {
        m_dragOffset = -1;
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace qv::ui
