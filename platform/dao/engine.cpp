#include "dao/engine.h"

#include "dao/connection_p.h"
#include "dao/daoerror.h"
#include "dao/filelock_p.h"
#include "dao/handle_p.h"
#include "file/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace qv::dao {

namespace {

// Limits for a file from outside, after the engine's advice for untrusted databases: no value
// or row that could make a read allocate without bound, no statement that the file's schema
// could make expensive, nothing attached.
void limitUntrusted(sqlite3 *db)
{
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1000000);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, 100000);
    sqlite3_limit(db, SQLITE_LIMIT_COLUMN, 100);
    sqlite3_limit(db, SQLITE_LIMIT_EXPR_DEPTH, 100);
    sqlite3_limit(db, SQLITE_LIMIT_COMPOUND_SELECT, 10);
    sqlite3_limit(db, SQLITE_LIMIT_VDBE_OP, 25000);
    sqlite3_limit(db, SQLITE_LIMIT_FUNCTION_ARG, 8);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 50);
    sqlite3_limit(db, SQLITE_LIMIT_VARIABLE_NUMBER, 100);
    sqlite3_limit(db, SQLITE_LIMIT_TRIGGER_DEPTH, 10);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_exec(db, "PRAGMA cell_size_check=ON", nullptr, nullptr, nullptr);
}

// What a failed first read of a file says about it, in the words of its reason.
QString unreadable(const DaoError &e)
{
    switch (e.reason()) {
    case DaoError::Reason::NotADatabase:
        return QStringLiteral("the file is not a database (%1)").arg(e.detail());
    case DaoError::Reason::Damaged:
        return QStringLiteral("the database is damaged (%1)").arg(e.detail());
    case DaoError::Reason::Busy:
    case DaoError::Reason::Locked:
        return QStringLiteral("the database is locked by another program (%1)").arg(e.detail());
    case DaoError::Reason::IO:
        return QStringLiteral("the file cannot be read (%1)").arg(e.detail());
    default:
        return QStringLiteral("cannot open the database (%1)").arg(e.detail());
    }
}

// Builds a database from DDL in the file at path, as one transaction.
void runDdl(const QString &displayName, const QString &path, const QString &ddl, int busyTimeoutMs)
{
    auto connection = openConnection(displayName, path, SQLITE_OPEN_READWRITE, busyTimeoutMs, false);
    // One transaction: one journal and sync for the whole DDL instead of one per statement.
    connection->executeScript(QStringLiteral("BEGIN"));
    connection->ensureFieldPropertyTable();
    if (!ddl.trimmed().isEmpty())
        connection->executeScript(ddl);
    connection->executeScript(QStringLiteral("COMMIT"));
    connection->close();
}

} // namespace

std::shared_ptr<Connection> openConnection(const QString &displayName, const QString &path, int flags,
                                           int busyTimeoutMs, bool untrusted)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(), &db, flags,
                                   nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw DaoError(displayName, QString(), QStringLiteral("cannot open the database (%1)").arg(message),
                       reasonOf(rc));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    if (untrusted)
        limitUntrusted(db);
    auto connection = std::make_shared<Connection>(db, displayName);
    connection->busyTimeoutMs = busyTimeoutMs;
    return connection;
}

void readFirst(Connection &connection, const QString &displayName)
{
    // The engine reads the header lazily; read it now so a damaged file fails the open, with the
    // engine's reason: a file locked by a writer is no less a database.
    try {
        Statement probe(connection, QStringLiteral("SELECT count(*) FROM sqlite_master"));
        probe.step();
    } catch (const DaoError &e) {
        throw DaoError(displayName, QString(), unreadable(e), e.reason());
    }
}

void setJournal(Connection &connection, Journal journal)
{
    bool wal = false;
    {
        Statement current(connection, QStringLiteral("PRAGMA journal_mode"));
        wal = current.step() && current.column(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    }
    if (wal == (journal == Journal::WriteAheadLog))
        return;
    // Leaving the write-ahead log needs the file to itself; asked without waiting, since a
    // handle elsewhere may keep it for hours.
    sqlite3 *db = connection.handle();
    sqlite3_busy_timeout(db, 0);
    const int rc = sqlite3_exec(db, journal == Journal::WriteAheadLog ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE",
                                nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, connection.busyTimeoutMs);
    const DaoError::Reason reason = reasonOf(rc);
    if (rc != SQLITE_OK && reason != DaoError::Reason::Busy && reason != DaoError::Reason::Locked
        && reason != DaoError::Reason::ReadOnly)
        connection.fail(QStringLiteral("journal mode"), connection.lastError(), reason);
}

Engine::Engine() = default;

Database Engine::openDatabase(const QString &fullName, const OpenOptions &options) const
{
    const QFileInfo info(fullName);
    using Reason = DaoError::Reason;
    if (fullName.isEmpty() || !info.exists())
        throw DaoError(fullName, QString(), QStringLiteral("the database file does not exist"), Reason::Missing);
    if (!info.isFile())
        throw DaoError(fullName, QString(), QStringLiteral("not a database file (a folder)"), Reason::NotADatabase);
    // An empty file would be taken for an empty database and quietly turned into one by a write.
    if (info.size() == 0)
        throw DaoError(fullName, QString(), QStringLiteral("the file is not a database (empty)"), Reason::NotADatabase);
    auto connection = openConnection(fullName, fullName, SQLITE_OPEN_READWRITE, m_busyTimeoutMs, options.untrusted);
    readFirst(*connection, fullName);
    setJournal(*connection, options.journal);
    return Database(connection);
}

bool Engine::isHeldElsewhere(const QString &fullName) const
{
    return FileLock(fullName).busy();
}

Database Engine::createDatabase(const QString &fullName, const QString &ddl, Existing existing) const
{
    const QFileInfo info(fullName);
    if (existing == Existing::Refuse && info.exists())
        throw DaoError(fullName, QString(), QStringLiteral("the file already exists"));
    if (!info.absoluteDir().exists())
        throw DaoError(fullName, QString(), QStringLiteral("the folder does not exist"));
    // Built under a temporary name in the same folder and renamed when complete, so a failing
    // DDL statement leaves no half-made database behind.
    if (existing == Existing::Replace) {
        replaceDatabaseFile(
            fullName, {}, m_busyTimeoutMs,
            [&](file::WholeFile &out) { runDdl(fullName, out.temporaryPath(), ddl, m_busyTimeoutMs); }, fullName);
        return openDatabase(fullName);
    }
    try {
        file::WholeFile out(fullName);
        runDdl(fullName, out.temporaryPath(), ddl, m_busyTimeoutMs);
        out.commit(file::WholeFile::Existing::Refuse);
    } catch (const file::WholeFileError &e) {
        if (e.failure() == file::WholeFileError::Failure::Exists)
            throw DaoError(fullName, QString(), QStringLiteral("the file already exists"));
        throw DaoError(fullName, QString(), QStringLiteral("cannot write in the folder (%1)").arg(e.cause()),
                       e.failure() == file::WholeFileError::Failure::Full ? DaoError::Reason::Full
                                                                          : DaoError::Reason::IO);
    }
    return openDatabase(fullName);
}

Database Engine::createDatabaseFromFiles(const QString &fullName, const QStringList &ddlFiles, Existing existing) const
{
    QString ddl;
    for (const QString &path : ddlFiles) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw DaoError(path, QString(), QStringLiteral("cannot read the DDL file (%1)").arg(f.errorString()));
        ddl += QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
    }
    return createDatabase(fullName, ddl, existing);
}

} // namespace qv::dao
