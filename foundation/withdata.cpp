#include "foundation/withdata.h"

#include "dao/daoerror.h"
#include "dao/recordset.h"
#include "foundation/keyinfo.h"
#include "foundation/plainname.h"
#include "ui/dialogservice.h"

#include <QFileInfo>
#include <QSaveFile>

namespace qv {

namespace {

void writeWhole(const QString &target, const QByteArray &bytes)
{
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw dao::DaoError(target, QString(), QStringLiteral("cannot write the file (%1)").arg(file.errorString()));
}

} // namespace

void ExtractWithData(const QString &p_Path, const QString &p_DBFullName, bool p_Delete, bool p_NoAsk)
{
    QString folder = QString(p_Path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const dao::Database db = OpenDB(p_DBFullName);
    dao::Recordset rs = db.openTable(QStringLiteral("WithData"));
    for (; !rs.eof(); rs.moveNext()) {
        const QVariant name = rs.value(QStringLiteral("Name"));
        const QVariant bytes = rs.value(QStringLiteral("WithData"));
        if (!name.isValid())
            throw dao::DaoError(p_DBFullName, QStringLiteral("WithData"), QStringLiteral("a row has no Name"));
        const QString fileName = name.toString();
        const QString row = QStringLiteral("WithData row %1").arg(fileName);
        if (!IsPlainName(fileName))
            throw dao::DaoError(p_DBFullName, row,
                                QStringLiteral("the name is not a bare file name and would leave the folder %1; "
                                               "nothing was written for it")
                                    .arg(folder));
        if (!bytes.isValid())
            throw dao::DaoError(p_DBFullName, row, QStringLiteral("the row has no data"));
        const QString target = folder + fileName;
        // A write would follow the link to wherever it points, outside the folder.
        if (QFileInfo(target).isSymLink())
            throw dao::DaoError(target, row, QStringLiteral("a link stands in the file's place; nothing was written"));
        if (QFileInfo::exists(target) && !p_NoAsk
            && !ui::confirm(QStringLiteral("导入的文件[") + fileName + QStringLiteral("]已经存在，是否覆盖！")))
            continue;
        writeWhole(target, bytes.toByteArray());
    }
    if (p_Delete)
        db.execute(QStringLiteral("DELETE FROM WithData"));
}

} // namespace qv
