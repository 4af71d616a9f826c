#pragma once
// The user-visible texts of the fee table that more than one file shows, and the one way a
// failure inside a handler of the control's children becomes a message: Chinese text naming
// what failed and the database file, the failure's own text only in the log.
#include <QString>

#include <exception>

class QWidget;

namespace qv::fytable {

inline const QString kTitle = QStringLiteral("提示");
inline const QString kPromptTitle = QStringLiteral("友情提示");

// "<p_What>失败。" followed by the database file the failure names, or by the reason for the
// user. Never fails.
QString HandlerFailureText(const QString &p_What, const std::exception &p_Failure);
// Shows HandlerFailureText in a warning box (exclamation icon, OK, title "提示"); a failure of
// the box itself is only logged. Never fails.
void ShowHandlerFailure(const QString &p_What, const std::exception &p_Failure, QWidget *p_Parent) noexcept;

} // namespace qv::fytable
