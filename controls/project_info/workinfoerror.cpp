#include "workinfoerror.h"

#include "dao/daoerror.h"
#include "ui/dialogservice.h"

#include <QDebug>
#include <QDir>

namespace qv::workinfo {

WorkInfoError::WorkInfoError(const QString &message) : std::runtime_error(message.toStdString()) {}

QString FailureText(const QString &p_What, const std::exception &p_Failure)
{
    qWarning().noquote() << "QvWorkInfo:" << p_What << "failed:" << p_Failure.what();
    if (const auto *own = dynamic_cast<const WorkInfoError *>(&p_Failure))
        return p_What + QStringLiteral("失败：") + own->message();
    QString text = p_What + QStringLiteral("失败。");
    if (const auto *dao = dynamic_cast<const dao::DaoError *>(&p_Failure); dao && !dao->fileName().isEmpty())
        text += QStringLiteral("\n无法读写数据库：%1").arg(QDir::toNativeSeparators(dao->fileName()));
    return text;
}

void ShowFailure(const QString &p_What, const std::exception &p_Failure, QWidget *p_Parent)
{
    ui::warn(FailureText(p_What, p_Failure), QStringLiteral("提示"), p_Parent);
}

} // namespace qv::workinfo
