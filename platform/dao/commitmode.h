#pragma once
// How an open handle keeps its commits: the file's journal (a rollback journal beside the file
// while a write runs, or a write-ahead log beside it while any handle has it open) and how far a
// commit is synced before it returns. For a handle held open for many small writes, such as the
// work database of a grid that commits every edit at once.
//
// Durability: a commit that returned is kept through a crash of the application in every mode,
// since its pages are in the operating system's hands when the commit returns. Only a crash of
// the operating system or a power loss tells the modes apart: FullSync keeps every commit; in
// write-ahead-log mode with NormalSync the commits since the last checkpoint may be lost (the file
// stays whole); in rollback mode with NormalSync a power loss may also damage the file.
#include "dao/database.h"

namespace qv::dao {

struct CommitMode
{
    // The journal mode is the file's: it stays with the file until a handle changes it.
    enum class Journal { Rollback, WriteAheadLog } journal = Journal::Rollback;
    // Per handle: FullSync syncs at every commit, NormalSync at checkpoints (write-ahead log) or
    // at fewer points of a commit (rollback journal).
    enum class Sync { FullSync, NormalSync } sync = Sync::FullSync;
};

// Sets the handle's sync and asks for the file's journal. While another handle reads or writes
// the file, or when the file cannot be written, the file keeps the journal it has (commitMode
// tells which one holds); the handle's sync is set in any case.
// Errors: DaoError naming the file for a closed database or any other failure of the engine.
void setCommitMode(const Database &db, CommitMode mode);
// The mode the handle commits in now. Errors: DaoError for a closed database.
CommitMode commitMode(const Database &db);

} // namespace qv::dao
