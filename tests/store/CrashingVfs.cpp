/*
 * Wraps the process's default SQLite VFS in a shim that is registered as the new default, so every
 * file SQLite opens is a TShimFile with the base VFS's real file stored in the same allocation.
 * Write, truncate, sync and delete each call tick() before passing through to the base. Once
 * armCrash(n) has set a positive target, the n-th such call raises SIGKILL, so that operation and
 * everything after it never reach the disk. Opens, reads, locks and queries pass straight through
 * and are not counted. installCrashingVfs must run before any connection opens, and armCrash must
 * run before the work that should be cut short.
 */
#include "CrashingVfs.h"

#include <sqlite3.h>

#include <csignal>
#include <cstring>

namespace {

// The VFS that was the default when the shim was installed; every shim call forwards to it.
sqlite3_vfs *g_base = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;
// While this is zero or negative, tick() neither counts nor kills.
int g_crashAt = 0;   // 0: not armed
// Counted operations since the last armCrash; it only grows while a target is set.
int g_count = 0;

// The shim's file object; SQLite allocates szOsFile bytes for it, which is room for this struct
// followed by the base file.
struct TShimFile
{
    sqlite3_file base;   // must come first: SQLite sees this
    sqlite3_file *real;  // the base VFS's file, allocated right after
};

sqlite3_file *realOf(sqlite3_file *f)
{
    return reinterpret_cast<TShimFile *>(f)->real;
}

void tick()
{
    // With armCrash(3), the third counted call takes g_count to 3 and kills the process; SIGKILL
    // cannot be caught, so no destructor or SQLite cleanup runs.
    if (g_crashAt > 0 && ++g_count >= g_crashAt)
        std::raise(SIGKILL);
}

int shimClose(sqlite3_file *f)
{
    sqlite3_file *r = realOf(f);
    // The real file has null methods when its open failed, and then there is nothing to close.
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int shimRead(sqlite3_file *f, void *buf, int n, sqlite3_int64 off)
{
    return realOf(f)->pMethods->xRead(realOf(f), buf, n, off);
}
int shimWrite(sqlite3_file *f, const void *buf, int n, sqlite3_int64 off)
{
    tick();
    return realOf(f)->pMethods->xWrite(realOf(f), buf, n, off);
}
int shimTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    tick();
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int shimSync(sqlite3_file *f, int flags)
{
    tick();
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int shimFileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int shimLock(sqlite3_file *f, int level)
{
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int shimUnlock(sqlite3_file *f, int level)
{
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int shimCheckReservedLock(sqlite3_file *f, int *out)
{
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int shimFileControl(sqlite3_file *f, int op, void *arg)
{
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int shimSectorSize(sqlite3_file *f)
{
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int shimDeviceCharacteristics(sqlite3_file *f)
{
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}

int shimOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    auto *shim = reinterpret_cast<TShimFile *>(f);
    // The real file lives in the bytes just after this struct; the szOsFile set in
    // installCrashingVfs reserves them.
    shim->real = reinterpret_cast<sqlite3_file *>(shim + 1);
    // Zeroing leaves pMethods null if the base open fails before setting it, which the check below
    // relies on.
    std::memset(shim->real, 0, size_t(g_base->szOsFile));
    const int rc = g_base->xOpen(g_base, name, shim->real, flags, outFlags);
    // Without WAL or memory mapping the shim needs no version-2 methods.
    f->pMethods = shim->real->pMethods ? &g_methods : nullptr;
    return rc;
}
int shimDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    tick();
    return g_base->xDelete(g_base, name, syncDir);
}
int shimAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    return g_base->xAccess(g_base, name, flags, out);
}
int shimFullPathname(sqlite3_vfs *, const char *name, int n, char *out)
{
    return g_base->xFullPathname(g_base, name, n, out);
}

} // namespace

void installCrashingVfs()
{
    g_base = sqlite3_vfs_find(nullptr);
    g_vfs = *g_base;
    // Version 1 keeps SQLite to the members the shim either replaces or copied from the base.
    g_vfs.iVersion = 1;
    g_vfs.zName = "crashing";
    // For example, a 16-byte TShimFile over a base szOsFile of 120 asks SQLite for 136 bytes per
    // open file.
    g_vfs.szOsFile = int(sizeof(TShimFile)) + g_base->szOsFile;
    g_vfs.xOpen = shimOpen;
    g_vfs.xDelete = shimDelete;
    g_vfs.xAccess = shimAccess;
    g_vfs.xFullPathname = shimFullPathname;
    std::memset(&g_methods, 0, sizeof g_methods);
    g_methods.iVersion = 1;
    g_methods.xClose = shimClose;
    g_methods.xRead = shimRead;
    g_methods.xWrite = shimWrite;
    g_methods.xTruncate = shimTruncate;
    g_methods.xSync = shimSync;
    g_methods.xFileSize = shimFileSize;
    g_methods.xLock = shimLock;
    g_methods.xUnlock = shimUnlock;
    g_methods.xCheckReservedLock = shimCheckReservedLock;
    g_methods.xFileControl = shimFileControl;
    g_methods.xSectorSize = shimSectorSize;
    g_methods.xDeviceCharacteristics = shimDeviceCharacteristics;
    // The second argument makes this the default VFS for connections opened afterwards.
    sqlite3_vfs_register(&g_vfs, 1);
}

void armCrash(int n)
{
    // Re-arming resets the count, so n is always counted from this call.
    g_crashAt = n;
    g_count = 0;
}

int crashCounter()
{
    return g_count;
}
