/*
 * Builds a database file from schema files and rows, and hands back only its path.
 */
#include "testdb.h"

#include "dao/database.h"
#include "dao/engine.h"

namespace qv::test {

QString schemaFile(const QString &name)
{
    return QStringLiteral(QV_SCHEMA_DIR) + QLatin1Char('/') + name + QStringLiteral(".sql");
}

QString createDatabase(const QString &fullName, const QStringList &schemas, const QList<TableRows> &rows)
{
    QStringList files;
    for (const QString &s : schemas)
        files << schemaFile(s);
    const dao::Engine engine;
    dao::Database db = engine.createDatabaseFromFiles(fullName, files);
    dao::insertRows(db, rows);
    // Closed before returning, so the caller opens its own connection by the path.
    db.close();
    return fullName;
}

} // namespace qv::test
