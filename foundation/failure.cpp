/*
 * Turns an exception into the text of a user message. causeOf finds out which kind of failure it
 * is and splits it into a sentence about the file and a remaining detail; FailureText and
 * FailureCause join those parts, and ShowFailure puts the result in a warning box. Failures found
 * by a check skip the classification and pass their sentence and detail directly.
 */
#include "foundation/failure.h"

#include "dao/daoerror.h"
#include "file/wholefile.h"
#include "ui/dialogservice.h"

#include <QDir>

namespace qv {

namespace {

// The sentence naming the file at fault and the detail left to say after it; no sentence for a
// failure that names no file.
struct Cause
{
    // Empty when the failure names no file; the detail then carries the whole message.
    QString sentence;
    QString detail;
};

QString databaseSentence(dao::DaoError::Reason p_Reason, const QString &p_File)
{
    using Reason = dao::DaoError::Reason;
    switch (p_Reason) {
    case Reason::Missing: return QStringLiteral("找不到数据库文件%1。").arg(p_File);
    case Reason::NotADatabase: return QStringLiteral("文件%1不是数据库文件。").arg(p_File);
    case Reason::Damaged: return QStringLiteral("数据库文件%1已损坏。").arg(p_File);
    case Reason::Busy:
    case Reason::Locked: return QStringLiteral("数据库文件%1正被其他程序使用。").arg(p_File);
    case Reason::ReadOnly: return QStringLiteral("数据库文件%1不可写：文件或它所在的文件夹是只读的。").arg(p_File);
    case Reason::Full: return QStringLiteral("磁盘已满，无法写入数据库文件%1。").arg(p_File);
    case Reason::CannotOpen: return QStringLiteral("无法打开数据库文件%1。").arg(p_File);
    case Reason::IO: return QStringLiteral("读写数据库文件%1时出错。").arg(p_File);
    // These reasons have no wording of their own and share the general sentence after the switch.
    case Reason::Constraint:
    case Reason::TooBig:
    case Reason::Other: break;
    }
    return QStringLiteral("无法读写数据库文件%1。").arg(p_File);
}

QString fileSentence(file::WholeFileError::Failure p_Failure, const QString &p_File)
{
    using Failure = file::WholeFileError::Failure;
    switch (p_Failure) {
    case Failure::Read: return QStringLiteral("无法读取文件%1。").arg(p_File);
    case Failure::Write: return QStringLiteral("无法写入文件%1。").arg(p_File);
    case Failure::Full: return QStringLiteral("磁盘已满，无法写入文件%1。").arg(p_File);
    case Failure::Refused: return QStringLiteral("拒绝写入文件%1：它是一个链接，或不在目标文件夹中。").arg(p_File);
    case Failure::Exists: return QStringLiteral("文件%1已经存在。").arg(p_File);
    }
    return QStringLiteral("无法写入文件%1。").arg(p_File);
}

// The dynamic type decides the wording. A database error without a file name gets no sentence,
// since there would be nothing to name, and falls through to its what() text.
Cause causeOf(const std::exception &p_Failure)
{
    if (const auto *db = dynamic_cast<const dao::DaoError *>(&p_Failure); db && !db->fileName().isEmpty()) {
        QString detail = db->detail();
        // The database object leads the detail: object "WorkInfo" with detail "disk error" gives
        // "WorkInfo: disk error", and either one alone stands without the colon.
        if (!db->object().isEmpty())
            detail = detail.isEmpty() ? db->object() : db->object() + QStringLiteral(": ") + detail;
        return {databaseSentence(db->reason(), QuotedFile(db->fileName())), detail};
    }
    if (const auto *whole = dynamic_cast<const file::WholeFileError *>(&p_Failure))
        return {fileSentence(whole->failure(), QuotedFile(whole->fileName())), whole->cause()};
    return {QString(), QString::fromUtf8(p_Failure.what())};
}

} // namespace

QString QuotedFile(const QString &p_File)
{
    return QStringLiteral("“%1”").arg(QDir::toNativeSeparators(p_File));
}

// Each part starts its own line, and an empty part leaves no blank line or bare label behind.
QString FailureText(const QString &p_What, const QString &p_Sentence, const QString &p_Detail)
{
    QString text = p_What + QStringLiteral("失败。");
    if (!p_Sentence.isEmpty())
        text += QLatin1Char('\n') + p_Sentence;
    if (!p_Detail.isEmpty())
        text += QStringLiteral("\n详细信息：") + p_Detail;
    return text;
}

QString FailureCause(const std::exception &p_Failure)
{
    // Building the text may itself throw, for instance when memory runs out; the caller is already
    // handling a failure, so it gets an empty string rather than a second exception.
    try {
        const Cause cause = causeOf(p_Failure);
        QString text = cause.sentence;
        // The line break is added only after a sentence, so a text made of the detail alone does
        // not begin with an empty line.
        if (!cause.detail.isEmpty())
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("详细信息：") + cause.detail;
        return text;
    } catch (...) {
        return QString();
    }
}

QString FailureText(const QString &p_What, const std::exception &p_Failure)
{
    try {
        const Cause cause = causeOf(p_Failure);
        return FailureText(p_What, cause.sentence, cause.detail);
    } catch (...) {
        // If the cause cannot be worked out, the message still says what failed.
        return FailureText(p_What, QString(), QString());
    }
}

void ShowFailure(const QString &p_What, const std::exception &p_Failure, QWidget *p_Parent)
{
    ui::warn(FailureText(p_What, p_Failure), QStringLiteral("提示"), p_Parent);
}

void ShowFailure(const QString &p_What, const QString &p_Sentence, const QString &p_Detail, QWidget *p_Parent)
{
    ui::warn(FailureText(p_What, p_Sentence, p_Detail), QStringLiteral("提示"), p_Parent);
}

} // namespace qv
