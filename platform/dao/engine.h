#pragma once
// Opens, creates, copies and replaces database files; one per library, made on first use by the
// library's own code. Keeps only settings (the busy timeout); each open is an independent handle.
//
// The journal rule: every file the system copies, installs or replaces is put in place whole and
// in rollback-journal mode, never beside a live write-ahead log. A copy is read through the
// engine (so what a write-ahead log beside the source holds is in it), converted to the rollback
// journal and checked while it is still private; it is renamed over the target only while this
// engine holds the target's exclusive lock, which fails when any other handle holds the file (a
// handle in write-ahead-log mode included), and once the target's stale side files ("-wal",
// "-shm", "-journal", which the engine would otherwise apply to the new file) are gone.
#include "dao/database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace qv::dao {

// How a handle keeps the file's journal. The journal mode is the file's: the first handle that
// asks changes it, and a handle of another mode that finds it changed keeps it while anyone else
// holds the file.
enum class Journal {
    // A rollback journal beside the file while a write is in progress, nothing otherwise, so the
    // file alone is the whole database. A file found in write-ahead-log mode is converted on open
    // when no other handle holds it.
    Rollback,
    // A write-ahead log beside the file for as long as any handle has it open.
    WriteAheadLog,
};

struct OpenOptions
{
    Journal journal = Journal::Rollback;
    // The file came from outside (a download, an archive): the handle refuses values and rows
    // above 1 MB, tables of more than 100 columns, long or deep statements, attachments, and
    // functions the file's own schema names that are not known to be harmless (DaoError TooBig
    // or Other when a statement meets a limit).
    bool untrusted = false;
};

// What a copy, an installation or a replacement must hold to before anything is replaced.
struct CopyOptions
{
    // When given, the target must lie in this folder (a link standing in the target's place, or
    // a folder that resolves elsewhere, is refused whatever the folder).
    QString folder;
    // Tables the new file must have, letter case ignored; the new file is also checked whole.
    QStringList requiredTables;
    // The source came from outside: the copy is checked under the limits of OpenOptions::untrusted.
    bool untrusted = false;
};

// Told the pages copied so far and the source's page count after each part of a copy, so a long
// copy can show how far it is. It must not throw.
using CopyProgress = std::function<void(qint64 done, qint64 total)>;

class Engine
{
public:
    Engine();

    // Opens an existing file shared, for reading and writing (read-only when the file system
    // allows no writing; writes then fail). Never creates a file.
    // Errors (DaoError naming the file, with its reason): a missing file (Missing), a file that
    // is not a database (NotADatabase) or is damaged (Damaged), one locked by another program
    // past the busy timeout (Busy), one the engine cannot open (CannotOpen, IO).
    Database openDatabase(const QString &fullName, const OpenOptions &options = {}) const;

    // Whether another handle, of this process or another, holds the file now: one reading or
    // writing it, or keeping it open in write-ahead-log mode. Asks without waiting, whatever the
    // busy timeout, and changes nothing. A handle of the rollback journal that is open but idle
    // holds nothing and is not seen. False for a missing file and for one that cannot be opened
    // for writing (a write fails on its own then). Never fails.
    bool isHeldElsewhere(const QString &fullName) const;

    enum class Existing { Refuse, Replace };
    // Creates a new database file running ddl (statements without parameters or transaction
    // statements, run as one transaction) in it, and returns it open. The file appears only when
    // the whole DDL succeeded; with Replace it takes the place of an existing file by the rule
    // above. Errors: the file exists (Refuse), the folder is missing or not writable, a failing
    // DDL statement, the file to replace is held by another handle (Busy).
    Database createDatabase(const QString &fullName, const QString &ddl = {},
                            Existing existing = Existing::Refuse) const;
    // The same with the DDL read from files, run in the order given.
    // Errors: as createDatabase, and an unreadable DDL file (named).
    Database createDatabaseFromFiles(const QString &fullName, const QStringList &ddlFiles,
                                     Existing existing = Existing::Refuse) const;

    // Puts a complete copy of the database source at target by the rule above, replacing a file
    // there. Errors (DaoError, nothing replaced): the source is missing, no database or damaged
    // (named); the copy lacks a required table (NotADatabase, naming the source); the target is
    // refused (a link, outside the folder), held by another handle (Busy, naming the target), or
    // cannot be written (Full, IO, ReadOnly).
    void copyDatabase(const QString &source, const QString &target, const CopyOptions &options = {},
                      const CopyProgress &progress = {}) const;
    // The same for the bytes of a database file (a file carried in a table). Bytes that are not
    // a database are put in place as they are, unless tables are required (NotADatabase).
    void installDatabaseBytes(const QByteArray &bytes, const QString &target, const CopyOptions &options = {}) const;

    // How long a statement waits for another handle's lock before failing (milliseconds).
    int busyTimeout() const { return m_busyTimeoutMs; }
    void setBusyTimeout(int milliseconds) { m_busyTimeoutMs = milliseconds; }

private:
    int m_busyTimeoutMs = 5000;
};

} // namespace qv::dao
