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
    // Errors (DaoError naming the file): missing file, a file that is not a database, a file the
    // engine cannot open.
    Database openDatabase(const QString &fullName) const;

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
