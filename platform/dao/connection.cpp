/*
 * Wraps one SQLite database handle and its prepared statements, and turns engine failures into
 * DaoError. Queries run through Statement: constructing one takes a cached sqlite3_stmt or
 * prepares a new one, bind fills the parameters, step walks the rows, and destruction hands the
 * statement back to the connection. Scripts bypass that cache, since they hold several statements
 * in a row. A Statement keeps a reference to its Connection, so the Connection object must outlive
 * it, though it may be closed earlier.
 */
#include "dao/connection_p.h"

#include "dao/daoerror.h"

#include <QDate>
#include <QDateTime>
#include <sqlite3.h>

namespace qv::dao {

namespace {

// The result is never a null array, because SQLite binds a null text pointer as NULL instead of as
// empty text.
QByteArray utf8(const QString &s)
{
    QByteArray b = s.toUtf8();
    if (b.isNull())
        b = QByteArray("", 0);
    return b;
}

void bindOne(sqlite3_stmt *stmt, int index, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(stmt, index, v.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        sqlite3_bind_int64(stmt, index, v.toLongLong());
        return;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // SQLite integers are signed 64-bit, so a value above 9223372036854775807 is stored as the
        // negative number with the same bits.
        sqlite3_bind_int64(stmt, index, static_cast<sqlite3_int64>(v.toULongLong()));
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, v.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call; b is gone before the
        // statement is stepped.
        sqlite3_bind_blob64(stmt, index, b.constData(), static_cast<sqlite3_uint64>(b.size()),
                            SQLITE_TRANSIENT);
        return;
    }
    // Dates leave the switch and share the text binding below it, with their own format.
    case QMetaType::QDate:
        break;
    case QMetaType::QDateTime: {
        // Whole seconds only, without a time zone: 07:08:09.250 is stored as 07:08:09.
        const QByteArray b = utf8(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        sqlite3_bind_text64(stmt, index, b.constData(), static_cast<sqlite3_uint64>(b.size()),
                            SQLITE_TRANSIENT, SQLITE_UTF8);
        return;
    }
    default:
        break;
    }
    const QByteArray b = utf8(v.typeId() == QMetaType::QDate
                                  ? v.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                                  : v.toString());
    sqlite3_bind_text64(stmt, index, b.constData(), static_cast<sqlite3_uint64>(b.size()),
                        SQLITE_TRANSIENT, SQLITE_UTF8);
}

} // namespace

DaoError::Reason reasonOf(int resultCode)
{
    using Reason = DaoError::Reason;
    // The low byte of an extended code is its primary code: 2067 (unique constraint) & 0xFF is 19,
    // SQLITE_CONSTRAINT.
    switch (resultCode & 0xFF) {
    case SQLITE_BUSY:
        return Reason::Busy;
    case SQLITE_LOCKED:
        return Reason::Locked;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return Reason::ReadOnly;
    case SQLITE_NOTADB:
        return Reason::NotADatabase;
    case SQLITE_CORRUPT:
        return Reason::Damaged;
    case SQLITE_CONSTRAINT:
        return Reason::Constraint;
    case SQLITE_IOERR:
        return Reason::IO;
    case SQLITE_FULL:
        return Reason::Full;
    case SQLITE_TOOBIG:
        return Reason::TooBig;
    case SQLITE_CANTOPEN:
        return Reason::CannotOpen;
    default:
        return Reason::Other;
    }
}

QString quoteIdentifier(const QString &name)
{
    QString q = name;
    // Inner quotes are doubled so that they cannot end the identifier: a"b becomes "a""b".
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString sqlForMessage(const QString &sql)
{
    QString s = sql.simplified();
    if (s.size() > 200)
        s = s.left(200) + QStringLiteral("...");
    return s;
}

// ---- Connection ----

Connection::Connection(sqlite3 *db, const QString &fileName) : m_db(db), m_fileName(fileName) {}

Connection::~Connection() { close(); }

sqlite3 *Connection::handle() const
{
    if (!m_db)
        throw DaoError(m_fileName, QString(), QStringLiteral("the database is closed"));
    return m_db;
}

// A second call does nothing harmful, as the cache is then empty and m_db null; the destructor
// relies on this after an explicit close.
void Connection::close() noexcept
{
    for (sqlite3_stmt *stmt : std::as_const(m_cache))
        sqlite3_finalize(stmt);
    m_cache.clear();
    if (m_db) {
        // The v2 form accepts statements still held by live Statement objects: SQLite frees the
        // connection once the last of them is finalized, which giveBack does when it finds m_db
        // null.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    transactionDepth = 0;
}

QString Connection::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("the database is closed");
}

DaoError::Reason Connection::lastReason() const
{
    return m_db ? reasonOf(sqlite3_extended_errcode(m_db)) : DaoError::Reason::Other;
}

void Connection::fail(const QString &object, const QString &detail, DaoError::Reason reason) const
{
    throw DaoError(m_fileName, object, detail, reason);
}

void Connection::failSql(const QString &sql) const { fail(sqlForMessage(sql), lastError(), lastReason()); }

qint64 Connection::execute(const QString &sql, const QVariantList &params)
{
    Statement st(*this, sql);
    st.bind(params);
    // Taken before the first step, so the difference covers this statement alone, rows changed by
    // its triggers included. A plain SELECT gives 0.
    const sqlite3_int64 before = sqlite3_total_changes64(handle());
    while (st.step()) {
    }
    return sqlite3_total_changes64(handle()) - before;
}

// Runs the statements one after another, preparing each only when the previous one has finished,
// so a later one may use a table created earlier in the script. Result rows are discarded. There
// is no transaction here: after a failure the earlier statements keep their effect unless the
// caller opened one.
void Connection::executeScript(const QString &sql)
{
    const QByteArray all = utf8(sql);
    const char *tail = all.constData();
    const char *end = all.constData() + all.size();
    while (tail < end) {
        sqlite3_stmt *stmt = nullptr;
        const char *start = tail;
        // The engine moves tail past the statement it compiled, so the next round starts there. On
        // failure the message quotes the SQL from this statement to the end of the script.
        if (sqlite3_prepare_v2(handle(), tail, static_cast<int>(end - tail), &stmt, &tail) != SQLITE_OK)
            failSql(QString::fromUtf8(start, static_cast<int>(end - start)));
        if (!stmt)
            continue; // whitespace or a comment
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            const QString text = QString::fromUtf8(start, static_cast<int>(tail - start));
            // Read before finalizing, since later engine calls may replace the handle's error
            // text.
            const QString message = lastError();
            sqlite3_finalize(stmt);
            fail(sqlForMessage(text), message, reasonOf(rc));
        }
        sqlite3_finalize(stmt);
    }
}

QStringList Connection::tables() const
{
    // The underscore is escaped because a bare one in LIKE matches any character and would also
    // hide a table named sqliteXdata. The field property table is left out too, so checkedTable
    // reports it as missing.
    Statement st(*this,
                 QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE "
                                "'sqlite\\_%' ESCAPE '\\' AND name<>? COLLATE NOCASE ORDER BY rowid"));
    st.bind({QString::fromLatin1(kFieldPropertyTable)});
    QStringList names;
    while (st.step())
        names << st.column(0).toString();
    return names;
}

QString Connection::storedTable(const QString &table) const
{
    for (const QString &t : tables())
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return t;
    return {};
}

QString Connection::checkedTable(const QString &table) const
{
    const QString stored = storedTable(table);
    if (stored.isEmpty())
        fail(QStringLiteral("table %1").arg(table), QStringLiteral("no such table"));
    return stored;
}

// Works in two passes: whether a column is the rowid alias depends on how many key columns the
// table has, which is known only after the last row.
QList<FieldDef> Connection::fields(const QString &table) const
{
    const QString stored = checkedTable(table);
    Statement st(*this, QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk "
                                       "FROM pragma_table_info(?) ORDER BY cid"));
    st.bind({stored});
    QList<FieldDef> defs;
    int keys = 0;
    while (st.step()) {
        FieldDef f;
        f.name = st.column(0).toString();
        f.declaredType = st.column(1).toString();
        f.required = st.column(2).toInt() != 0;
        f.defaultValue = st.column(3).isNull() ? QString() : st.column(3).toString();
        // pk is the column's position in the primary key counted from 1, and 0 for a column
        // outside it.
        f.primaryKey = st.column(4).toInt() > 0;
        f.size = declaredSize(f.declaredType);
        keys += f.primaryKey ? 1 : 0;
        defs << f;
    }
    for (FieldDef &f : defs) {
        // SQLite makes a column an alias of the rowid only when it is the sole key column and is
        // declared exactly INTEGER; INT does not qualify, nor does one column of a two-column key.
        const bool rowidAlias =
            keys == 1 && f.primaryKey && f.declaredType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
        f.type = fieldTypeOf(f.declaredType, rowidAlias);
        const char *collation = nullptr;
        int autoIncrement = 0;
        // When this lookup fails, the collation and autoIncrement keep their defaults and the
        // field is still returned.
        if (sqlite3_table_column_metadata(handle(), "main", utf8(stored).constData(), utf8(f.name).constData(),
                                          nullptr, &collation, nullptr, nullptr, &autoIncrement)
            == SQLITE_OK) {
            f.collation = QString::fromUtf8(collation);
            f.autoIncrement = autoIncrement != 0;
        }
        // The size was parsed from the declared type for every column, but is kept only for text.
        if (f.type != FieldType::Text)
            f.size = 0;
    }
    return defs;
}

QList<IndexDef> Connection::indexes(const QString &table) const
{
    const QString stored = checkedTable(table);
    Statement list(*this, QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?) ORDER BY seq DESC"));
    list.bind({stored});
    QList<IndexDef> defs;
    while (list.step()) {
        IndexDef index;
        index.name = list.column(0).toString();
        index.unique = list.column(1).toInt() != 0;
        // The origin pk marks the index SQLite builds for a primary key. An INTEGER PRIMARY KEY is
        // the rowid itself and has no such index, so it yields no entry.
        index.primary = list.column(2).toString() == QLatin1String("pk");
        defs << index;
    }
    for (IndexDef &index : defs) {
        // info is destroyed at the end of each round, so the next index can take the same prepared
        // statement from the cache and only bind another name.
        Statement info(*this, QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"));
        info.bind({index.name});
        // An indexed expression has no column name and adds an empty string, which keeps the
        // positions in step with the index.
        while (info.step())
            index.fields << info.column(0).toString();
    }
    return defs;
}

bool Connection::hasFieldProperty(const QString &table, const QString &field, const QString &name) const
{
    // The property table is created on demand; preparing the second query without it would raise
    // instead of answering false.
    Statement probe(*this, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"));
    probe.bind({QString::fromLatin1(kFieldPropertyTable)});
    if (!probe.step())
        return false;
    Statement st(*this, QStringLiteral("SELECT 1 FROM %1 WHERE TableName=? COLLATE NOCASE AND "
                                       "FieldName=? COLLATE NOCASE AND Name=? COLLATE NOCASE")
                            .arg(QString::fromLatin1(kFieldPropertyTable)));
    st.bind({table, field, name});
    return st.step();
}

QString Connection::fieldProperty(const QString &table, const QString &field, const QString &name) const
{
    if (hasFieldProperty(table, field, name)) {
        Statement st(*this, QStringLiteral("SELECT Value FROM %1 WHERE TableName=? COLLATE NOCASE AND "
                                           "FieldName=? COLLATE NOCASE AND Name=? COLLATE NOCASE")
                                .arg(QString::fromLatin1(kFieldPropertyTable)));
        st.bind({table, field, name});
        if (st.step()) {
            const QVariant v = st.column(0);
            // A stored NULL reads as empty text; only a missing row ends in the error below.
            return v.isNull() ? QString(QLatin1String("")) : v.toString();
        }
    }
    fail(QStringLiteral("field %1.%2").arg(table, field),
         QStringLiteral("property %1 not found").arg(name));
}

// Yields null when the text is not cached. Taking the entry out means that two live Statements
// with equal SQL never share one sqlite3_stmt, where one would reset the other's rows.
sqlite3_stmt *Connection::takeCached(const QString &sql) const
{
    return m_cache.take(sql);
}

void Connection::giveBack(const QString &sql, sqlite3_stmt *stmt) const noexcept
{
    constexpr int kCacheSize = 64;
    // Resetting ends a half-read query, so that it no longer holds its read lock; clearing the
    // bindings releases old values before the statement is reused.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // The text can already be cached when two Statements with the same SQL were alive together;
    // the second one returned is dropped. After close nothing is kept.
    if (!m_db || m_cache.contains(sql)) {
        sqlite3_finalize(stmt);
        return;
    }
    // A full cache gives up the first entry in hash order, which is unrelated to age or use.
    if (m_cache.size() >= kCacheSize) {
        const auto oldest = m_cache.begin();
        sqlite3_finalize(oldest.value());
        m_cache.erase(oldest);
    }
    m_cache.insert(sql, stmt);
}

qint64 Connection::lastInsertRowId() const { return sqlite3_last_insert_rowid(handle()); }

// rowidName goes into the SQL as it stands, so it must already be quoted where needed, as
// RowKey::name is. The table name is quoted here.
bool Connection::rowExists(const QString &table, const QString &rowidName, qint64 rowid) const
{
    Statement st(*this, QStringLiteral("SELECT 1 FROM %1 WHERE %2=?").arg(quoteIdentifier(table), rowidName));
    st.bind({rowid});
    return st.step();
}

// A table that does not exist gives no rows and still yields the name _rowid_, so the table has to
// be checked beforehand.
Connection::RowKey Connection::rowKey(const QString &table) const
{
    Statement st(*this, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"));
    st.bind({table});
    QStringList declared;
    QStringList keys;
    QString integerKey;
    while (st.step()) {
        const QString name = st.column(0).toString();
        // Lower case, because SQLite matches rowid names without regard to case: a column RowId
        // hides rowid.
        declared << name.toLower();
        if (st.column(2).toInt() > 0) {
            keys << name;
            if (st.column(1).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                integerKey = name;
        }
    }
    RowKey key;
    if (keys.size() == 1 && keys.first() == integerKey)
        key.counter = integerKey;
    // A declared column of that name hides the built-in one. If a table declares _rowid_ but not
    // rowid, statements use rowid.
    for (const char *name : {"_rowid_", "rowid", "oid"}) {
        if (!declared.contains(QLatin1String(name))) {
            key.name = QLatin1String(name);
            return key;
        }
    }
    if (!key.counter.isEmpty())
        key.name = quoteIdentifier(key.counter);
    return key;
}

// IF NOT EXISTS allows repeated calls. With NOCASE key columns, names differing only in ASCII
// letter case count as the same property.
void Connection::ensureFieldPropertyTable()
{
    executeScript(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (TableName TEXT(64) COLLATE NOCASE NOT NULL, "
                                 "FieldName TEXT(64) COLLATE NOCASE NOT NULL, Name TEXT(64) COLLATE NOCASE NOT NULL, "
                                 "Value LONGTEXT COLLATE NOCASE, PRIMARY KEY (TableName, FieldName, Name))")
                      .arg(QString::fromLatin1(kFieldPropertyTable)));
}

// ---- Statement ----

Statement::Statement(const Connection &connection, const QString &sql) : m_connection(connection), m_sql(sql)
{
    // It has to happen before prepare, which is noexcept and calls handle() itself: an exception
    // there would end the program.
    connection.handle(); // raises for a closed handle
    QString error;
    if (!prepare(sql, &error))
        connection.fail(sqlForMessage(sql), error, connection.lastReason());
}

Statement::Statement(const Connection &connection, const QString &sql, std::nothrow_t) noexcept
    : m_connection(connection), m_sql(sql)
{
    QString error;
    if (connection.isOpen())
        prepare(sql, &error);
}

bool Statement::prepare(const QString &sql, QString *error) noexcept
{
    // A cached statement has passed the checks below with the same text, so they are skipped.
    m_stmt = m_connection.takeCached(sql);
    if (m_stmt)
        return true;
    sqlite3 *db = m_connection.handle();
    const QByteArray text = utf8(sql);
    const char *tail = nullptr;
    // Blank or comment-only text compiles without error but leaves no statement, and is rejected
    // as well.
    if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &m_stmt, &tail) != SQLITE_OK
        || !m_stmt) {
        *error = m_stmt ? m_connection.lastError() : (sqlite3_errcode(db) != SQLITE_OK ? m_connection.lastError()
                                                                                       : QStringLiteral("no statement"));
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        return false;
    }
    const char *end = text.constData() + text.size();
    // The rest of the text is compiled only to see whether it holds anything. "SELECT 1; -- note"
    // passes, as a comment gives no statement; "SELECT 1; SELECT 2" is refused, and so is a tail
    // with a syntax error.
    if (tail && tail < end) {
        sqlite3_stmt *next = nullptr;
        const int rc = sqlite3_prepare_v2(db, tail, static_cast<int>(end - tail), &next, nullptr);
        sqlite3_finalize(next);
        if (rc != SQLITE_OK || next) {
            *error = QStringLiteral("more than one statement");
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            return false;
        }
    }
    return true;
}

Statement::~Statement()
{
    if (m_stmt)
        m_connection.giveBack(m_sql, m_stmt);
}

// Bind before the first step, because SQLite refuses new values on a running statement.
void Statement::bind(const QVariantList &values)
{
    const int expected = sqlite3_bind_parameter_count(m_stmt);
    if (expected != values.size())
        m_connection.fail(sqlForMessage(m_sql), QStringLiteral("the statement takes %1 values, %2 were given")
                                                    .arg(expected)
                                                    .arg(values.size()));
    // SQLite numbers parameters from 1, so values.at(0) goes to parameter 1.
    for (int i = 0; i < values.size(); ++i)
        bindOne(m_stmt, i + 1, values.at(i));
}

// Stop at the first false: SQLite restarts a finished statement when it is stepped again, which
// would run an INSERT twice.
bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The message is saved before the reset, and the reason comes from rc, so neither depends on
    // the handle's later state.
    const QString message = m_connection.lastError();
    sqlite3_reset(m_stmt);
    m_connection.fail(sqlForMessage(m_sql), message, reasonOf(rc));
}

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

QString Statement::columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(m_stmt, i)); }

// The type follows the stored value, not the declared column type: a bound bool comes back as a
// 64-bit integer, a date as text, and NULL as an invalid QVariant.
QVariant Statement::column(int i) const
{
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, i));
    case SQLITE_TEXT: {
        // Text is fetched before its length, since the fetch may convert the value and change the
        // byte count. SQLite's buffer lasts only until the next step, so it is copied.
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
        const int n = sqlite3_column_bytes(m_stmt, i);
        return QVariant(n > 0 ? QString::fromUtf8(p, n) : QString(QLatin1String("")));
    }
    case SQLITE_BLOB: {
        const void *p = sqlite3_column_blob(m_stmt, i);
        const int n = sqlite3_column_bytes(m_stmt, i);
        return QVariant(QByteArray(static_cast<const char *>(p), n));
    }
    default:
        return QVariant();
    }
}

QString Statement::columnTable(int i) const { return QString::fromUtf8(sqlite3_column_table_name(m_stmt, i)); }

// Looks through aliases: for SELECT Name AS n, columnName gives n and this gives Name.
QString Statement::columnOrigin(int i) const { return QString::fromUtf8(sqlite3_column_origin_name(m_stmt, i)); }

QString Statement::columnDeclaredType(int i) const
{
    return QString::fromUtf8(sqlite3_column_decltype(m_stmt, i));
}

QString Statement::columnDatabase(int i) const
{
    return QString::fromUtf8(sqlite3_column_database_name(m_stmt, i));
}

} // namespace qv::dao
