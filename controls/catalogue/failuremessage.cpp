/*
 * Turns a caught exception into the line the user reads, choosing by its dynamic type.
 */
#include "failuremessage.h"

#include "dao/daoerror.h"
#include "file/wholefile.h"

#include <QDir>
#include <QtDebug>

namespace qv::view {

QString FailureMessage(const std::exception &p_Error)
{
    qWarning().noquote() << "QvView:" << p_Error.what();
    // A database error without a file name falls through to the general line, as there is no file
    // to point at.
    if (const auto *dao = dynamic_cast<const dao::DaoError *>(&p_Error); dao && !dao->fileName().isEmpty())
        return QStringLiteral("无法读取数据文件：\n%1").arg(QDir::toNativeSeparators(dao->fileName()));
    if (const auto *file = dynamic_cast<const file::WholeFileError *>(&p_Error))
        return QStringLiteral("无法写入文件：\n%1").arg(QDir::toNativeSeparators(file->fileName()));
    return QStringLiteral("操作未能完成。");
}

} // namespace qv::view
