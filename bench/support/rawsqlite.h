#pragma once
// SQLite through its C API with nothing between, for the floors of the database benchmarks: one
// handle, statements prepared once and stepped with bound values. A failure throws with
// SQLite's message; programs that use it link SQLite::SQLite3.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace qv::bench {

class RawDb
{
public:
    explicit RawDb(const QString &path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail("open");
    }
    ~RawDb() { sqlite3_close_v2(m_db); }
    RawDb(const RawDb &) = delete;
    RawDb &operator=(const RawDb &) = delete;

    void exec(const char *sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(sql);
    }
    sqlite3 *handle() const { return m_db; }
    [[noreturn]] void fail(const char *what) const
    {
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(m_db));
    }

private:
    sqlite3 *m_db = nullptr;
};

// One prepared statement, bound by position from 1 and reset after each run.
class RawStatement
{
public:
    RawStatement(RawDb &db, const char *sql) : m_db(db)
    {
        if (sqlite3_prepare_v3(db.handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr) != SQLITE_OK)
            db.fail(sql);
    }
    ~RawStatement() { sqlite3_finalize(m_stmt); }
    RawStatement(const RawStatement &) = delete;
    RawStatement &operator=(const RawStatement &) = delete;

    RawStatement &bind(int i, int value) { return check(sqlite3_bind_int(m_stmt, i, value)); }
    RawStatement &bind(int i, double value) { return check(sqlite3_bind_double(m_stmt, i, value)); }
    // Text bound as UTF-8 that the caller keeps alive until the run ends.
    RawStatement &bind(int i, const QByteArray &utf8)
    {
        return check(sqlite3_bind_text(m_stmt, i, utf8.constData(), int(utf8.size()), SQLITE_STATIC));
    }

    // The next row; false when there is none.
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            m_db.fail(sqlite3_sql(m_stmt));
        return false;
    }
    double columnDouble(int i) const { return sqlite3_column_double(m_stmt, i); }
    sqlite3_stmt *handle() const { return m_stmt; }
    void reset() { sqlite3_reset(m_stmt); }
    // Runs a write to its end.
    void run()
    {
        while (step()) {
        }
        reset();
    }
    // Column i of the first row, or `none` when there is no row.
    double firstDouble(int i, double none)
    {
        const double value = step() ? columnDouble(i) : none;
        reset();
        return value;
    }

private:
    RawStatement &check(int rc)
    {
        if (rc != SQLITE_OK)
            m_db.fail(sqlite3_sql(m_stmt));
        return *this;
    }

    RawDb &m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace qv::bench
