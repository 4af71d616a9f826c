#pragma once
// A wait the user sits through on the user-interface thread: the wait cursor from the start, put
// back on every path, and from a second on a window with what is being done and how far it is,
// repainted at each step the work reports. It cannot be cancelled and runs no user input.
#include <QElapsedTimer>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace qv::ui {

class LongWork
{
public:
    // p_ShowAfterMs: how long the work runs before its window shows (a second by default).
    explicit LongWork(const QString &p_Text, QWidget *p_Parent = nullptr, int p_ShowAfterMs = 1000);
    ~LongWork();
    LongWork(const LongWork &) = delete;
    LongWork &operator=(const LongWork &) = delete;

    // The part done of the whole (any unit); shows the window once the time has come. Never fails.
    void step(qint64 p_Done, qint64 p_Total) noexcept;
    // Whether the window is showing.
    bool shown() const;
    // The percentage the window shows, -1 before it shows.
    int percent() const;

private:
    QString m_text;
    QWidget *m_parent;
    int m_showAfterMs;
    QElapsedTimer m_clock;
    std::unique_ptr<QProgressDialog> m_window;
};

} // namespace qv::ui
