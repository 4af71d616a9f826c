#pragma once
// Private to the dao layer: the engine's own file locks on a database file, taken without
// waiting, so the layer can ask whether any other handle (of this process or another) holds the
// file and keep every other handle out while it replaces the file.
#include <QByteArray>
#include <QString>

struct sqlite3_file;
struct sqlite3_vfs;

namespace qv::dao {

class FileLock
{
public:
    // Tries the shared, reserved and exclusive locks in turn, as a writer would, without waiting.
    // A handle that reads, writes, or keeps the file open in write-ahead-log mode holds at least
    // a shared lock, so the exclusive one is then refused. A missing file locks nothing.
    explicit FileLock(const QString &path);
    // Releases the lock. Never throws.
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // The exclusive lock is ours until destruction.
    bool held() const { return m_held; }
    // Another handle holds a lock on the file.
    bool busy() const { return m_busy; }

private:
    sqlite3_vfs *m_vfs = nullptr;
    sqlite3_file *m_file = nullptr;
    const char *m_name = nullptr; // lives as long as the file is open, as the engine requires
    bool m_held = false;
    bool m_busy = false;
};

} // namespace qv::dao
