#include "calcmessages.h"

#include "dao/daoerror.h"
#include "ui/dialogservice.h"

#include <QDebug>
#include <QDir>

namespace qv::calcmode {

QString FailureText(const QString &p_What, const std::exception &p_Failure)
{
    qWarning().noquote() << p_What << "failed:" << p_Failure.what();
    QString text = p_What + QStringLiteral("失败。");
    if (const auto *dao = dynamic_cast<const dao::DaoError *>(&p_Failure); dao && !dao->fileName().isEmpty())
        text += QStringLiteral("\n无法读写数据库：%1").arg(QDir::toNativeSeparators(dao->fileName()));
    return text;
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
