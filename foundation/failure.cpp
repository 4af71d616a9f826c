#include "foundation/failure.h"

#include "foundation/wholefile.h"

#include "dao/daoerror.h"
#include "ui/dialogservice.h"

#include <QDir>

namespace qv {

namespace {

// The sentence naming the file at fault and the detail left to say after it; no sentence for a
// failure that names no file.
struct Cause
{
    QString sentence;
    QString detail;
};

Cause causeOf(const std::exception &p_Failure)
{
    if (const auto *db = dynamic_cast<const dao::DaoError *>(&p_Failure); db && !db->fileName().isEmpty()) {
        QString detail = db->detail();
        if (!db->object().isEmpty())
            detail = detail.isEmpty() ? db->object() : db->object() + QStringLiteral(": ") + detail;
        return {QStringLiteral("无法读写数据库文件%1。").arg(QuotedFile(db->fileName())), detail};
    }
    if (const auto *whole = dynamic_cast<const WholeFileError *>(&p_Failure)) {
        switch (whole->failure()) {
        case WholeFileError::Failure::Read:
            return {QStringLiteral("无法读取文件%1。").arg(QuotedFile(whole->fileName())), whole->cause()};
        case WholeFileError::Failure::Write:
            return {QStringLiteral("无法写入文件%1。").arg(QuotedFile(whole->fileName())), whole->cause()};
        case WholeFileError::Failure::Refused:
            return {QStringLiteral("拒绝写入文件%1：它是一个链接，或不在目标文件夹中。").arg(QuotedFile(whole->fileName())),
                    whole->cause()};
        }
    }
    return {QString(), QString::fromUtf8(p_Failure.what())};
}

} // namespace

QString QuotedFile(const QString &p_File)
{
    return QStringLiteral("“%1”").arg(QDir::toNativeSeparators(p_File));
}

QString FailureText(const QString &p_What, const QString &p_Sentence, const QString &p_Detail)
{
    QString text = p_What + QStringLiteral("失败。");
    if (!p_Sentence.isEmpty())
        text += QLatin1Char('\n') + p_Sentence;
    if (!p_Detail.isEmpty())
        text += QStringLiteral("\n详细信息：") + p_Detail;
    return text;
}

QString FailureText(const QString &p_What, const std::exception &p_Failure)
{
    try {
        const Cause cause = causeOf(p_Failure);
        return FailureText(p_What, cause.sentence, cause.detail);
    } catch (...) {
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
