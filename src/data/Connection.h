#pragma once

#include "data/Backend.h"
#include "data/ConnectionString.h"
#include "data/DbError.h"
#include "data/RecordSet.h"

#include <QString>
#include <memory>

// The program's one database connection. It opens from the suite's connection string,
// runs statements, reads queries into disconnected RecordSets that hold every row, and
// runs transactions. Errors carry the driver's message and the statement, never the
// connection string or its password. Which engine answers is the string's business.
class Connection {
public:
    struct Options {
        int loginTimeoutSeconds = 15;
        int commandTimeoutSeconds = 300;
        QString programDir;  // relative embedded paths start here; empty: the program's folder
        // The embedded file's page cache (which also bounds a sort's memory) when above 0: a
        // caller that passes each row on once gains nothing from the usual 16 MiB but memory.
        int pageCacheKiB = 0;
    };

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opening an open connection does nothing.
    DbStatus open(const QString& connectString, const Options& options);
    DbStatus open(const QString& connectString) { return open(connectString, Options()); }
    bool isOpen() const;
    void close();
    ConnectionString::Kind kind() const { return kind_; }

    // Statements that change data: the number of rows affected (-1 when the engine cannot tell).
    DbResult<qint64> execute(const QString& sql);
    // A query: every row, disconnected. A statement without rows gives a set without fields.
    DbResult<RecordSet> query(const QString& sql);
    // Either of the two, as the statement turns out.
    DbResult<StatementResult> run(const QString& sql);
    // As run, but the rows go to sink as they arrive and are not kept (see RowSink); a
    // failure after some rows leaves those with the sink.
    DbResult<StatementResult> stream(const QString& sql, RowSink& sink);

    // A transaction for work that writes. A second writer waits for the first, within the
    // statement time-out, as the server waits for its locks: the stand-in takes the file's
    // write lock here, since a transaction that has read cannot wait for it later.
    DbStatus begin();
    // A transaction that owns resource (an identifier: a work table's name) until commit or
    // rollback; another connection asking for the same resource waits for it within the
    // statement time-out, and fails after that with a message that says so. SQL Server: an
    // exclusive application lock held by the transaction; the stand-in: the file's write lock;
    // other ODBC engines: a plain transaction (no more than the engine's own locks).
    DbStatus beginExclusive(const QString& resource);
    DbStatus commit();
    DbStatus rollback();

    // The engine behind the connection (for the embedded stand-in's set-up).
    Backend* backend() const { return backend_.get(); }

private:
    DbError scrub(DbError error) const;

    std::unique_ptr<Backend> backend_;
    ConnectionString::Kind kind_ = ConnectionString::Kind::Odbc;
    QStringList secrets_;  // password values to keep out of every message
};
