#pragma once
// Drives a window by the keyboard alone, as a user does: it makes the window the active one
// (offscreen, without waiting) and sends each key to the widget that has the focus, from where
// an unused key travels up to the window as a real one does.
#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace qv::test {

class Keyboard
{
public:
    explicit Keyboard(QWidget &window) : m_window(window)
    {
        m_window.show();
        QApplication::setActiveWindow(&m_window);
    }

    // The key, pressed and released, at the widget with the focus (the window when none has it).
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : &m_window, key, modifiers);
    }
    void pressTimes(Qt::Key key, int times) const
    {
        for (int i = 0; i < times; ++i)
            press(key);
    }

    // Of the names given, the one of the focused widget or of its nearest ancestor that bears one
    // ("" when the focus is elsewhere): a control's name when one of its children has the focus.
    QString focusAmong(const QStringList &names) const
    {
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (names.contains(w->objectName()))
                return w->objectName();
        return QString();
    }

    // focusAmong after each of count presses of Tab (Shift+Tab with backwards), "|"-joined.
    QString tabStops(const QStringList &names, int count, bool backwards = false) const
    {
        QStringList stops;
        for (int i = 0; i < count; ++i) {
            press(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
            stops << focusAmong(names);
        }
        return stops.join(QLatin1Char('|'));
    }

private:
    QWidget &m_window;
};

} // namespace qv::test
