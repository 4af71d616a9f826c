#include "workinfoerror.h"

#include "foundation/failure.h"
#include "ui/dialogservice.h"

#include <QDebug>

namespace qv::workinfo {

WorkInfoError::WorkInfoError(const QString &message) : std::runtime_error(message.toStdString()) {}

QString FailureText(const QString &p_What, const std::exception &p_Failure)
{
    qWarning().noquote() << "QvWorkInfo:" << p_What << "failed:" << p_Failure.what();
    // The sheet's own refusals are sentences already; the rest say the file and the detail.
    if (const auto *own = dynamic_cast<const WorkInfoError *>(&p_Failure))
        return qv::FailureText(p_What, own->message(), QString());
    return qv::FailureText(p_What, p_Failure);
}

void ShowFailure(const QString &p_What, const std::exception &p_Failure, QWidget *p_Parent)
{
    ui::warn(FailureText(p_What, p_Failure), QStringLiteral("提示"), p_Parent);
}

} // namespace qv::workinfo
