#include "data/SqliteFileGuard.h"

#include <QtGlobal>
#include <filesystem>
#include <sqlite3.h>
#include <system_error>

namespace SqliteFileGuard {

namespace {

// The file's size and modification time as the file system reports them by its name.
struct Stamp {
    bool known = false;
    qint64 size = 0;
    qint64 time = 0;
    bool operator==(const Stamp& o) const { return known == o.known && size == o.size && time == o.time; }
};

Stamp stampOf(const char* path) {
    Stamp s;
    std::error_code e1, e2;
    const std::filesystem::path p = std::filesystem::u8path(path);
    const auto size = std::filesystem::file_size(p, e1);
    const auto time = std::filesystem::last_write_time(p, e2);
    if (e1 || e2) return s;
    s.known = true;
    s.size = qint64(size);
    s.time = qint64(time.time_since_epoch().count());
    return s;
}

// One open file: this layer's state, the platform's file object right after it.
struct GuardFile {
    sqlite3_file base;
    sqlite3_file* real;
    const char* path;  // SQLite keeps the name valid until the file is closed
    bool mainDb;       // the database itself, not a journal or a temporary file
    bool hadData;      // not empty when opened or once written: a short read then means cut short
    bool wal;          // write-ahead log: other connections' checkpoints write the file under our lock
    bool wrote;        // this connection changed the file while it held its lock
    bool replaced;
    int lock;
    Stamp atLock;
};

constexpr size_t kRealOffset = (sizeof(GuardFile) + 7) & ~size_t(7);

GuardFile* guard(sqlite3_file* f) { return reinterpret_cast<GuardFile*>(f); }
sqlite3_file* real(sqlite3_file* f) { return guard(f)->real; }
const sqlite3_io_methods* realMethods(sqlite3_file* f) { return real(f)->pMethods; }

// Under a lock nobody else may write the file: a change is another program's.
bool changedUnderLock(const GuardFile* g) {
    if (!g->mainDb || g->wal || g->wrote || g->lock < SQLITE_LOCK_SHARED || !g->atLock.known) return false;
    return !(stampOf(g->path) == g->atLock);
}

int xClose(sqlite3_file* f) { return realMethods(f)->xClose(real(f)); }

int xRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
    const int rc = realMethods(f)->xRead(real(f), buf, amount, offset);
    GuardFile* g = guard(f);
    if (rc == SQLITE_IOERR_SHORT_READ && g->mainDb && g->hadData) g->replaced = true;
    return rc;
}

// The first change of a lock's time: what was read under it is judged before our own
// change moves the file's size and time.
void beforeChange(GuardFile* g) {
    if (!g->wrote && changedUnderLock(g)) g->replaced = true;
    g->wrote = true;
}

int xWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
    GuardFile* g = guard(f);
    beforeChange(g);
    g->hadData = true;
    return realMethods(f)->xWrite(real(f), buf, amount, offset);
}

int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    beforeChange(guard(f));
    return realMethods(f)->xTruncate(real(f), size);
}

int xSync(sqlite3_file* f, int flags) { return realMethods(f)->xSync(real(f), flags); }
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return realMethods(f)->xFileSize(real(f), size); }

int xLock(sqlite3_file* f, int level) {
    const int rc = realMethods(f)->xLock(real(f), level);
    GuardFile* g = guard(f);
    if (rc == SQLITE_OK && g->mainDb) {
        if (g->lock < SQLITE_LOCK_SHARED && level >= SQLITE_LOCK_SHARED) g->atLock = stampOf(g->path);
        if (level > g->lock) g->lock = level;
    }
    return rc;
}

int xUnlock(sqlite3_file* f, int level) {
    GuardFile* g = guard(f);
    // Judged while the lock still keeps every honest writer out.
    if (level < SQLITE_LOCK_SHARED && changedUnderLock(g)) g->replaced = true;
    const int rc = realMethods(f)->xUnlock(real(f), level);
    if (g->mainDb && level < g->lock) {
        g->lock = level;
        // Back to reading (or to no lock): our own changes are in; from here any change is another's.
        if (g->wrote && level == SQLITE_LOCK_SHARED) g->atLock = stampOf(g->path);
        g->wrote = false;
    }
    return rc;
}

int xCheckReservedLock(sqlite3_file* f, int* out) { return realMethods(f)->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return realMethods(f)->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return realMethods(f)->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return realMethods(f)->xDeviceCharacteristics(real(f)); }

int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    if (realMethods(f)->iVersion < 2) return SQLITE_IOERR;
    guard(f)->wal = true;
    return realMethods(f)->xShmMap(real(f), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return realMethods(f)->iVersion < 2 ? SQLITE_IOERR : realMethods(f)->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
    if (realMethods(f)->iVersion >= 2) realMethods(f)->xShmBarrier(real(f));
}
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    return realMethods(f)->iVersion < 2 ? SQLITE_OK : realMethods(f)->xShmUnmap(real(f), deleteFlag);
}

// Version 2: no xFetch, so SQLite never maps the file, whatever mmap_size says.
const sqlite3_io_methods kMethods = {2,        xClose,      xRead,     xWrite,         xTruncate,         xSync,
                                     xFileSize, xLock,      xUnlock,   xCheckReservedLock, xFileControl, xSectorSize,
                                     xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier, xShmUnmap, nullptr,
                                     nullptr};

sqlite3_vfs* realVfs(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }

int xOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    GuardFile* g = guard(file);
    g->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kRealOffset);
    g->real->pMethods = nullptr;
    g->path = name;
    g->mainDb = name && (flags & SQLITE_OPEN_MAIN_DB);
    g->hadData = g->wal = g->wrote = g->replaced = false;
    g->lock = SQLITE_LOCK_NONE;
    g->atLock = Stamp();
    const int rc = realVfs(vfs)->xOpen(realVfs(vfs), name, g->real, flags, outFlags);
    // A file the platform half opened is still closed through this layer.
    file->pMethods = g->real->pMethods ? &kMethods : nullptr;
    if (rc == SQLITE_OK && g->mainDb) {
        sqlite3_int64 size = 0;
        g->hadData = g->real->pMethods->xFileSize(g->real, &size) == SQLITE_OK && size > 0;
    }
    return rc;
}

int xDelete(sqlite3_vfs* v, const char* name, int syncDir) { return realVfs(v)->xDelete(realVfs(v), name, syncDir); }
int xAccess(sqlite3_vfs* v, const char* name, int flags, int* out) { return realVfs(v)->xAccess(realVfs(v), name, flags, out); }
int xFullPathname(sqlite3_vfs* v, const char* name, int n, char* out) {
    return realVfs(v)->xFullPathname(realVfs(v), name, n, out);
}
void* xDlOpen(sqlite3_vfs* v, const char* name) { return realVfs(v)->xDlOpen(realVfs(v), name); }
void xDlError(sqlite3_vfs* v, int n, char* out) { realVfs(v)->xDlError(realVfs(v), n, out); }
void (*xDlSym(sqlite3_vfs* v, void* lib, const char* symbol))(void) { return realVfs(v)->xDlSym(realVfs(v), lib, symbol); }
void xDlClose(sqlite3_vfs* v, void* lib) { realVfs(v)->xDlClose(realVfs(v), lib); }
int xRandomness(sqlite3_vfs* v, int n, char* out) { return realVfs(v)->xRandomness(realVfs(v), n, out); }
int xSleep(sqlite3_vfs* v, int micro) { return realVfs(v)->xSleep(realVfs(v), micro); }
int xCurrentTime(sqlite3_vfs* v, double* out) { return realVfs(v)->xCurrentTime(realVfs(v), out); }
int xGetLastError(sqlite3_vfs* v, int n, char* out) {
    return realVfs(v)->xGetLastError ? realVfs(v)->xGetLastError(realVfs(v), n, out) : 0;
}
int xCurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* out) { return realVfs(v)->xCurrentTimeInt64(realVfs(v), out); }

}  // namespace

const char* vfsName() {
    static const char* const name = []() -> const char* {
        sqlite3_vfs* platform = sqlite3_vfs_find(nullptr);
        if (!platform) return nullptr;
        static sqlite3_vfs layer{};
        layer.iVersion = platform->iVersion >= 2 && platform->xCurrentTimeInt64 ? 2 : 1;
        layer.szOsFile = int(kRealOffset) + platform->szOsFile;
        layer.mxPathname = platform->mxPathname;
        layer.zName = "paysum-guard";
        layer.pAppData = platform;
        layer.xOpen = xOpen;
        layer.xDelete = xDelete;
        layer.xAccess = xAccess;
        layer.xFullPathname = xFullPathname;
        layer.xDlOpen = xDlOpen;
        layer.xDlError = xDlError;
        layer.xDlSym = xDlSym;
        layer.xDlClose = xDlClose;
        layer.xRandomness = xRandomness;
        layer.xSleep = xSleep;
        layer.xCurrentTime = xCurrentTime;
        layer.xGetLastError = xGetLastError;
        layer.xCurrentTimeInt64 = layer.iVersion >= 2 ? xCurrentTimeInt64 : nullptr;
        return sqlite3_vfs_register(&layer, 0) == SQLITE_OK ? layer.zName : nullptr;
    }();
    return name;
}

bool takeReplaced(sqlite3* db) {
    sqlite3_file* f = nullptr;
    if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f ||
        f->pMethods != &kMethods)
        return false;
    GuardFile* g = guard(f);
    // A transaction still holds its lock after the statement: judged now.
    if (changedUnderLock(g)) g->replaced = true;
    const bool replaced = g->replaced;
    g->replaced = false;
    return replaced;
}

}  // namespace SqliteFileGuard
