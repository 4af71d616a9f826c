#include "foundation/withdata.h"

#include "dao/daoerror.h"
#include "dao/recordset.h"
#include "foundation/keyinfo.h"
#include "foundation/plainname.h"
#include "file/folderpath.h"
#include "file/wholefile.h"
#include "ui/dialogservice.h"

#include <QFileInfo>

namespace qv {

namespace {

// A refusal names the row as a bad name does; a failed write keeps the layer's wording.
dao::DaoError asDaoError(const file::WholeFileError &p_Error, const QString &p_Row)
{
    if (p_Error.failure() == file::WholeFileError::Failure::Refused)
        return dao::DaoError(p_Error.fileName(), p_Row, p_Error.cause());
    return dao::DaoError(p_Error.fileName(), QString(),
                         QStringLiteral("cannot write the file (%1)").arg(p_Error.cause()));
}

} // namespace

void ExtractWithData(const QString &p_Path, const QString &p_DBFullName, bool p_Delete, bool p_NoAsk)
{
    const QString folder = file::folderPath(p_Path);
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
        try {
            // Refused before the question, so nobody is asked to overwrite what cannot be.
            file::checkTarget(target, folder);
            if (QFileInfo::exists(target) && !p_NoAsk
                && !ui::confirm(QStringLiteral("导入的文件[") + fileName + QStringLiteral("]已经存在，是否覆盖！")))
                continue;
            // Carried files are price files: put in place by the journal rule like any other copy.
            m_DBEngine().installDatabaseBytes(bytes.toByteArray(), target, {folder, {}, false});
        } catch (const file::WholeFileError &e) {
            throw asDaoError(e, row);
        }
    }
    if (p_Delete)
        db.execute(QStringLiteral("DELETE FROM WithData"));
}

} // namespace qv
