#pragma once
// Test fixture databases: a real SQLite file built from named DDL files of data/schema plus rows.
// It checks nothing about the rows; a failing DDL or insert throws qv::dao::DaoError.
#include "dao/tablerows.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qv::test {

// Rows for one table: the columns named, one QVariantList per row in that column order.
using TableRows = dao::TableRows;

// Creates fullName from the schema files named without extension ("keyinfo", "withdata", ...)
// in the order given, then inserts the rows table by table. Returns fullName.
QString createDatabase(const QString &fullName, const QStringList &schemas, const QList<TableRows> &rows = {});

// Full path of a schema file of data/schema: schemaFile("keyinfo") is ".../keyinfo.sql".
QString schemaFile(const QString &name);

} // namespace qv::test
