/*
 * Builds one parameterised INSERT per table and runs it for each row, in list order, inside a
 * single transaction.
 */
#include "dao/tablerows.h"

#include "dao/transaction.h"

namespace qv::dao {

void insertRows(const Database &db, const QList<TableRows> &rows)
{
    Transaction tx(db);
    for (const TableRows &t : rows) {
        QStringList cols, marks;
        for (const QString &c : t.columns) {
            cols << db.quoteField(t.table, c);
            marks << QStringLiteral("?");
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(db.quoteTable(t.table), cols.join(QStringLiteral(", ")),
                                     marks.join(QStringLiteral(", ")));
        // Where foreign keys are enforced at once, parent rows must come earlier in the list than
        // those referring to them.
        for (const QVariantList &r : t.rows)
            db.execute(sql, r);
    }
    tx.commit();
}

} // namespace qv::dao
