/*
 * Logs a failure and shows it, or another notice, in a box under the library's common title.
 */
#include "calcmessages.h"

#include "foundation/failure.h"
#include "ui/dialogservice.h"

#include <QDebug>

namespace qv::calcmode {

QString FailureText(const QString &p_What, const std::exception &p_Failure)
{
    qWarning().noquote() << p_What << "failed:" << p_Failure.what();
    // The qualified name reaches the foundation's function; unqualified, this one would call
    // itself without end.
    return qv::FailureText(p_What, p_Failure);
}

void ShowFailure(const QString &p_What, const std::exception &p_Failure, QWidget *p_Parent)
{
    ui::warn(FailureText(p_What, p_Failure), kTitle, p_Parent);
}

void ShowNothingCopied(const QString &p_Text, QWidget *p_Parent)
{
    ui::message(p_Text, kTitle, ui::Buttons::Ok, ui::Icon::Critical, ui::Button::None, p_Parent);
}

} // namespace qv::calcmode
