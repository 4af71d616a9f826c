/*
 * Prepares and binds a statement, then hands out its rows one at a time: each next() steps to a
 * row, and value() reads from that row only.
 */
#include "dao/query.h"

#include "dao/connection_p.h"

namespace qv::dao {

Query::Query(const Database &db, const QString &sql, const QVariantList &params)
    : m_connection(db.connection()), m_statement(std::make_unique<Statement>(*m_connection, sql))
{
    m_statement->bind(params);
}

Query::~Query() = default;

bool Query::next()
{
    // SQLite starts a finished statement over when it is stepped again, so the end is remembered.
    if (m_done)
        return false;
    m_onRow = m_statement->step();
    m_done = !m_onRow;
    return m_onRow;
}

int Query::columnCount() const { return m_statement->columnCount(); }

QVariant Query::value(int index) const
{
    if (!m_onRow)
        m_connection->fail(QString(), QStringLiteral("no current row"));
    if (index < 0 || index >= m_statement->columnCount())
        m_connection->fail(QString(), QStringLiteral("column %1 out of range").arg(index));
    return m_statement->column(index);
}

} // namespace qv::dao
