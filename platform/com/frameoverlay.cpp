#include "com/frameoverlay.h"

#include "com/olecolor.h"
#include "com/twipslayout.h"

#include <QPainter>

#include <cmath>

namespace qv::com {

namespace {

// A twips coordinate on the nearest device pixel, back in logical pixels at the pixel's centre.
double snap(double twips, double ratio)
{
    return (std::floor(pixelsFromTwips(twips) * ratio + 0.5) + 0.5) / ratio;
}

} // namespace

FrameOverlay::FrameOverlay(const TwipsLayout &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void FrameOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double ratio = devicePixelRatioF();
    for (const TwipsLayout::Line &line : m_model.lines()) {
        if (!line.visible)
            continue;
        QColor color;
        try {
            color = toQColor(line.color, palette());
        } catch (...) {
            continue; // an invalid colour was refused when it was set; never paint garbage
        }
        painter.setPen(QPen(color, 1.0 / ratio));
        const TwipsLine &g = line.geometry;
        painter.drawLine(QPointF(snap(g.x1, ratio), snap(g.y1, ratio)), QPointF(snap(g.x2, ratio), snap(g.y2, ratio)));
    }
    const QRect focus = m_focusFrame ? m_focusFrame() : QRect();
    if (focus.isEmpty())
        return;
    // Drawn as a dotted line of the text colour, whatever the style draws for its own frames.
    QPen dotted(palette().color(QPalette::WindowText), 1.0 / ratio, Qt::DotLine);
    painter.setPen(dotted);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(focus).translated(0.5 / ratio, 0.5 / ratio));
}

} // namespace qv::com
