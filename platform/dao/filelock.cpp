/*
 * Takes the engine's own locks on a file through its default VFS, without a connection. The
 * constructor climbs from shared to exclusive and records success or a busy refusal; the
 * destructor releases whatever was reached.
 */
#include "dao/filelock_p.h"

#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <sqlite3.h>

namespace qv::dao {

FileLock::FileLock(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return;
    m_vfs = sqlite3_vfs_find(nullptr);
    if (!m_vfs)
        return;
    m_name = sqlite3_create_filename(QFile::encodeName(info.absoluteFilePath()).constData(), "", "", 0, nullptr);
    m_file = static_cast<sqlite3_file *>(std::calloc(1, size_t(m_vfs->szOsFile)));
    int flags = 0;
    if (!m_name || !m_file
        || m_vfs->xOpen(m_vfs, m_name, m_file, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READWRITE, &flags) != SQLITE_OK) {
        // A file that cannot be opened for writing cannot be locked for writing either; the
        // write that follows fails with its own error.
        if (m_file && m_file->pMethods)
            m_file->pMethods->xClose(m_file);
        std::free(m_file);
        // Null tells the destructor that there is nothing to unlock or close.
        m_file = nullptr;
        return;
    }
    for (const int level : {SQLITE_LOCK_SHARED, SQLITE_LOCK_RESERVED, SQLITE_LOCK_EXCLUSIVE}) {
        const int rc = m_file->pMethods->xLock(m_file, level);
        if (rc != SQLITE_OK) {
            // The low byte is the primary code, so extended forms of SQLITE_BUSY count as busy
            // too; other errors leave both flags false.
            m_busy = (rc & 0xFF) == SQLITE_BUSY;
            return;
        }
    }
    m_held = true;
}

FileLock::~FileLock()
{
    if (m_file) {
        m_file->pMethods->xUnlock(m_file, SQLITE_LOCK_NONE);
        m_file->pMethods->xClose(m_file);
        std::free(m_file);
    }
    if (m_name)
        sqlite3_free_filename(const_cast<char *>(m_name));
}

} // namespace qv::dao
