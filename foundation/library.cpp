#include "foundation/library.h"

#include "dao/daoerror.h"
#include "dao/recordset.h"
#include "foundation/keyinfo.h"
#include "foundation/paths.h"

namespace qv {

QString FindLibraryFile(const QString &p_Path, const QString &p_Ext, const QString &p_Key)
{
    QString ext = p_Ext;
    while (ext.startsWith(QLatin1Char('*')))
        ext.remove(0, 1);
    for (const QString &file : listFiles(p_Path, ext)) {
        try {
            const dao::Database db = OpenDB(file);
            if (!db.openRecordset(QStringLiteral("SELECT 1 FROM KeyInfo WHERE WithCode=?"), {p_Key}).eof())
                return file;
        } catch (const std::exception &) {
            // A damaged file, or one without KeyInfo, is not the library sought; the scan goes on.
        }
    }
    return QString(QLatin1String(""));
}

QString GetDEMateKey(const QString &p_Path, const QString &p_DEKey)
{
    const QString name = FindLibraryFile(p_Path, QStringLiteral(".KXDE"), p_DEKey);
    if (name.isEmpty())
        throw dao::DaoError(p_Path, QStringLiteral("quota library %1").arg(p_DEKey),
                            QStringLiteral("no quota library carries this key"));
    return GetKeyInfo(OpenDB(name), QStringLiteral("WithMateKey"));
}

} // namespace qv
