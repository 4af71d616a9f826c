/*
 * Puts a thin layer between SQLite and the platform's default VFS. Opening a file through it
 * builds a wrapper whose method table forwards each call to the real file behind it, with writes
 * and locks observed on the way. The counters, the fault to inject and the busy callback sit in
 * one global state, because SQLite calls plain functions; so only one instance may live at a time.
 * The constructor resets that state and takes over as default, and the destructor hands the
 * default back.
 */
#include "shimvfs.h"

#include <atomic>
#include <cstring>
#include <sqlite3.h>
#include <stdexcept>

namespace qv::test {

namespace {

struct State
{
    sqlite3_vfs *real = nullptr;
    sqlite3_vfs vfs{};
    std::atomic<int> writes{0};
    std::atomic<int> failAt{0};
    std::atomic<int> failCode{SQLITE_IOERR_WRITE};
    std::atomic<bool> readOnly{false};
    // Not atomic, unlike its neighbours: set it before another thread locks through the shim.
    std::function<void()> onBusy;
};
State g;

// SQLite allocates szOsFile bytes and sees only the base, which must therefore stay first; the
// real file's own data follows directly after this struct.
struct ShimFile
{
    sqlite3_file base;
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};

sqlite3_file *realOf(sqlite3_file *f) { return reinterpret_cast<ShimFile *>(f)->real(); }

int xClose(sqlite3_file *f) { return realOf(f)->pMethods->xClose(realOf(f)); }
int xRead(sqlite3_file *f, void *p, int n, sqlite3_int64 off) { return realOf(f)->pMethods->xRead(realOf(f), p, n, off); }
int xWrite(sqlite3_file *f, const void *p, int n, sqlite3_int64 off)
{
    // The failed write counts too, so a fault strikes once: after failWrite(2), write 1 passes,
    // write 2 returns the code without touching the file, write 3 passes.
    const int count = ++g.writes;
    if (g.failAt.load() > 0 && count == g.failAt.load())
        return g.failCode.load();
    return realOf(f)->pMethods->xWrite(realOf(f), p, n, off);
}
int xTruncate(sqlite3_file *f, sqlite3_int64 size) { return realOf(f)->pMethods->xTruncate(realOf(f), size); }
int xSync(sqlite3_file *f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); }
int xFileSize(sqlite3_file *f, sqlite3_int64 *size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int xLock(sqlite3_file *f, int level)
{
    const int rc = realOf(f)->pMethods->xLock(realOf(f), level);
    if (rc == SQLITE_BUSY && g.onBusy)
        g.onBusy();
    // The refusal is still returned after the callback, leaving any retry to SQLite's busy
    // handling.
    return rc;
}
int xUnlock(sqlite3_file *f, int level) { return realOf(f)->pMethods->xUnlock(realOf(f), level); }
int xCheckReservedLock(sqlite3_file *f, int *out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }
int xFileControl(sqlite3_file *f, int op, void *arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); }
int xSectorSize(sqlite3_file *f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int xDeviceCharacteristics(sqlite3_file *f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }

// Version 1: no shared memory, which the rollback journal the layer uses does not need.
const sqlite3_io_methods kMethods = {1,     xClose, xRead,  xWrite,         xTruncate,    xSync,
                                     xFileSize, xLock,  xUnlock, xCheckReservedLock, xFileControl, xSectorSize,
                                     xDeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

int xOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *shim = reinterpret_cast<ShimFile *>(file);
    shim->base.pMethods = nullptr;
    // Journals and temporary files keep their flags.
    if (g.readOnly && (flags & SQLITE_OPEN_MAIN_DB))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    const int rc = g.real->xOpen(g.real, name, shim->real(), flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open, so the wrapper
    // follows the real file here.
    if (shim->real()->pMethods)
        shim->base.pMethods = &kMethods;
    return rc;
}

} // namespace

ShimVfs::ShimVfs()
{
    // Must be looked up before registering, or the shim would find itself and forward to itself.
    g.real = sqlite3_vfs_find(nullptr);
    if (!g.real)
        throw std::runtime_error("no default VFS");
    g.vfs = *g.real;
    g.vfs.zName = "qv_test_shim";
    g.vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + g.real->szOsFile;
    g.vfs.xOpen = xOpen;
    g.vfs.pNext = nullptr;
    g.writes = 0;
    g.failAt = 0;
    g.readOnly = false;
    g.onBusy = nullptr;
    sqlite3_vfs_register(&g.vfs, 1);
}

ShimVfs::~ShimVfs()
{
    sqlite3_vfs_unregister(&g.vfs);
    sqlite3_vfs_register(g.real, 1);
    g.onBusy = nullptr;
}

void ShimVfs::failWrite(int n, WriteFault fault)
{
    g.writes = 0;
    g.failAt = n;
    g.failCode = fault == WriteFault::Full ? SQLITE_FULL : SQLITE_IOERR_WRITE;
}

int ShimVfs::writes() const { return g.writes; }

void ShimVfs::setReadOnly(bool readOnly) { g.readOnly = readOnly; }

void ShimVfs::setOnBusy(std::function<void()> onBusy) { g.onBusy = std::move(onBusy); }

} // namespace qv::test
