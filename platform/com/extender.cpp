/*
 * Presents a widget's geometry in twips over Qt's whole pixels, along with visibility, focus and
 * stacking. The position and size setters and Move fill in the values they were not given from the
 * current geometry and go through setGeometryTwips, which ends by delivering any resize Qt has put
 * off.
 */
#include "com/extender.h"

#include "com/comerror.h"
#include "com/focuswatcher.h"
#include "com/twips.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QWidget>

namespace qv::com {

void deliverPendingResize(QWidget *widget)
{
    if (!widget->testAttribute(Qt::WA_PendingResizeEvent))
        return;
    // Cleared before sending, so that Qt does not deliver the same resize again when the widget is
    // shown.
    widget->setAttribute(Qt::WA_PendingResizeEvent, false);
    QResizeEvent event(widget->size(), QSize(-1, -1));
    QCoreApplication::sendEvent(widget, &event);
}

double Extender::Left() const { return twipsFromPixels(m_control->x()); }
double Extender::Top() const { return twipsFromPixels(m_control->y()); }
double Extender::Width() const { return twipsFromPixels(m_control->width()); }
double Extender::Height() const { return twipsFromPixels(m_control->height()); }
// Reads the control's own hidden state, so a control inside a hidden parent can still report True.
bool Extender::Visible() const { return !m_control->isHidden(); }

void Extender::setLeft(double twips) { setGeometryTwips(twips, Top(), Width(), Height()); }
void Extender::setTop(double twips) { setGeometryTwips(Left(), twips, Width(), Height()); }
void Extender::setWidth(double twips) { setGeometryTwips(Left(), Top(), twips, Height()); }
void Extender::setHeight(double twips) { setGeometryTwips(Left(), Top(), Width(), twips); }

void Extender::setVisible(bool visible)
{
    m_control->setVisible(visible);
}

void Extender::Move(double left, std::optional<double> top, std::optional<double> width, std::optional<double> height)
{
    setGeometryTwips(left, top.value_or(Top()), width.value_or(Width()), height.value_or(Height()));
}

void Extender::SetFocus()
{
    m_control->setFocus(Qt::OtherFocusReason);
}

void Extender::ZOrder(int position)
{
    if (position == 0)
        m_control->raise();
    else
        m_control->lower();
}

QMetaObject::Connection Extender::onGotFocus(QObject *context, std::function<void()> handler)
{
    return QObject::connect(FocusWatcher::of(m_control), &FocusWatcher::GotFocus, context, std::move(handler));
}

void Extender::setGeometryTwips(double left, double top, double width, double height)
{
    // Checked before anything moves, so a refused call leaves the geometry as it was; zero is
    // accepted.
    if (width < 0 || height < 0) {
        throw ComError(ComError::Code::InvalidPropertyValue,
                       QStringLiteral("invalid size %1 x %2 twips for %3").arg(width).arg(height).arg(m_control->objectName()));
    }
    const int x = pixelFromTwips(left);
    const int y = pixelFromTwips(top);
    // Converts the edges, not the size, so that controls adjoining in twips also adjoin in pixels.
    // Supposing 15 twips a pixel and rounding to nearest, left 10 and width 25 give edges 1 and 2,
    // a width of 1, where 25 alone would round to 2.
    m_control->setGeometry(x, y, pixelFromTwips(left + width) - x, pixelFromTwips(top + height) - y);
    deliverPendingResize(m_control);
}

} // namespace qv::com
