#pragma once

#include "data/Backend.h"

#include <QElapsedTimer>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;
class TsqlSession;
class TsqlType;

// The embedded database: a SQLite file opened through SQLite's own interface, so that
// opening never creates a file, values are read with their storage class and declared
// column type (exact decimals), a long statement can be stopped by the time-out, and a file
// cut short or copied over under a statement fails it with a message (SqliteFileGuard).
// Once it speaks T-SQL, every statement goes through the SQL Server stand-in first.
class SqliteBackend : public Backend {
public:
    ~SqliteBackend() override;

    // A missing file or one that is not a database is an error, never a new database.
    // pageCacheKiB above 0 replaces the page cache's size of kConnectionPragmas.
    static DbResult<std::unique_ptr<SqliteBackend>> open(const QString& path, int commandTimeoutSeconds,
                                                         int pageCacheKiB = 0);

    // How every connection reads the file. Grouping by the collation's sort keys sorts wider
    // rows than a plain GROUP BY: room for a payroll's sort in memory (16 MiB, bounded) instead
    // of a spill to a temporary file. No memory map, whatever SQLite's build would choose: a
    // mapped file that another program cuts short or copies over stops the process with
    // SIGBUS and no word, where a read through the cache fails with an error that says so.
    static constexpr const char* kConnectionPragmas = "PRAGMA cache_size = -16384; PRAGMA mmap_size = 0";

    bool isOpen() const override { return db_ != nullptr; }
    void close() override;
    DbResult<StatementResult> stream(const QString& sql, RowSink& sink) override;
    DbStatus begin() override;
    DbStatus beginExclusive(const QString& resource) override;
    DbStatus commit() override;
    DbStatus rollback() override;

    // The native handle, for registering functions on this connection.
    sqlite3* handle() const { return db_; }
    // From now on statements are T-SQL: each is translated for SQLite before it runs.
    DbStatus speakTsql();

private:
    SqliteBackend() = default;
    // The failure just reported by SQLite, told in the server's words; sqliteSql: the text that failed.
    DbError errorFor(const QString& sql, const char* sqliteSql = nullptr) const;
    DbStatus runPlain(const char* sql);
    // BEGIN IMMEDIATE; waitedInVain: the message when another connection kept the lock too long.
    DbStatus beginWriting(const QString& waitedInVain);
    // status, unless the file was cut short or changed by another program meanwhile.
    DbStatus guarded(const DbStatus& status, const QString& sql) const;
    // types: the server's types of the rows, when the statement was translated from T-SQL.
    DbStatus runSqlite(const QByteArray& utf8, const QString& shown, RowSink& sink, bool& hasRows,
                       const QVector<TsqlType>* types = nullptr);
    DbStatus runTsql(const QString& sql, RowSink& sink, bool& hasRows);
    static int onProgress(void* self);
    // After a statement: in a transaction that has outgrown the page cache, its changed pages
    // are written out now (see the definition); an error is the write's (a full disk).
    DbStatus keepCacheForReading(qint64 changed);

    std::unique_ptr<TsqlSession> tsql_;  // ends before the handle closes
    sqlite3* db_ = nullptr;
    int timeoutMs_ = 0;
    int lockWaitMs_ = 0;  // how long a statement waits for another connection's lock
    QElapsedTimer clock_;
    bool timedOut_ = false;
    int spillsSeen_ = 0;       // SQLite's count of pages written out of an outgrown cache
    bool writingOut_ = false;  // this transaction has outgrown the cache
};
