/*
 * Steps one prepared statement through its rows and reads the columns of the row it stands on
 * straight from SQLite. The constructor prepares and binds, next() advances, and the value
 * accessors need a next() that returned true. text, textEquals and number choose their path by how
 * SQLite stored the value in this row, not by the column's declared type.
 */
#include "dao/rowreader.h"

#include "dao/connection_p.h"
#include "dao/text.h"

#include <sqlite3.h>

namespace qv::dao {

RowReader::RowReader(const Database &db, const QString &sql, const QVariantList &params)
    : m_connection(db.connection()) // raises for a closed database
{
    // Members are destroyed in reverse order, so the statement goes before the shared connection
    // it was made on.
    m_statement = std::make_unique<Statement>(*m_connection, sql);
    m_statement->bind(params);
}

RowReader::~RowReader() = default;
RowReader::RowReader(RowReader &&) noexcept = default;
RowReader &RowReader::operator=(RowReader &&) noexcept = default;

bool RowReader::next() { return m_statement->step(); }

int RowReader::fieldCount() const { return m_statement->columnCount(); }

QString RowReader::fieldName(int index) const
{
    return index >= 0 && index < fieldCount() ? m_statement->columnName(index) : QString();
}

int RowReader::fieldIndex(const QString &name) const
{
    // When two columns carry the same name, as a join can give, the leftmost wins.
    for (int i = 0; i < fieldCount(); ++i)
        if (m_statement->columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool RowReader::isNull(int index) const
{
    return sqlite3_column_type(m_statement->handle(), index) == SQLITE_NULL;
}

qint64 RowReader::integer(int index) const { return sqlite3_column_int64(m_statement->handle(), index); }

QString RowReader::text(int index) const
{
    sqlite3_stmt *st = m_statement->handle();
    switch (sqlite3_column_type(st, index)) {
    case SQLITE_TEXT: {
        // The text call comes first: it may convert the value to UTF-8, and the byte count must be
        // that of the converted form.
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, index));
        return QString::fromUtf8(p, sqlite3_column_bytes(st, index));
    }
    case SQLITE_NULL:
        return QString(QLatin1String(""));
    default:
        return dao::text(value(index));
    }
}

bool RowReader::textEquals(int index, const QString &text) const
{
    sqlite3_stmt *st = m_statement->handle();
    switch (sqlite3_column_type(st, index)) {
    case SQLITE_NULL:
        return text.isEmpty();
    case SQLITE_TEXT: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, index));
        return QAnyStringView::equal(QUtf8StringView(p, sqlite3_column_bytes(st, index)), text);
    }
    default:
        return this->text(index) == text;
    }
}

double RowReader::number(int index, bool *isNumber) const
{
    sqlite3_stmt *st = m_statement->handle();
    *isNumber = true;
    switch (sqlite3_column_type(st, index)) {
    // Whole numbers beyond 2^53 may be rounded here; integer() keeps them exact.
    case SQLITE_INTEGER: return double(sqlite3_column_int64(st, index));
    case SQLITE_FLOAT: return sqlite3_column_double(st, index);
    case SQLITE_NULL: return 0;
    // A text such as "12" ends here too; it is not parsed.
    default: *isNumber = false; return 0;
    }
}

QVariant RowReader::value(int index) const { return m_statement->column(index); }

} // namespace qv::dao
