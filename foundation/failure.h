#pragma once
// The one way a failure becomes a message for the user: a Chinese sentence saying what failed,
// naming the file when the failure names one, with the system's own detail after it.
#include <QString>

#include <exception>

class QWidget;

namespace qv {

// "<p_What>失败。", then a sentence naming the database or file at fault when p_Failure is a
// database or whole-file error, then "详细信息：" and the failure's own text. Never fails.
QString FailureText(const QString &p_What, const std::exception &p_Failure);
// What FailureText says after "<p_What>失败。": the sentence naming the file at fault, if any,
// then "详细信息：" and the detail, for a message that leads with its own sentence. Never fails.
QString FailureCause(const std::exception &p_Failure);
// The same text for a failure found by a check: "<p_What>失败。", p_Sentence, then the detail.
QString FailureText(const QString &p_What, const QString &p_Sentence, const QString &p_Detail);

// FailureText in a warning box (exclamation icon, OK, title "提示").
// Errors: those of the dialog service (a test script without an answer throws).
void ShowFailure(const QString &p_What, const std::exception &p_Failure, QWidget *p_Parent = nullptr);
void ShowFailure(const QString &p_What, const QString &p_Sentence, const QString &p_Detail, QWidget *p_Parent = nullptr);

// A file named as the user reads it in a message: “<path>” with the system's separators.
QString QuotedFile(const QString &p_File);

} // namespace qv
