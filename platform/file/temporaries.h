#pragma once
// The temporary files of whole-file replacements: their names, and their removal once the run
// that wrote one is gone (killed, or the machine lost power) and it was left in a folder.
#include <QString>
#include <QStringList>

namespace qv::file {

// A fresh temporary name beside path: ".<name>.qv-<12 hex digits>.tmp" in the same folder.
QString temporaryNameFor(const QString &path);
// Whether a file name (without folder) is one of ours: a temporary, or the journal, write-ahead
// log or shared-memory file the database engine keeps beside one ("-journal", "-wal", "-shm").
bool isOwnTemporary(const QString &fileName);
// Removes a temporary file and the engine's side files of it. Never fails.
void removeTemporary(const QString &temporary) noexcept;

// Removes from folder (not its subfolders) every file of our naming whose writer is gone: a
// temporary holds a lock for as long as it is being written, so one that can be locked was left
// by a run that ended; a side file goes with its temporary. Returns the names removed. A missing
// or unreadable folder gives an empty list. Never fails.
QStringList removeStaleTemporaries(const QString &folder);

} // namespace qv::file
