#pragma once
// The database utilities the fee table uses for its own files (the rate data file ".SFL" and the
// fee file ".KXFY"), the material library bound to a quota library, and the name sort of the
// fee-file explorer. None keeps state and none shows a message.
//
// How the fee table writes a rate data file with them: CreateMDB on the chosen path;
// CopyTableData from the work database into it for FY_FL, FY_Mark and PatCoe with the WorkID;
// OpenDB on the new file; CopyTableDef of KeyInfo from the work database; SetKeyInfo
// "WithFLFile". A fee file: CreateMDB and CopyTableData of FY.
#include "dao/database.h"
#include "dao/recordset.h"

#include <QString>
#include <QStringList>

namespace qv::fee {

// True when the database has a table named exactly p_TableName (letter case counts).
// Errors: dao::DaoError for a closed database.
bool TableExists(const qv::dao::Database &p_DB, const QString &p_TableName);

// True when the recordset has a field named p_FieldName, letter case ignored. Never fails.
bool FieldExists(const qv::dao::Recordset &p_RS, const QString &p_FieldName);

// Makes the KeyInfo row of code p_Code hold p_WithCode: the first row of that code (letter case
// ignored, as codes compare) is edited, or a row is added when there is none. Returns true.
// Errors: dao::DaoError (no KeyInfo table, write errors).
bool SetKeyInfo(const qv::dao::Database &p_DB, const QString &p_Code, const QString &p_WithCode);

// Creates an empty database file at p_FullName, built under a temporary name in the same folder
// and renamed into place when complete; it is closed when the call returns (open it with OpenDB).
// Errors: dao::DaoError naming the file when it exists, its folder is missing or not writable.
void CreateMDB(const QString &p_FullName);

// Creates in p_TargetDB an empty table p_NewName with the fields, primary key and indexes of
// table p_TableName of p_SourceDB; no rows. Errors: dao::DaoError (no such source table, a
// table p_NewName in the target, write errors; nothing is left of a failed copy).
void CopyTableDef(const qv::dao::Database &p_SourceDB, const qv::dao::Database &p_TargetDB,
                  const QString &p_TableName, const QString &p_NewName);

// Copies the rows of p_FromTable of p_DB, only those of work p_WorkID when it is not 0, into a
// new table p_IntoTable with the same fields (no keys or indexes), in p_DB when p_IntoDBFullName
// is "", else in that existing database file. All rows or none.
// Errors: dao::DaoError (no such table, no WorkID field to filter by, a table p_IntoTable in the
// target, a target file that is missing or not a database, write errors).
void CopyTableData(const qv::dao::Database &p_DB, const QString &p_FromTable, const QString &p_IntoTable,
                   short p_WorkID, const QString &p_IntoDBFullName);

// The KeyInfo "WithMateKey" of the quota library (".KXDE" in the folder p_DEPath) whose key is
// p_DEKey: the key of its material library. "" for an empty key, a missing folder or no library
// of that key. Errors: dao::DaoError when the found library cannot be read.
QString GetWithMateKey(const QString &p_DEPath, const QString &p_DEKey);

// Sorts the first p_Count items in ascending code-unit order (letter case counts, no locale:
// "A" < "B" < "a"); items beyond p_Count stay. A count beyond the list sorts the whole list.
// Never fails.
void SortStrings(QStringList &p_Items, int p_Count);

} // namespace qv::fee
