/*
 * Sends database openings through one shared engine, with a stricter option set for outside files,
 * and reads single KeyInfo values by code.
 */
#include "foundation/keyinfo.h"

#include "dao/recordset.h"
#include "dao/text.h"

namespace qv {

dao::Engine &m_DBEngine()
{
    // Built by the first caller; C++ guarantees that concurrent first calls still construct it
    // once.
    static dao::Engine engine;
    return engine;
}

dao::Database OpenDB(const QString &p_FullName) { return m_DBEngine().openDatabase(p_FullName); }

dao::Database OpenUntrustedDB(const QString &p_FullName)
{
    dao::OpenOptions options;
    options.untrusted = true;
    return m_DBEngine().openDatabase(p_FullName, options);
}

QString GetKeyInfo(const dao::Database &p_DB, const QString &p_Code)
{
    const dao::Recordset rs = p_DB.openRecordset(QStringLiteral("SELECT WithCode FROM KeyInfo WHERE Code=?"), {p_Code});
    return rs.eof() ? QString(QLatin1String("")) : dao::text(rs.value(0));
}

} // namespace qv
