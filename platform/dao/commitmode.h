#pragma once
// How an open handle keeps its commits: the file's journal (OpenOptions::journal, changed here on
// a handle already open) and how far a commit is synced before it returns. For a handle held open
// for many small writes, such as the work database of a grid that commits every edit at once.
//
// Durability: a commit that returned is kept through a crash of the application in every mode,
// since its pages are in the operating system's hands when the commit returns. Only a crash of
// the operating system or a power loss tells the modes apart: FullSync keeps every commit; in
// write-ahead-log mode with NormalSync the commits since the last checkpoint may be lost (the file
// stays whole); in rollback mode with NormalSync a power loss may also damage the file.
#include "dao/database.h"
#include "dao/engine.h"

namespace qv::dao {

struct CommitMode
{
    // The file's: it stays with the file until a handle changes it (engine.h).
    Journal journal = Journal::Rollback;
    // The handle's own: FullSync syncs at every commit, NormalSync at checkpoints (write-ahead
    // log) or at fewer points of a commit (rollback journal).
    enum class Sync { FullSync, NormalSync } sync = Sync::FullSync;
};

// Asks for the file's journal as an open with that journal would (without waiting: while another
// handle holds the file, or when it cannot be written, the file keeps the journal it has, which
// commitMode tells) and sets the handle's sync in any case.
// Errors: DaoError naming the file for a closed database or any other failure of the engine.
void setCommitMode(const Database &db, CommitMode mode);
// The mode the handle commits in now. Errors: DaoError for a closed database.
CommitMode commitMode(const Database &db);

} // namespace qv::dao
