/*
 * Wraps a user's command so that an exception ends in a log line and a warning box. RunCommand
 * catches, and FailureText splits the failure between the log and the user's text.
 */
#include "dialogfailure.h"

#include "dao/daoerror.h"
#include "file/wholefile.h"
#include "ui/dialogservice.h"
#include "ui/scripteddialogs.h"

#include <QDebug>
#include <QDir>

namespace qv::fee {

QString FailureText(const QString &p_What, const std::exception &p_Failure)
{
    qWarning().noquote() << p_What << "failed:" << p_Failure.what();
    QString file;
    // Only these two exception types carry a file name; with others the message is the first line
    // alone.
    if (const auto *dao = dynamic_cast<const dao::DaoError *>(&p_Failure))
        file = dao->fileName();
    else if (const auto *whole = dynamic_cast<const file::WholeFileError *>(&p_Failure))
        file = whole->fileName();
    QString text = p_What + QStringLiteral("失败。");
    if (!file.isEmpty())
        text += QStringLiteral("\n无法读写文件：%1").arg(QDir::toNativeSeparators(file));
    return text;
}

bool RunCommand(const QString &p_What, const std::function<void()> &p_Command, QWidget *p_Parent)
{
    try {
        p_Command();
        return true;
    } catch (const ui::UnscriptedDialogError &) {
        // Handlers are tried in order, so this one stands ahead of the general one.
        throw;
    } catch (const std::exception &e) {
        ui::warn(FailureText(p_What, e), kDialogTitle, p_Parent);
    }
    return false;
}

} // namespace qv::fee
