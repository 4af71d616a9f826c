/*
 * Forwards calls to a connection that all copies of a Database share, so closing one closes them
 * all. Calls that need the file first pass through open(), which turns a missing or closed handle
 * into a DaoError. For quoting and for writing a property, names are looked up in the schema
 * first, and its spelling is used instead of the caller's.
 */
#include "dao/database.h"

#include "dao/connection_p.h"
#include "dao/daoerror.h"
#include "dao/recordset.h"

namespace qv::dao {

Database::Database() = default;
Database::~Database() = default;
Database::Database(const Database &) = default;
Database &Database::operator=(const Database &) = default;
// The moved-from object keeps no connection, so it then behaves as a closed database.
Database::Database(Database &&) noexcept = default;
Database &Database::operator=(Database &&) noexcept = default;

Database::Database(std::shared_ptr<Connection> connection) : m_connection(std::move(connection)) {}

bool Database::isOpen() const { return m_connection && m_connection->isOpen(); }

QString Database::fileName() const { return m_connection ? m_connection->fileName() : QString(); }

void Database::close() noexcept
{
    if (m_connection)
        m_connection->close();
}

// A Database without a connection has no file to name, so it gets its own error; one closed
// through a copy still has its connection and is caught by handle().
Connection &Database::open() const
{
    if (!m_connection)
        throw DaoError(QString(), QString(), QStringLiteral("no database is open"));
    m_connection->handle(); // raises for a closed handle
    return *m_connection;
}

std::shared_ptr<Connection> Database::connection() const
{
    // Called for its check alone, so the caller gets no null or closed connection.
    open();
    return m_connection;
}

qint64 Database::execute(const QString &sql, const QVariantList &params) const
{
    return open().execute(sql, params);
}

void Database::executeScript(const QString &sql) const { open().executeScript(sql); }

QStringList Database::tableDefs() const { return open().tables(); }

bool Database::hasTable(const QString &table, Qt::CaseSensitivity cs) const
{
    for (const QString &t : open().tables())
        if (t.compare(table, cs) == 0)
            return true;
    return false;
}

QList<FieldDef> Database::fields(const QString &table) const { return open().fields(table); }

QList<IndexDef> Database::indexes(const QString &table) const { return open().indexes(table); }

bool Database::hasField(const QString &table, const QString &field) const
{
    for (const FieldDef &f : open().fields(table))
        if (f.name.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString Database::quoteTable(const QString &table) const
{
    return quoteIdentifier(open().checkedTable(table));
}

QString Database::quoteField(const QString &table, const QString &field) const
{
    Connection &c = open();
    const QString stored = c.checkedTable(table);
    for (const FieldDef &f : c.fields(stored))
        if (f.name.compare(field, Qt::CaseInsensitive) == 0)
            return quoteIdentifier(f.name);
    // Must not return: there is no value left to give back here.
    c.fail(QStringLiteral("field %1.%2").arg(stored, field), QStringLiteral("no such field"));
}

bool Database::hasFieldProperty(const QString &table, const QString &field, const QString &name) const
{
    return open().hasFieldProperty(table, field, name);
}

QString Database::fieldProperty(const QString &table, const QString &field, const QString &name) const
{
    return open().fieldProperty(table, field, name);
}

void Database::setFieldProperty(const QString &table, const QString &field, const QString &name,
                                const QString &value) const
{
    Connection &c = open();
    const QString storedTable = c.checkedTable(table);
    QString storedField;
    for (const FieldDef &f : c.fields(storedTable))
        if (f.name.compare(field, Qt::CaseInsensitive) == 0)
            storedField = f.name;
    if (storedField.isEmpty())
        c.fail(QStringLiteral("field %1.%2").arg(storedTable, field), QStringLiteral("no such field"));
    // Comes after the name checks, so an unknown table or field does not create the side table,
    // and before the INSERT that needs it.
    c.ensureFieldPropertyTable();
    const QString side = QString::fromLatin1(kFieldPropertyTable);
    // Only the fixed table name is placed in the text; the values are bound, so quotes in a
    // caption need no escaping.
    c.execute(QStringLiteral("INSERT OR REPLACE INTO %1 (TableName, FieldName, Name, Value) VALUES (?, ?, ?, ?)")
                  .arg(side),
              {storedTable, storedField, name, value});
}

} // namespace qv::dao
