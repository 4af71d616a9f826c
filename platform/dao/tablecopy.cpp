/*
 * Copies a table's structure or its rows by generating SQL from the field and index definitions
 * the source reports. Both entry points refuse a table name already in the target before they
 * write, then work inside a Transaction that rolls back unless commit is reached. A copy into
 * another file has a fixed order: check the target through its own handle, close that, attach the
 * file, begin, create, insert, commit, detach.
 */
#include "dao/tablecopy.h"

#include "dao/connection_p.h"
#include "dao/daoerror.h"
#include "dao/engine.h"
#include "dao/rowreader.h"
#include "dao/transaction.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace qv::dao {

namespace {

// Every attachment uses this one schema name, so a handle can hold only one at a time.
const QString kAttached = QStringLiteral("qv_into");

// A declared type as the source states it, when it is a plain type name ("TEXT(50)", "LONG",
// "DOUBLE PRECISION"); anything else is left out, so the column keeps no type.
QString typeSql(const QString &declared)
{
    // "DECIMAL(10, 2)" passes whole, while "DECIMAL(10" or an empty type yields "", which
    // columnSql takes as no type.
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z][A-Za-z0-9_ ]*(\\(\\s*[0-9]+\\s*(,\\s*[0-9]+\\s*)?\\))?$"));
    return plain.match(declared).hasMatch() ? declared : QString();
}

// A DEFAULT as the source's schema holds it: a literal stands as it is, any other expression
// (one the engine parsed as a whole) is put in brackets so it stays one expression.
QString defaultSql(const QString &expression)
{
    // The pattern must match from end to end: -1.5 and 'it''s' stay as they are, but 1+2 becomes
    // (1+2), because SQLite accepts a general expression as a default only in brackets.
    static const QRegularExpression literal(
        QStringLiteral("^([-+]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][-+]?[0-9]+)?|'([^']|'')*'|[xX]'[0-9A-Fa-f]*'|"
                       "NULL|TRUE|FALSE|CURRENT_TIME|CURRENT_DATE|CURRENT_TIMESTAMP)$"),
        QRegularExpression::CaseInsensitiveOption);
    return literal.match(expression).hasMatch() ? expression : QLatin1Char('(') + expression + QLatin1Char(')');
}

// One column of a CREATE TABLE. A definition copy keeps the counter; a data copy makes it Long.
QString columnSql(const FieldDef &f, bool definition)
{
    QString sql = quoteIdentifier(f.name);
    // A counter returns early, so its NOT NULL, default and collation are not written. As LONG it
    // is an ordinary column that takes the source's numbers as plain values.
    if (f.type == FieldType::Counter) {
        if (!definition)
            return sql + QStringLiteral(" LONG");
        // AUTOINCREMENT is legal only directly after INTEGER PRIMARY KEY on the column itself; it
        // keeps SQLite from reusing the numbers of deleted rows.
        return sql + (f.autoIncrement ? QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT")
                                      : QStringLiteral(" INTEGER PRIMARY KEY"));
    }
    const QString type = typeSql(f.declaredType);
    if (!type.isEmpty())
        sql += QLatin1Char(' ') + type;
    if (f.required)
        sql += QStringLiteral(" NOT NULL");
    if (!f.defaultValue.isEmpty())
        sql += QStringLiteral(" DEFAULT ") + defaultSql(f.defaultValue);
    // These are SQLite's built-in collations besides the default BINARY. Any other name is
    // dropped, since a custom collation exists only on handles that registered it.
    if (f.collation.compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0
        || f.collation.compare(QLatin1String("RTRIM"), Qt::CaseInsensitive) == 0)
        sql += QStringLiteral(" COLLATE ") + f.collation.toUpper();
    return sql;
}

QString quotedList(const QStringList &names)
{
    QStringList quoted;
    for (const QString &n : names)
        quoted << quoteIdentifier(n);
    return quoted.join(QStringLiteral(", "));
}

// qualifiedName goes in as given, so the caller must already have quoted it and added any schema
// prefix.
QString createTableSql(const QString &qualifiedName, const QList<FieldDef> &fields, const QStringList &primaryKey,
                       bool definition)
{
    QStringList columns;
    for (const FieldDef &f : fields)
        columns << columnSql(f, definition);
    if (!primaryKey.isEmpty())
        columns << QStringLiteral("PRIMARY KEY (%1)").arg(quotedList(primaryKey));
    // One arg() call with both values fills the marks in a single pass, so a "%1" inside a column
    // name or default is left alone.
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(qualifiedName, columns.join(QStringLiteral(", ")));
}

bool indexNameTaken(const Database &db, const QString &name)
{
    // Rows of every kind are searched, not just indexes, because SQLite does not let an index
    // share a table's name.
    RowReader q(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name=? COLLATE NOCASE"), {name});
    return q.next();
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    // Canonical paths see through links and relative parts. They are empty for missing files, so
    // without the exists() tests two missing files would count as the same.
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

// Detaches the copy's target when the copy ends, however it ends.
class Attachment
{
public:
    Attachment(const Database &db, const QString &file) : m_db(db)
    {
        // If ATTACH throws, the object was never constructed and its destructor does not run, so
        // nothing is detached that was not attached.
        m_db.execute(QStringLiteral("ATTACH DATABASE ? AS %1").arg(kAttached), {QFileInfo(file).absoluteFilePath()});
    }
    ~Attachment()
    {
        try {
            m_db.execute(QStringLiteral("DETACH DATABASE %1").arg(kAttached));
        } catch (...) {
            // The handle detaches everything when it closes.
        }
    }
    Attachment(const Attachment &) = delete;
    Attachment &operator=(const Attachment &) = delete;

private:
    // Only a reference is kept, so the database must outlive the attachment.
    const Database &m_db;
};

// Naming the columns on both sides ties values to columns by name. The filter field arrives
// already quoted and its value is bound; a Null value matches no row, as "=" is never true for
// Null.
qint64 insertSelect(const Database &db, const QString &into, const QString &from, const QList<FieldDef> &fields,
                    const QString &filter, const QVariant &value)
{
    QStringList names;
    for (const FieldDef &f : fields)
        names << f.name;
    const QString columns = quotedList(names);
    QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(into, columns, from);
    if (filter.isEmpty())
        return db.execute(sql);
    return db.execute(sql + QStringLiteral(" WHERE %1=?").arg(filter), {value});
}

} // namespace

void copyTableDef(const Database &p_Source, const QString &p_Table, const Database &p_Target,
                  const QString &p_NewName)
{
    const QList<FieldDef> fields = p_Source.fields(p_Table);
    const QList<IndexDef> indexes = p_Source.indexes(p_Table);
    if (p_Target.hasTable(p_NewName))
        throw DaoError(p_Target.fileName(), QStringLiteral("table %1").arg(p_NewName),
                       QStringLiteral("the table already exists"));

    QStringList primaryKey;
    for (const IndexDef &index : indexes)
        if (index.primary)
            primaryKey = index.fields;

    const QString table = quoteIdentifier(p_NewName);
    // The table and its indexes share one transaction, so a failing CREATE INDEX takes the new
    // table away as well.
    Transaction tx(p_Target);
    p_Target.execute(createTableSql(table, fields, primaryKey, true));
    int position = 0;
    for (const IndexDef &index : indexes) {
        // Skipped indexes are counted too, so the number is the position in the source's full
        // list.
        ++position;
        if (index.primary || index.fields.isEmpty() || index.fields.contains(QString()))
            continue; // the key is part of the table; an index over expressions is not copied
        QString name = index.name;
        // SQLite reserves the "sqlite_" prefix, so such names cannot be created by hand. For a new
        // table Parts, "sqlite_autoindex_Old_2" at position 2 becomes Parts_2, or Parts_3 if that
        // is taken.
        for (int n = position; name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)
                               || indexNameTaken(p_Target, name);
             ++n)
            name = p_NewName + QLatin1Char('_') + QString::number(n);
        p_Target.execute(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                             .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), quoteIdentifier(name), table,
                                  quotedList(index.fields)));
    }
    tx.commit();
}

qint64 copyTableData(const Database &p_DB, const QString &p_FromTable, const QString &p_IntoTable,
                     const QString &p_IntoFile, const QString &p_FilterField, const QVariant &p_FilterValue)
{
    const QString from = p_DB.quoteTable(p_FromTable);
    const QList<FieldDef> fields = p_DB.fields(p_FromTable);
    const QString filter = p_FilterField.isEmpty() ? QString() : p_DB.quoteField(p_FromTable, p_FilterField);
    const QString into = quoteIdentifier(p_IntoTable);
    auto exists = [&](const QString &file) {
        return DaoError(file, QStringLiteral("table %1").arg(p_IntoTable), QStringLiteral("the table already exists"));
    };

    // The own file is never attached to itself, where two connections to one file would compete
    // for the write lock.
    if (p_IntoFile.isEmpty() || sameFile(p_IntoFile, p_DB.fileName())) {
        if (p_DB.hasTable(p_IntoTable))
            throw exists(p_DB.fileName());
        Transaction tx(p_DB);
        p_DB.execute(createTableSql(into, fields, {}, false));
        const qint64 rows = insertSelect(p_DB, into, from, fields, filter, p_FilterValue);
        tx.commit();
        return rows;
    }

    {
        // Opening the file first reports a missing or invalid target before ATTACH, which can
        // create a missing file. The handle is closed before any throw or attach, so it holds no
        // lock during the copy.
        Database target = Engine().openDatabase(p_IntoFile);
        const bool taken = target.hasTable(p_IntoTable);
        target.close();
        if (taken)
            throw exists(p_IntoFile);
    }
    // Inside an outer transaction, the one below would be a mere savepoint and its commit would
    // leave the attached file in use, so it could not be detached.
    if (p_DB.connection()->transactionDepth > 0)
        throw DaoError(p_DB.fileName(), QString(),
                       QStringLiteral("cannot copy into %1 while a transaction is open").arg(p_IntoFile));
    // Declared before the transaction and so destroyed after it: a rollback finishes before the
    // file is detached.
    const Attachment attached(p_DB, p_IntoFile);
    const QString target = kAttached + QLatin1Char('.') + into;
    Transaction tx(p_DB);
    p_DB.execute(createTableSql(target, fields, {}, false));
    // The "main." prefix pins the source to p_DB's own file, as the attached one may hold a table
    // of the same name.
    const qint64 rows = insertSelect(p_DB, target, QStringLiteral("main.") + from, fields, filter, p_FilterValue);
    tx.commit();
    return rows;
}

} // namespace qv::dao
