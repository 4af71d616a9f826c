#pragma once
// A forward-only read of one statement's rows, straight from the engine: no copy of the rows,
// no editing, no record count. For sums and lookups that read each row once; a Recordset is the
// way to edit or to move back.
#include "dao/database.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace qv::dao {

class Connection;
class Statement;

class Query
{
public:
    // Prepares sql on db (reusing the handle's prepared statement of the same text) and binds
    // params to its "?" parameters; no row is read yet.
    // Errors (DaoError naming the file and the statement): a closed database, a missing table or
    // column, a syntax error, more than one statement, a parameter count other than params.size().
    Query(const Database &db, const QString &sql, const QVariantList &params = {});
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    // Moves to the next row; false once there is none (and on every later call).
    // Errors: the engine's read error (a damaged file, a lock held past the busy timeout).
    bool next();

    int columnCount() const;
    // A column of the current row; Null is an invalid QVariant. Errors: DaoError when next() has
    // not returned true, or the index is out of range.
    QVariant value(int index) const;

private:
    std::shared_ptr<Connection> m_connection;
    std::unique_ptr<Statement> m_statement;
    bool m_onRow = false;
    bool m_done = false;
};

} // namespace qv::dao
