#pragma once
// Answers the download dialog as a user does: waits while it shows its progress, until it closed
// itself on success or shows an error, then closes it with its cancel button. Reaches the dialog
// only through its widgets, so it serves the dialog of any control library.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace qv::test {

inline void waitForDownload(QDialog &form)
{
    auto *status = form.findChild<QLabel *>(QStringLiteral("lbl"));
    const QDeadlineTimer deadline(20000);
    while (form.isVisible() && status && !status->text().startsWith(QStringLiteral("错误")) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (form.isVisible())
        form.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
}

} // namespace qv::test
