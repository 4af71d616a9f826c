#pragma once
// Private to the dao layer: the SQLite handle of one open database and the prepared statement.
// Not for use outside platform/dao; the public headers never show sqlite3 types.
#include "dao/daoerror.h"
#include "dao/fielddef.h"
#include "dao/indexdef.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <new>

struct sqlite3;
struct sqlite3_stmt;

namespace qv::dao {

// Name of the side table that holds user-defined field properties.
inline constexpr const char *kFieldPropertyTable = "qv_FieldProperty";

class Connection
{
public:
    Connection(sqlite3 *db, const QString &fileName);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QString fileName() const { return m_fileName; }
    bool isOpen() const { return m_db != nullptr; }
    // Errors: DaoError when the handle was closed.
    sqlite3 *handle() const;
    void close() noexcept;

    // The engine's last message and reason for this handle.
    QString lastError() const;
    DaoError::Reason lastReason() const;
    [[noreturn]] void fail(const QString &object, const QString &detail,
                           DaoError::Reason reason = DaoError::Reason::Other) const;
    // The engine's last error, with its reason.
    [[noreturn]] void failSql(const QString &sql) const;

    qint64 execute(const QString &sql, const QVariantList &params = {});
    void executeScript(const QString &sql);

    QStringList tables() const;
    // The stored spelling of a table (letter case ignored), "" when there is none.
    QString storedTable(const QString &table) const;
    // Errors: no such table.
    QString checkedTable(const QString &table) const;
    QList<FieldDef> fields(const QString &table) const;
    QList<IndexDef> indexes(const QString &table) const;

    QString fieldProperty(const QString &table, const QString &field, const QString &name) const;
    bool hasFieldProperty(const QString &table, const QString &field, const QString &name) const;
    void ensureFieldPropertyTable();

    qint64 lastInsertRowId() const;
    // Whether the row whose id (named as rowidName names it) is rowid exists.
    bool rowExists(const QString &table, const QString &rowidName, qint64 rowid) const;

    // How statements name a row of a table: the first of "_rowid_", "rowid" and "oid" that no
    // column of the table declares, else its counter (the INTEGER PRIMARY KEY) quoted; "" when
    // no name is left. counter is the counter column's name, "" when the table has none.
    struct RowKey
    {
        QString name;
        QString counter;
    };
    RowKey rowKey(const QString &table) const;

    // Prepared statements kept for reuse by their SQL text (callers repeat the same text with
    // other bound values); a taken statement is out of the cache until it is given back.
    sqlite3_stmt *takeCached(const QString &sql) const;
    void giveBack(const QString &sql, sqlite3_stmt *stmt) const noexcept;

    int transactionDepth = 0;
    // The wait for another handle's lock this handle was opened with (milliseconds).
    int busyTimeoutMs = 0;
    // Highest counter number handed out by addNew per table (lower-case name), so two pending
    // new records of one handle never announce the same number.
    QHash<QString, qint64> reservedCounters;

private:
    sqlite3 *m_db;
    QString m_fileName;
    mutable QHash<QString, sqlite3_stmt *> m_cache;
};

// A prepared single statement, finalized on destruction.
class Statement
{
public:
    // Errors: syntax, missing table or column, more than one statement (DaoError naming the SQL).
    Statement(const Connection &connection, const QString &sql);
    // Prepares without raising; valid() tells whether it succeeded.
    Statement(const Connection &connection, const QString &sql, std::nothrow_t) noexcept;
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool valid() const { return m_stmt != nullptr; }
    sqlite3_stmt *handle() const { return m_stmt; }
    // Errors: a parameter count other than values.size().
    void bind(const QVariantList &values);
    // true while there is a row. Errors: the engine's step error.
    bool step();

    int columnCount() const;
    QString columnName(int i) const;
    QVariant column(int i) const;
    // Source table and column of a result column; "" for an expression.
    QString columnTable(int i) const;
    QString columnOrigin(int i) const;
    QString columnDatabase(int i) const;
    QString columnDeclaredType(int i) const;

private:
    // Prepares sql as exactly one statement; false (with *error set) when it is not.
    bool prepare(const QString &sql, QString *error) noexcept;

    const Connection &m_connection;
    QString m_sql;
    sqlite3_stmt *m_stmt = nullptr;
};

// The reason of an engine result code (primary or extended).
DaoError::Reason reasonOf(int resultCode);

// "name" quoted as an SQL identifier.
QString quoteIdentifier(const QString &name);
// SQL text shortened for messages.
QString sqlForMessage(const QString &sql);

} // namespace qv::dao
