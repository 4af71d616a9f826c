#pragma once
// The hourglass pointer while long work runs on the user interface thread: set on construction,
// put back on destruction. Nesting is counted by the application, so inner ones are harmless.
#include <QGuiApplication>

namespace qv::ui {

class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace qv::ui
