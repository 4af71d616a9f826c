/*
 * Steps through a query and gives typed access to the columns of the current row, without storing
 * rows. The constructor prepares and binds, next() steps, and the other reads go to the
 * statement's current row; text(), textEquals() and number() ask for the stored type first and
 * choose the conversion by it.
 */
#include "dao/reader.h"

#include "dao/connection_p.h"
#include "dao/text.h"

#include <sqlite3.h>

namespace qv::dao {

struct Reader::Data
{
    // Members are set up in the order declared below, so connection is already filled when the
    // statement is prepared on it.
    Data(std::shared_ptr<Connection> c, const QString &sql) : connection(std::move(c)), statement(*connection, sql) {}

    std::shared_ptr<Connection> connection; // kept alive for the statement
    Statement statement;
};

Reader::Reader(const Database &db, const QString &sql, const QVariantList &params)
{
    d = std::make_unique<Data>(db.connection(), sql); // a closed database throws here
    d->statement.bind(params);
}

Reader::~Reader() = default;
Reader::Reader(Reader &&) noexcept = default;
Reader &Reader::operator=(Reader &&) noexcept = default;

bool Reader::next()
{
    return d->statement.step();
}

int Reader::columnCount() const
{
    return d->statement.columnCount();
}

int Reader::columnIndex(const QString &name) const
{
    for (int i = 0; i < d->statement.columnCount(); ++i)
        if (d->statement.columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Reader::value(int column) const
{
    return d->statement.column(column);
}

bool Reader::isNull(int column) const
{
    return sqlite3_column_type(d->statement.handle(), column) == SQLITE_NULL;
}

QString Reader::text(int column) const
{
    sqlite3_stmt *stmt = d->statement.handle();
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return QString(QLatin1String(""));
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        // The text is fetched before its length, because fetching may convert the value and the
        // byte count has to be that of the converted UTF-8.
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        return QString::fromUtf8(p, sqlite3_column_bytes(stmt, column));
    }
    default:
        return dao::text(value(column));
    }
}

bool Reader::textEquals(int column, const QString &text) const
{
    sqlite3_stmt *stmt = d->statement.handle();
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return text.isEmpty();
    case SQLITE_TEXT: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        return QAnyStringView::equal(QUtf8StringView(p, sqlite3_column_bytes(stmt, column)), text);
    }
    default:
        // Numbers and bytes are compared in the form text() gives them, so both methods agree on
        // every type.
        return this->text(column) == text;
    }
}

double Reader::number(int column, bool *isNumber) const
{
    sqlite3_stmt *stmt = d->statement.handle();
    *isNumber = true;
    // The stored type decides, not the content: a text "12" gives 0 with *isNumber false.
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: return double(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT: return sqlite3_column_double(stmt, column);
    case SQLITE_NULL: return 0;
    default: *isNumber = false; return 0;
    }
}

} // namespace qv::dao
