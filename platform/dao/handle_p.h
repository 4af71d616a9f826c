#pragma once
// Private to the dao layer: how the engine opens a handle, reads a file for the first time, sets
// its journal, and puts a new database file in the place of another by the journal rule.
#include "dao/connection_p.h"
#include "dao/engine.h"

#include <QString>
#include <functional>
#include <memory>

namespace qv::file {
class WholeFile;
}

namespace qv::dao {

// A new handle on path; displayName names the file in messages. Untrusted handles get the limits
// of OpenOptions::untrusted. Errors: DaoError naming displayName when the engine cannot open it.
std::shared_ptr<Connection> openConnection(const QString &displayName, const QString &path, int flags,
                                           int busyTimeoutMs, bool untrusted);
// Reads the schema now, so a file that is no database, damaged or locked fails here with its
// reason. Errors: DaoError naming displayName.
void readFirst(Connection &connection, const QString &displayName);
// Puts the file in the journal mode asked for when no other handle holds it; keeps its mode
// otherwise, and when the file may not be written. Never waits for a lock.
// Errors: DaoError for any other failure of the engine.
void setJournal(Connection &connection, Journal journal);

// Whether the file starts as a database file of the engine does.
bool hasDatabaseHeader(const QString &path);

// Replaces target with the file build() writes into a whole-file replacement (itself, or
// through its temporary path), by the journal rule of engine.h: a database is checked against
// options and converted to the rollback journal, then put in place while the target's exclusive
// lock is held and its stale side files are removed. sourceName names what the new file was made
// from in a failed check. Errors: DaoError as Engine::copyDatabase names them.
void replaceDatabaseFile(const QString &target, const CopyOptions &options, int busyTimeoutMs,
                         const std::function<void(file::WholeFile &)> &build, const QString &sourceName);

} // namespace qv::dao
