#include "dao/engine.h"

#include "dao/connection_p.h"
#include "dao/daoerror.h"
#include "dao/filelock_p.h"
#include "file/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace qv::dao {

namespace {

std::shared_ptr<Connection> openConnection(const QString &displayName, const QString &path, int flags,
                                           int busyTimeoutMs)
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
    return std::make_shared<Connection>(db, displayName);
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

} // namespace

Engine::Engine() = default;

Database Engine::openDatabase(const QString &fullName) const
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
    auto connection = openConnection(fullName, fullName, SQLITE_OPEN_READWRITE, m_busyTimeoutMs);
    // The engine reads the header lazily; read it now so a damaged file fails the open, with the
    // engine's reason: a file locked by a writer is no less a database.
    try {
        Statement probe(*connection, QStringLiteral("SELECT count(*) FROM sqlite_master"));
        probe.step();
    } catch (const DaoError &e) {
        throw DaoError(fullName, QString(), unreadable(e), e.reason());
    }
    return Database(connection);
}

Database Engine::createDatabase(const QString &fullName, const QString &ddl) const
{
    const QFileInfo info(fullName);
    if (info.exists())
        throw DaoError(fullName, QString(), QStringLiteral("the file already exists"));
    if (!info.absoluteDir().exists())
        throw DaoError(fullName, QString(), QStringLiteral("the folder does not exist"));
    // Built under a temporary name in the same folder and renamed when complete, so a failing
    // DDL statement leaves no half-made database behind.
    try {
        file::WholeFile out(fullName);
        {
            auto connection = openConnection(fullName, out.temporaryPath(), SQLITE_OPEN_READWRITE, m_busyTimeoutMs);
            // One transaction: one journal and sync for the whole DDL instead of one per statement.
            connection->executeScript(QStringLiteral("BEGIN"));
            connection->ensureFieldPropertyTable();
            if (!ddl.trimmed().isEmpty())
                connection->executeScript(ddl);
            connection->executeScript(QStringLiteral("COMMIT"));
            connection->close();
        }
        out.commit(file::WholeFile::Existing::Refuse);
    } catch (const file::WholeFileError &e) {
        if (e.failure() == file::WholeFileError::Failure::Exists)
            throw DaoError(fullName, QString(), QStringLiteral("the file already exists"));
        throw DaoError(fullName, QString(), QStringLiteral("cannot write in the folder (%1)").arg(e.cause()));
    }
    return openDatabase(fullName);
}

bool Engine::isHeldElsewhere(const QString &fullName) const
{
    return FileLock(fullName).busy();
}

Database Engine::createDatabaseFromFiles(const QString &fullName, const QStringList &ddlFiles) const
{
    QString ddl;
    for (const QString &path : ddlFiles) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw DaoError(path, QString(), QStringLiteral("cannot read the DDL file (%1)").arg(f.errorString()));
        ddl += QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
    }
    return createDatabase(fullName, ddl);
}

} // namespace qv::dao
