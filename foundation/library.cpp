/*
 * Finds library files by the keys stored inside them instead of by file name. FindLibraryFiles
 * does the scan in listing order; FindLibraryFile is its one-key case, and GetDEMateKey uses that
 * to reach a quota library and read the material key it names.
 */
#include "foundation/library.h"

#include "dao/daoerror.h"
#include "dao/recordset.h"
#include "foundation/keyinfo.h"
#include "foundation/paths.h"

namespace qv {

namespace {

// Equality as the KeyInfo columns compare: A to Z the same as a to z, all else exactly.
bool sameText(const QString &p_A, const QString &p_B)
{
    if (p_A.size() != p_B.size())
        return false;
    for (qsizetype i = 0; i < p_A.size(); ++i) {
        char16_t a = p_A[i].unicode(), b = p_B[i].unicode();
        // Adding 32 turns A (65) into a (97). Letters outside A to Z are left alone, which a
        // Unicode case-insensitive comparison would not do.
        if (a >= u'A' && a <= u'Z')
            a += 32;
        if (b >= u'A' && b <= u'Z')
            b += 32;
        if (a != b)
            return false;
    }
    return true;
}

} // namespace

QHash<QString, QString> FindLibraryFiles(const QString &p_Path, const QString &p_Ext, const QSet<QString> &p_Keys)
{
    QHash<QString, QString> found;
    QString ext = p_Ext;
    while (ext.startsWith(QLatin1Char('*')))
        ext.remove(0, 1);
    for (const QString &file : listFiles(p_Path, ext)) {
        // Stops opening files once each key is placed; an empty key set ends here at once, as 0
        // equals 0.
        if (found.size() == p_Keys.size())
            break;
        try {
            const dao::Database db = OpenDB(file);
            for (dao::Recordset rs = db.openRecordset(QStringLiteral("SELECT WithCode FROM KeyInfo")); !rs.eof();
                 rs.moveNext()) {
                const QVariant value = rs.value(0);
                if (value.isNull())
                    continue;
                // The contains test lets the first file listed keep a key that a later file
                // carries too.
                for (const QString &key : p_Keys)
                    if (!found.contains(key) && sameText(value.toString(), key))
                        found.insert(key, file);
            }
        } catch (const std::exception &) {
            // A damaged file, or one without KeyInfo, is not the library sought; the scan goes on.
        }
    }
    return found;
}

QString FindLibraryFile(const QString &p_Path, const QString &p_Ext, const QString &p_Key)
{
    return FindLibraryFiles(p_Path, p_Ext, {p_Key}).value(p_Key, QString(QLatin1String("")));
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
