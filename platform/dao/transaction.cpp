#include "dao/transaction.h"

#include "dao/connection_p.h"
#include "dao/daoerror.h"
#include "dao/database.h"

namespace qv::dao {

namespace {
QString savepoint(int level) { return QStringLiteral("qv_savepoint_%1").arg(level); }

// One transaction statement, prepared once per handle and kept with its others.
void run(Connection &c, const QString &sql)
{
    Statement st(c, sql);
    st.step();
}
} // namespace

Transaction::Transaction(const Database &db) : m_connection(db.connection())
{
    Connection &c = *m_connection;
    const int level = c.transactionDepth + 1;
    // IMMEDIATE takes the write lock now, under the busy timeout; a deferred transaction that
    // read first could fail on its first write without waiting.
    run(c, level == 1 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT ") + savepoint(level));
    c.transactionDepth = level;
    m_level = level;
}

Transaction::~Transaction()
{
    if (!m_done)
        rollback();
}

void Transaction::commit()
{
    Connection &c = *m_connection;
    if (m_done)
        c.fail(QString(), QStringLiteral("the transaction was already ended"));
    if (!c.isOpen())
        c.fail(QString(), QStringLiteral("the database was closed before the transaction was committed"));
    if (c.transactionDepth != m_level)
        c.fail(QString(), QStringLiteral("an inner transaction is still open"));
    try {
        run(c, m_level == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + savepoint(m_level));
    } catch (const DaoError &) {
        rollback();
        throw;
    }
    c.transactionDepth = m_level - 1;
    m_done = true;
}

void Transaction::rollback() noexcept
{
    if (m_done)
        return;
    m_done = true;
    Connection &c = *m_connection;
    if (!c.isOpen() || c.transactionDepth < m_level)
        return; // closing the handle already rolled back
    try {
        if (m_level == 1)
            c.executeScript(QStringLiteral("ROLLBACK"));
        else
            c.executeScript(QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(savepoint(m_level)));
    } catch (...) {
        // The engine rolls back a transaction it could not end when the handle closes or the
        // journal is next read; nothing better can be done in a destructor.
    }
    c.transactionDepth = m_level - 1;
}

} // namespace qv::dao
