#include "testdb.h"

#include "dao/database.h"
#include "dao/engine.h"
#include "dao/transaction.h"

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
    dao::Transaction tx(db);
    for (const TableRows &t : rows) {
        QStringList cols, marks;
        for (const QString &c : t.columns) {
            cols << db.quoteField(t.table, c);
            marks << QStringLiteral("?");
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(db.quoteTable(t.table), cols.join(QStringLiteral(", ")),
                                     marks.join(QStringLiteral(", ")));
        for (const QVariantList &r : t.rows)
            db.execute(sql, r);
    }
    tx.commit();
    db.close();
    return fullName;
}

} // namespace qv::test
