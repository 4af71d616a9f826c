#pragma once
// The error of the information sheet that a user is told about as it stands: its text is the
// Chinese message. Also the one way a failure of a member or a handler becomes a message box.
#include "qvworkinfo_export.h"

#include <QString>

#include <exception>
#include <stdexcept>

class QWidget;

namespace qv::workinfo {

class QVWORKINFO_EXPORT WorkInfoError : public std::runtime_error
{
public:
    explicit WorkInfoError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// The message of a failure of p_What ("保存工程信息"): the error's own text when it is a
// WorkInfoError, else what failed and the database file it concerns. The technical detail goes
// to the log. Never fails.
QString FailureText(const QString &p_What, const std::exception &p_Failure);

// Shows FailureText in a warning box titled "提示". Errors: those of the dialog service.
void ShowFailure(const QString &p_What, const std::exception &p_Failure, QWidget *p_Parent);

} // namespace qv::workinfo
