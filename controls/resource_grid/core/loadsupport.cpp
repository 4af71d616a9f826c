#include "loadsupport.h"

namespace qv::mate {

dao::RowReader readRowsOf(const dao::Database &db, const QString &columns, const QString &table, const QString &idColumn,
                       const std::vector<qint32> &ids)
{
    // The largest rowid bounds the row count and costs one step down the table's tree.
    qint64 rows = 0;
    {
        dao::RowReader size(db, QStringLiteral("SELECT max(rowid) FROM %1").arg(table));
        if (size.next())
            rows = qint64(numberAt(size, 0));
    }
    if (rows <= 2 * qint64(ids.size()))
        return dao::RowReader(db, QStringLiteral("SELECT %1 FROM %2").arg(columns, table));
    return dao::RowReader(db,
                       QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (SELECT value FROM json_each(?))").arg(columns, table, idColumn),
                       {jsonIdList(ids)});
}

} // namespace qv::mate
