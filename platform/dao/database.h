#pragma once
// An open database file: recordsets, statements, table and field definitions, field properties.
// Copies share one handle; a separate open of the same file is a separate handle. No SQL is rewritten.
#include "dao/fielddef.h"
#include "dao/indexdef.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace qv::dao {

class Connection;
class Recordset;

// Members that name no errors never fail; every error is a DaoError naming the file.
class Database
{
public:
    // A closed database; every member but isOpen, fileName and close fails on it.
    Database();
    ~Database();
    Database(const Database &);
    Database &operator=(const Database &);
    Database(Database &&) noexcept;
    Database &operator=(Database &&) noexcept;

    bool isOpen() const;
    // The full path it was opened with ("" when closed).
    QString fileName() const;
    // Closes the handle for every copy; recordsets read from it stay readable but can no longer
    // write. Never fails; a closed database stays closed.
    void close() noexcept;

    // Runs one SELECT with the values bound to its "?" parameters and reads every row into memory.
    // Errors (DaoError naming the file and the statement): a missing table or column, a syntax
    // error, more than one statement, a parameter count that differs from params.size().
    Recordset openRecordset(const QString &sql, const QVariantList &params = {}) const;
    // Every row of one table (checked against the database's tables), updatable.
    // Errors: no such table.
    Recordset openTable(const QString &table) const;

    // Runs one statement with bound values; returns the rows it changed.
    // Errors as for openRecordset, and any write error (read-only file, full or failing disk,
    // a lock held too long by another handle).
    qint64 execute(const QString &sql, const QVariantList &params = {}) const;
    // Runs several statements without parameters (DDL). Errors: the first failing statement.
    void executeScript(const QString &sql) const;

    // Table names in schema order, without the engine's and this layer's internal tables.
    // Errors (for these and the definitions below): a closed database.
    QStringList tableDefs() const;
    bool hasTable(const QString &table, Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;
    // The columns of a table in their order. Errors: no such table.
    QList<FieldDef> fields(const QString &table) const;
    // The indexes of a table; an INTEGER PRIMARY KEY (the rowid) has none, see FieldDef::primaryKey.
    // Errors: no such table.
    QList<IndexDef> indexes(const QString &table) const;
    // Letter case ignored. Errors: no such table.
    bool hasField(const QString &table, const QString &field) const;

    // An outside table name checked against tableDefs() (letter case ignored) and quoted for SQL
    // in its stored spelling: "Index" -> "\"Index\"". Errors: no such table.
    QString quoteTable(const QString &table) const;
    // The same for a field of a checked table. Errors: no such table, no such field.
    QString quoteField(const QString &table, const QString &field) const;

    // User-defined field properties ("Caption"), kept in the side table qv_FieldProperty
    // (TableName, FieldName, Name, Value; names compared without regard to case).
    bool hasFieldProperty(const QString &table, const QString &field, const QString &name) const;
    // Errors: the field has no such property (the message names table, field and property).
    QString fieldProperty(const QString &table, const QString &field, const QString &name) const;
    // Creates the side table when missing. Errors: no such table or field, write errors.
    void setFieldProperty(const QString &table, const QString &field, const QString &name,
                          const QString &value) const;

    // The layer's own handle, for Recordset and Transaction.
    std::shared_ptr<Connection> connection() const;

private:
    friend class Engine;
    explicit Database(std::shared_ptr<Connection> connection);
    Connection &open() const;

    std::shared_ptr<Connection> m_connection;
};

} // namespace qv::dao
