/*
 * Connects a control's Qt events to the hooks that a hosted control overrides, and lays out its
 * lines and corners in twips. Saving and loading walk the rows of the dispatch tables, while a
 * resize first fits the overlay and then calls resizeControl. Loading, saving, layout and clicks
 * run inside step, so a failure there is logged and goes no further. The line model is shared with
 * the overlay, which has to be repainted after the model changes.
 */
#include "com/control.h"

#include "com/dispatch.h"
#include "com/focuswatcher.h"
#include "com/frameoverlay.h"

#include <QDebug>
#include <QKeyEvent>
#include <QResizeEvent>

namespace qv::com {

Control::Control(QWidget *parent)
    : QWidget(parent)
    , m_overlay(new FrameOverlay(m_model, this))
{
    m_overlay->setObjectName(QStringLiteral("qv_com_frame"));
    // Evaluated when called, so it follows the current focus and any override of focusFrame;
    // without keyboard access or focus it gives a null rectangle.
    m_overlay->setFocusFrame([this] { return m_keyboard && hasFocus() ? focusFrame() : QRect(); });
    connect(FocusWatcher::of(this), &FocusWatcher::LostFocus, this, [this] { lostFocus(); });
}

Control::~Control() = default;

void Control::initProperties() {}
void Control::readProperties(const PropertyBag &bag)
{
    for (const DispatchTable::Member *m : persistedMembers(this)) {
        const DispatchTable::Bag &b = m->bag;
        // With keepIfAbsent a missing key leaves the control's present value alone; otherwise the
        // default is loaded. Each row has its own step, so one bad value does not stop the rows
        // after it.
        if (b.load && !(b.keepIfAbsent && !bag.contains(b.key)))
            step(b.key, [&] { b.load(*this, bag.readProperty(b.key, b.defaultValue)); });
    }
}

void Control::writeProperties(PropertyBag &bag)
{
    for (const DispatchTable::Member *m : persistedMembers(this)) {
        const DispatchTable::Bag &b = m->bag;
        if (b.write == Write::Never || !b.save)
            continue;
        // Write::Always hands over an invalid variant in place of the row's default.
        step(b.key, [&] { bag.writeProperty(b.key, b.save(*this), b.write == Write::Always ? QVariant() : b.defaultValue); });
    }
}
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

void Control::declareFrame(const QString &left, const QString &top, const QString &right, const QString &bottom,
                           OleColor color)
{
    // layoutFrame picks the names by position, so this order must stay left, top, right, bottom.
    m_frame = QStringList{left, top, right, bottom};
    for (const QString &name : m_frame)
        m_model.addLine(name, color);
}

void Control::layoutFrame()
{
    if (m_frame.size() != 4)
        return;
    const FrameLines f = frameLines(scaleWidth(), scaleHeight());
    m_model.moveLine(m_frame[0], f.left);
    m_model.moveLine(m_frame[1], f.top);
    m_model.moveLine(m_frame[2], f.right);
    m_model.moveLine(m_frame[3], f.bottom);
    updateLines();
}

void Control::declareCorners()
{
    const QColor back = palette().color(QPalette::Window);
    for (int i = 0; i < 4; ++i) {
        auto *angle = new QWidget(this);
        angle->setObjectName(QStringLiteral("Angle%1").arg(i + 1));
        angle->setAutoFillBackground(true);
        QPalette p = angle->palette();
        p.setColor(QPalette::Window, back);
        angle->setPalette(p);
        angle->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_model.place(angle, TwipsRect{0, 0, 20, 20});
        m_corners << angle;
    }
}

void Control::layoutCorners()
{
    if (m_corners.size() != 4)
        return;
    const double w = scaleWidth();
    const double h = scaleHeight();
    // An inner size of 3000 by 1500 twips puts the corners at (0, 0), (2980, 0), (2980, 1480) and
    // (0, 1480), the order declareCorners names them in.
    const TwipsRect corners[4] = {{0, 0, 20, 20}, {w - 20, 0, 20, 20}, {w - 20, h - 20, 20, 20}, {0, h - 20, 20, 20}};
    for (int i = 0; i < 4; ++i) {
        m_model.place(m_corners[i], corners[i]);
        m_corners[i]->raise();
    }
}

void Control::colorLines(std::initializer_list<QString> names, OleColor color)
{
    // Converted only for the exception an invalid colour throws; it must come before the loop, or
    // some lines would already be recoloured.
    toQColor(color, palette());
    for (const QString &name : names)
        m_model.setLineColor(name, color);
    updateLines();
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
    // Children created since the last resize lie above the overlay until it is raised. This
    // happens before the layout, so corners raised by layoutCorners end up above it.
    m_overlay->setGeometry(rect());
    m_overlay->raise();
    // A layout failure cannot travel through the event system; the control's own steps decide
    // what to skip, and anything left is logged here.
    step("Resize", [this] { resizeControl(); });
}

void Control::takeKeyboard(bool p_On, std::function<void()> p_Click)
{
    m_keyboard = p_On;
    m_click = p_On ? std::move(p_Click) : std::function<void()>();
    setFocusPolicy(p_On ? Qt::StrongFocus : Qt::NoFocus);
    // Qt leaves the focus where it is when the policy changes, so it is passed on here.
    if (!p_On && hasFocus())
        focusNextChild();
    updateLines();
}

QRect Control::focusFrame() const
{
    // A 100 by 40 control gives a rectangle of 93 by 33 pixels at (3, 3).
    return rect().adjusted(3, 3, -4, -4);
}

std::optional<int> Control::entryMovedTo(const QKeyEvent &p_Key, int p_Current, int p_Count)
{
    // The keypad modifier is not tested, so arrows on the keypad work too.
    if ((p_Key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != Qt::NoModifier)
        return std::nullopt;
    int target = p_Current;
    switch (p_Key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        target = p_Current - 1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        target = p_Current + 1;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = p_Count - 1;
        break;
    default:
        return std::nullopt;
    }
    // In a row of five, Right at 4 gives 5 and is refused, as is Home at 0. From -1, Right gives
    // 0. An empty row refuses everything.
    if (target < 0 || target >= p_Count || target == p_Current)
        return std::nullopt;
    return target;
}

void Control::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool clickKey = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    // The Enter key of the keypad carries KeypadModifier, which is therefore masked out.
    if (m_click && clickKey && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A held key clicks once; its repeats are still accepted, so they do not reach the parent
        // widget.
        if (!event->isAutoRepeat())
            step("Click", [this] { m_click(); });
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Control::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    updateLines();
}

void Control::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // The focus frame depends on hasFocus, so losing the focus needs a repaint to remove it.
    updateLines();
}

void Control::logSkipped(QAnyStringView what, const char *why) const noexcept
{
    // step is noexcept, so an exception from building the log text would end the program.
    try {
        qWarning().noquote() << metaObject()->className() << what.toString() << "skipped:" << why;
    } catch (...) {
    }
}

} // namespace qv::com
