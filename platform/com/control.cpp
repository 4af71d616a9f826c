#include "com/control.h"

#include "com/focuswatcher.h"
#include "com/frameoverlay.h"

#include <QDebug>
#include <QResizeEvent>

namespace qv::com {

Control::Control(QWidget *parent)
    : QWidget(parent)
    , m_overlay(new FrameOverlay(m_model, this))
{
    m_overlay->setObjectName(QStringLiteral("qv_com_frame"));
    connect(FocusWatcher::of(this), &FocusWatcher::LostFocus, this, [this] { lostFocus(); });
}

Control::~Control() = default;

void Control::initProperties() {}
void Control::readProperties(const PropertyBag &) {}
void Control::writeProperties(PropertyBag &) {}
void Control::resizeControl() {}
void Control::lostFocus() {}

double Control::scaleWidth() const
{
    return twipsFromPixels(width());
}

double Control::scaleHeight() const
{
    return twipsFromPixels(height());
}

void Control::updateLines()
{
    m_overlay->update();
}

void Control::paintBackground(QWidget *widget, OleColor color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, toQColor(color, p));
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

void Control::setOwnBackColor(OleColor color)
{
    paintBackground(this, color);
}

void Control::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_overlay->setGeometry(rect());
    m_overlay->raise();
    // A layout failure cannot travel through the event system; the control's own steps decide
    // what to skip, and anything left is logged here.
    step("Resize", [this] { resizeControl(); });
}

void Control::logSkipped(const char *what, const char *why) const noexcept
{
    try {
        qWarning().noquote() << metaObject()->className() << what << "skipped:" << why;
    } catch (...) {
    }
}

} // namespace qv::com
