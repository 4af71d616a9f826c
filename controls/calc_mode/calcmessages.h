#pragma once
// The user-visible texts of the calculation-mode library that more than one file shows, and its
// way to a failure's message: the foundation's (foundation/failure.h), also written to the log.
#include <QString>

#include <exception>

class QWidget;

namespace qv::calcmode {

inline const QString kTitle = QStringLiteral("提示");
inline const QString kNothingCopied = QStringLiteral("没有复制内容！");
inline const QString kOverflow = QStringLiteral("计算结果超出数值范围，按 0 计。");

// qv::FailureText: "<p_What>失败。", the file at fault, the detail; also logged. Never fails.
QString FailureText(const QString &p_What, const std::exception &p_Failure);
// Shows FailureText in a warning box (exclamation icon, OK, title "提示").
void ShowFailure(const QString &p_What, const std::exception &p_Failure, QWidget *p_Parent = nullptr);
// The message "没有复制内容！" (or p_Text) with the stop icon, OK and the title "提示".
void ShowNothingCopied(const QString &p_Text, QWidget *p_Parent = nullptr);

} // namespace qv::calcmode
