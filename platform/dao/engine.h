#pragma once
// Opens and creates database files; one per library, made on first use by the library's own code.
// Keeps only settings (the busy timeout); each open is an independent handle.
#include "dao/database.h"

#include <QString>
#include <QStringList>

namespace qv::dao {

class Engine
{
public:
    Engine();

    // Opens an existing file shared, for reading and writing (read-only when the file system
    // allows no writing; writes then fail). Never creates a file.
    // Errors (DaoError naming the file, with its reason): a missing file (Missing), a file that
    // is not a database (NotADatabase) or is damaged (Damaged), one locked by another program
    // past the busy timeout (Busy), one the engine cannot open (CannotOpen, IO).
    Database openDatabase(const QString &fullName) const;

    // Whether another handle, of this process or another, holds the file now: one reading or
    // writing it, or keeping it open in write-ahead-log mode. Asks without waiting, whatever the
    // busy timeout, and changes nothing. A handle of the rollback journal that is open but idle
    // holds nothing and is not seen. False for a missing file and for one that cannot be opened
    // for writing (a write fails on its own then). Never fails.
    bool isHeldElsewhere(const QString &fullName) const;

    // Creates a new database file running ddl (statements without parameters or transaction
    // statements, run as one transaction) in it, and returns it open. The file appears only when
    // the whole DDL succeeded.
    // Errors: the file exists, the folder is missing or not writable, a failing DDL statement.
    Database createDatabase(const QString &fullName, const QString &ddl = {}) const;
    // The same with the DDL read from files, run in the order given.
    // Errors: as createDatabase, and an unreadable DDL file (named).
    Database createDatabaseFromFiles(const QString &fullName, const QStringList &ddlFiles) const;

    // How long a statement waits for another handle's lock before failing (milliseconds).
    int busyTimeout() const { return m_busyTimeoutMs; }
    void setBusyTimeout(int milliseconds) { m_busyTimeoutMs = milliseconds; }

private:
    int m_busyTimeoutMs = 5000;
};

} // namespace qv::dao
