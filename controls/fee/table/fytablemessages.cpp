/*
 * Turns an exception into a log line and a message for the user, and shows that message without
 * letting a second failure out.
 */
#include "fytablemessages.h"

#include "foundation/failure.h"
#include "ui/dialogservice.h"

#include <QDebug>

namespace qv::fytable {

QString HandlerFailureText(const QString &p_What, const std::exception &p_Failure)
{
    qWarning().noquote() << "fee table:" << p_What << "failed:" << p_Failure.what();
    return qv::FailureText(p_What, p_Failure);
}

void ShowHandlerFailure(const QString &p_What, const std::exception &p_Failure, QWidget *p_Parent) noexcept
{
    // An exception leaving a noexcept function ends the program, so building the text is inside
    // the try too.
    try {
        qv::ui::warn(HandlerFailureText(p_What, p_Failure), kTitle, p_Parent);
    } catch (const std::exception &e) {
        qWarning().noquote() << "fee table: the failure box could not be shown:" << e.what();
    } catch (...) {
        qWarning().noquote() << "fee table: the failure box could not be shown";
    }
}

} // namespace qv::fytable
