/*
 * Thin helpers over the database layer, plus a string sort. Most pass straight through to it and
 * fix one choice on the way, such as exact letter case for table names or the WorkID filter for
 * copied rows. Two do more: SetKeyInfo updates or adds a row, and GetWithMateKey goes from a
 * library key to its file and reads another key there.
 */
#include "dbutils.h"

#include "dao/tablecopy.h"
#include "foundation/keyinfo.h"
#include "foundation/library.h"

#include <algorithm>

namespace qv::fee {

bool TableExists(const qv::dao::Database &p_DB, const QString &p_TableName)
{
    return p_DB.hasTable(p_TableName, Qt::CaseSensitive);
}

bool FieldExists(const qv::dao::Recordset &p_RS, const QString &p_FieldName)
{
    return p_RS.hasField(p_FieldName);
}

bool SetKeyInfo(const qv::dao::Database &p_DB, const QString &p_Code, const QString &p_WithCode)
{
    // Only the first row found is changed; further rows with the same code keep their old value.
    qv::dao::Recordset row =
        p_DB.openRecordset(QStringLiteral("SELECT * FROM KeyInfo WHERE Code=? ORDER BY rowid"), {p_Code});
    if (row.eof()) {
        row.addNew();
        row.setValue(QStringLiteral("Code"), p_Code);
    } else {
        row.edit();
    }
    // Both branches have opened the row for writing by now, through addNew or edit, and nothing is
    // stored until update.
    row.setValue(QStringLiteral("WithCode"), p_WithCode);
    row.update();
    return true;
}

void CreateMDB(const QString &p_FullName)
{
    // createDatabase hands back an open database; closing it at once leaves the file free for the
    // caller to open.
    qv::m_DBEngine().createDatabase(p_FullName).close();
}

void CopyTableDef(const qv::dao::Database &p_SourceDB, const qv::dao::Database &p_TargetDB,
                  const QString &p_TableName, const QString &p_NewName)
{
    qv::dao::copyTableDef(p_SourceDB, p_TableName, p_TargetDB, p_NewName);
}

void CopyTableData(const qv::dao::Database &p_DB, const QString &p_FromTable, const QString &p_IntoTable,
                   short p_WorkID, const QString &p_IntoDBFullName)
{
    // 0 stands for "no filter" here, so rows whose WorkID is 0 cannot be copied on their own.
    if (p_WorkID == 0)
        qv::dao::copyTableData(p_DB, p_FromTable, p_IntoTable, p_IntoDBFullName);
    else
        qv::dao::copyTableData(p_DB, p_FromTable, p_IntoTable, p_IntoDBFullName, QStringLiteral("WorkID"), p_WorkID);
}

QString GetWithMateKey(const QString &p_DEPath, const QString &p_DEKey)
{
    // An empty key would match a library whose KeyInfo holds an empty value.
    if (p_DEKey.isEmpty())
        return QString();
    const QString library = qv::FindLibraryFile(p_DEPath, QStringLiteral(".KXDE"), p_DEKey);
    if (library.isEmpty())
        return QString();
    qv::dao::Database db = qv::OpenDB(library);
    const QString key = qv::GetKeyInfo(db, QStringLiteral("WithMateKey"));
    db.close();
    return key;
}

void SortStrings(QStringList &p_Items, int p_Count)
{
    // With 3 items, a count of 5 sorts 3 and a count of -1 sorts none; unclamped, the end iterator
    // would fall outside the list.
    const qsizetype n = std::clamp<qsizetype>(p_Count, 0, p_Items.size());
    std::sort(p_Items.begin(), p_Items.begin() + n,
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseSensitive) < 0; });
}

} // namespace qv::fee
