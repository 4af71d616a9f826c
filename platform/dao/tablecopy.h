#pragma once
// Copies of a table's definition or rows into another table, in the same database file or in
// another one. Every name is checked against the database it belongs to before it enters SQL;
// rows move inside the engine (INSERT ... SELECT over an attached file), never through memory.
#include "dao/database.h"

#include <QString>
#include <QVariant>

namespace qv::dao {

// Creates in p_Target an empty table p_NewName with the columns of table p_Table of p_Source
// (order, types, sizes, NOT NULL, defaults, collations, the counter), its primary key and its
// indexes. SQLite names indexes per database, so an index whose name the target already uses,
// and an index the engine made for a constraint, is named p_NewName "_" followed by its position.
// Errors (DaoError): no such table in the source, a table of that name in the target, a failing
// statement (then nothing of the new table is left).
void copyTableDef(const Database &p_Source, const QString &p_Table, const Database &p_Target,
                  const QString &p_NewName);

// Copies the rows of table p_FromTable of p_DB into a new table p_IntoTable, as a make-table
// query does: the same columns with their types, sizes, defaults and collations, no keys and no
// indexes (a counter becomes a plain Long). The new table is made in p_DB itself when p_IntoFile
// is "" or names p_DB's own file, else in the existing database p_IntoFile, attached to p_DB for
// the copy. With p_FilterField given, only rows whose field equals p_FilterValue are copied.
// All or nothing; returns the number of rows copied. p_DB must not be inside a transaction.
// Errors (DaoError): no such table or filter field, a table p_IntoTable in the target, a target
// file that is missing or not a database, a transaction of the caller still open, write errors.
qint64 copyTableData(const Database &p_DB, const QString &p_FromTable, const QString &p_IntoTable,
                     const QString &p_IntoFile, const QString &p_FilterField = {},
                     const QVariant &p_FilterValue = {});

} // namespace qv::dao
