#pragma once
// The one way a fee dialog turns a failure into a message: Chinese text naming what failed and
// the file at fault, the technical detail only in the log. It decides nothing about what failed.
#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace qv::fee {

inline const QString kDialogTitle = QStringLiteral("提示");

// "<p_What>失败。" followed by the file the failure names, if any. Never fails.
QString FailureText(const QString &p_What, const std::exception &p_Failure);

// Runs a command the user started: a failure ends it with FailureText in a warning box (title
// "提示") instead of vanishing into an event handler. A test script's own failure passes on.
// Returns false when the command failed.
bool RunCommand(const QString &p_What, const std::function<void()> &p_Command, QWidget *p_Parent = nullptr);

} // namespace qv::fee
