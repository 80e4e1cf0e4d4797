#pragma once

struct sqlite3;

// Watches an embedded database file for another program cutting it short or copying a file
// over it while a statement reads it (truncate, restoring a backup): SQLite cannot tell, it
// reads zero-filled pages, an empty schema or a mix of two files. A file layer over the
// platform's own: a read of the main file that comes back short, or a change of its size or
// time while this connection holds a lock on it and has not written, marks the file. It never
// maps the file into memory, so such a change is never a crash. Knows nothing of statements:
// the back end asks after each one.
namespace SqliteFileGuard {

// The file layer's name for sqlite3_open_v2 (registered on first use); nullptr when it
// could not be registered (the platform's own is then used).
const char* vfsName();

// Whether the main database file of db was cut short or changed under this connection's lock
// since the last call; reported once. False for a file opened without the guard.
bool takeReplaced(sqlite3* db);

}  // namespace SqliteFileGuard
