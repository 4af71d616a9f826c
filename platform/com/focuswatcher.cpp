/*
 * Turns the application-wide focus change signal into two events for one widget: it compares
 * whether the old and the new focus widget lie inside the subtree, so moves between its children
 * stay silent.
 */
#include "com/focuswatcher.h"

#include <QApplication>
#include <QWidget>

namespace qv::com {

namespace {
const char *const watcherName = "qv_com_focuswatcher";

bool inside(const QWidget *w, const QWidget *root)
{
    // A null widget counts as outside, so focus leaving the application altogether reads as
    // LostFocus.
    return w && root && (w == root || root->isAncestorOf(w));
}
} // namespace

FocusWatcher *FocusWatcher::of(QWidget *widget)
{
    if (auto *w = widget->findChild<FocusWatcher *>(QLatin1String(watcherName), Qt::FindDirectChildrenOnly))
        return w;
    return new FocusWatcher(widget);
}

FocusWatcher::FocusWatcher(QWidget *widget)
    : QObject(widget)
    , m_widget(widget)
{
    setObjectName(QLatin1String(watcherName));
    connect(qApp, &QApplication::focusChanged, this, &FocusWatcher::focusChanged);
}

void FocusWatcher::focusChanged(QWidget *old, QWidget *now)
{
    const bool wasIn = inside(old, m_widget);
    const bool isIn = inside(now, m_widget);
    if (wasIn && !isIn)
        emit LostFocus();
    else if (!wasIn && isIn)
        emit GotFocus();
}

} // namespace qv::com
