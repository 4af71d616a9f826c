/*
 * Ties the wait cursor to the lifetime of an object and turns progress reports into a percentage
 * window. The constructor sets the cursor and starts the clock; step() compares that clock with
 * the delay, builds the window once it is due, then updates and repaints it. Work that reports
 * nothing after the delay runs without a window.
 */
#include "ui/longwork.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProgressDialog>

namespace qv::ui {

LongWork::LongWork(const QString &p_Text, QWidget *p_Parent, int p_ShowAfterMs)
    : m_text(p_Text), m_parent(p_Parent), m_showAfterMs(p_ShowAfterMs)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_clock.start();
}

LongWork::~LongWork()
{
    m_window.reset();
    QGuiApplication::restoreOverrideCursor();
}

void LongWork::step(qint64 p_Done, qint64 p_Total) noexcept
{
    try {
        if (!m_window && m_clock.elapsed() >= m_showAfterMs) {
            m_window = std::make_unique<QProgressDialog>(m_text, QString(), 0, 100, m_parent);
            m_window->setObjectName(QStringLiteral("qv_ui_longwork"));
            m_window->setWindowTitle(QStringLiteral("请稍候"));
            m_window->setWindowModality(Qt::WindowModal);
            m_window->setMinimumDuration(0);
            // With either of these on, the dialog would reset itself or hide on reaching 100.
            m_window->setAutoClose(false);
            m_window->setAutoReset(false);
            m_window->show();
        }
        if (!m_window)
            return;
        // 3 of 8 gives 300 / 8 = 37; a total of zero or less shows 0.
        m_window->setValue(p_Total > 0 ? int(qBound(qint64(0), p_Done * 100 / p_Total, qint64(100))) : 0);
        // Only painting: the user's input waits for the work, as the wait cursor says.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } catch (...) {
    }
}

bool LongWork::shown() const
{
    return m_window && m_window->isVisible();
}

int LongWork::percent() const
{
    return m_window ? m_window->value() : -1;
}

} // namespace qv::ui
