#include "fytablemessages.h"

#include "dao/daoerror.h"
#include "ui/dialogservice.h"

#include <QDebug>
#include <QDir>

namespace qv::fytable {

QString HandlerFailureText(const QString &p_What, const std::exception &p_Failure)
{
    qWarning().noquote() << "fee table:" << p_What << "failed:" << p_Failure.what();
    QString text = p_What + QStringLiteral("失败。");
    const auto *dao = dynamic_cast<const qv::dao::DaoError *>(&p_Failure);
    if (dao && !dao->fileName().isEmpty()) {
        text += QStringLiteral("\n无法读写数据库：%1").arg(QDir::toNativeSeparators(dao->fileName()));
        if (!dao->object().isEmpty())
            text += QStringLiteral("（%1）").arg(dao->object());
    } else {
        text += QStringLiteral("\n数据有误或不完整，请检查后重试。");
    }
    return text;
}

void ShowHandlerFailure(const QString &p_What, const std::exception &p_Failure, QWidget *p_Parent) noexcept
{
    try {
        qv::ui::warn(HandlerFailureText(p_What, p_Failure), kTitle, p_Parent);
    } catch (const std::exception &e) {
        qWarning().noquote() << "fee table: the failure box could not be shown:" << e.what();
    } catch (...) {
        qWarning().noquote() << "fee table: the failure box could not be shown";
    }
}

} // namespace qv::fytable
