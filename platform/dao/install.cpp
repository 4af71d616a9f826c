#include "dao/engine.h"

#include "dao/daoerror.h"
#include "dao/filelock_p.h"
#include "dao/handle_p.h"
#include "file/wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace qv::dao {

namespace {

using Reason = DaoError::Reason;

// The side files the engine keeps beside a database, and applies to whatever file bears the name.
const char *const kSideFiles[] = {"-wal", "-shm", "-journal"};

// The new file, still private, is a database of the kind asked for and whole.
void checkCopy(Connection &copy, const CopyOptions &options, const QString &sourceName)
{
    readFirst(copy, sourceName);
    for (const QString &table : options.requiredTables) {
        if (copy.storedTable(table).isEmpty())
            throw DaoError(sourceName, QStringLiteral("table %1").arg(table),
                           QStringLiteral("no such table: the file is not a database of the expected kind"),
                           Reason::NotADatabase);
    }
    Statement check(copy, QStringLiteral("PRAGMA quick_check(1)"));
    const QString verdict = check.step() ? check.column(0).toString() : QString();
    if (verdict != QLatin1String("ok"))
        throw DaoError(sourceName, QString(), QStringLiteral("the database is damaged (%1)").arg(verdict), Reason::Damaged);
}

DaoError asDaoError(const file::WholeFileError &e)
{
    using Failure = file::WholeFileError::Failure;
    switch (e.failure()) {
    case Failure::Refused:
        return DaoError(e.fileName(), QString(), e.cause(), Reason::Other);
    case Failure::Read:
        return DaoError(e.fileName(), QString(), QStringLiteral("cannot read the file (%1)").arg(e.cause()), Reason::IO);
    case Failure::Full:
        return DaoError(e.fileName(), QString(), QStringLiteral("the disk is full (%1)").arg(e.cause()), Reason::Full);
    case Failure::Exists:
        return DaoError(e.fileName(), QString(), e.cause(), Reason::Other);
    case Failure::Write:
        break;
    }
    return DaoError(e.fileName(), QString(), QStringLiteral("cannot write the file (%1)").arg(e.cause()), Reason::IO);
}

} // namespace

bool hasDatabaseHeader(const QString &path)
{
    QFile file(path);
    static const QByteArray header("SQLite format 3\0", 16);
    return file.open(QIODevice::ReadOnly) && file.read(header.size()) == header;
}

void replaceDatabaseFile(const QString &target, const CopyOptions &options, int busyTimeoutMs,
                         const std::function<void(file::WholeFile &)> &build, const QString &sourceName)
{
    try {
        file::WholeFile out(target, options.folder);
        build(out);
        if (hasDatabaseHeader(out.temporaryPath())) {
            auto copy = openConnection(sourceName, out.temporaryPath(), SQLITE_OPEN_READWRITE, busyTimeoutMs,
                                       options.untrusted);
            checkCopy(*copy, options, sourceName);
            // Nobody else knows the private file, so nothing can keep it in write-ahead-log mode.
            setJournal(*copy, Journal::Rollback);
            copy->close();
        } else if (!options.requiredTables.isEmpty()) {
            throw DaoError(sourceName, QString(), QStringLiteral("the file is not a database"), Reason::NotADatabase);
        }
        // Held from here until the new file stands in the old one's place, so no handle can start
        // on the old file meanwhile; its side files describe only the old file and go with it.
        const FileLock lock(target);
        if (lock.busy())
            throw DaoError(target, QString(), QStringLiteral("the file is in use by another program"), Reason::Busy);
        for (const char *side : kSideFiles) {
            QFile stale(target + QLatin1String(side));
            if (stale.exists() && !stale.remove())
                throw DaoError(stale.fileName(), QString(),
                               QStringLiteral("cannot remove the stale side file (%1)").arg(stale.errorString()),
                               Reason::IO);
        }
        out.commit();
    } catch (const file::WholeFileError &e) {
        throw asDaoError(e);
    }
}

void Engine::copyDatabase(const QString &source, const QString &target, const CopyOptions &options,
                          const CopyProgress &progress) const
{
    if (!QFileInfo(source).isFile())
        throw DaoError(source, QString(), QStringLiteral("the database file does not exist"), Reason::Missing);
    replaceDatabaseFile(
        target, options, m_busyTimeoutMs,
        [&](file::WholeFile &out) {
            // Read through the engine, so the copy holds what a write-ahead log beside the source
            // holds, and a writer elsewhere is waited for instead of being copied halfway.
            auto from = openConnection(source, source, SQLITE_OPEN_READWRITE, m_busyTimeoutMs, options.untrusted);
            readFirst(*from, source);
            auto to = openConnection(target, out.temporaryPath(), SQLITE_OPEN_READWRITE, m_busyTimeoutMs, false);
            sqlite3_backup *backup = sqlite3_backup_init(to->handle(), "main", from->handle(), "main");
            if (!backup)
                to->fail(QString(), to->lastError(), to->lastReason());
            // In parts, so that a large file reports its progress between them.
            constexpr int kPagesPerStep = 32;
            int rc = SQLITE_OK;
            do {
                rc = sqlite3_backup_step(backup, progress ? kPagesPerStep : -1);
                if (progress && (rc == SQLITE_OK || rc == SQLITE_DONE)) {
                    const int total = sqlite3_backup_pagecount(backup);
                    progress(total - sqlite3_backup_remaining(backup), total);
                }
            } while (rc == SQLITE_OK);
            sqlite3_backup_finish(backup);
            if (rc != SQLITE_DONE) {
                const QString why = to->lastError();
                // A copy that cannot be written is the target's fault, one that cannot be read the source's.
                const int extended = sqlite3_extended_errcode(to->handle());
                const bool writing = (rc & 0xFF) == SQLITE_READONLY || (rc & 0xFF) == SQLITE_FULL
                                     || extended == SQLITE_IOERR_WRITE || extended == SQLITE_IOERR_FSYNC
                                     || extended == SQLITE_IOERR_TRUNCATE;
                throw DaoError(writing ? target : source, QString(),
                               QStringLiteral("cannot copy the database (%1)").arg(why), reasonOf(rc));
            }
            to->close();
            from->close();
        },
        source);
}

void Engine::installDatabaseBytes(const QByteArray &bytes, const QString &target, const CopyOptions &options) const
{
    replaceDatabaseFile(target, options, m_busyTimeoutMs, [&](file::WholeFile &out) { out.write(bytes); }, target);
}

} // namespace qv::dao
