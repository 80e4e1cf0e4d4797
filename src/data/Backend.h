#pragma once

#include "data/DbError.h"
#include "data/RecordSet.h"

class RowSink;

// What one statement gave back: rows (a query) or a count of changed rows. A streamed
// statement's rows went to its RowSink: rows and moreSets are then empty.
struct StatementResult {
    bool hasRows = false;
    RecordSet rows;            // the first result set
    QVector<RecordSet> moreSets;  // the result sets after the first, in order (a batch)
    qint64 rowsAffected = -1;  // -1 when the back end cannot tell
};

// One database engine behind a Connection. Back ends normalise values (exact decimals,
// 64-bit integers, NULL apart from '') so that callers never see which engine answered.
class Backend {
public:
    virtual ~Backend() = default;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    // Runs a statement (or a batch), handing its result sets to sink as the rows arrive.
    virtual DbResult<StatementResult> stream(const QString& sql, RowSink& sink) = 0;
    // A transaction that will write (see Connection::begin).
    virtual DbStatus begin() = 0;
    // A transaction that owns resource, a checked identifier (see Connection::beginExclusive).
    virtual DbStatus beginExclusive(const QString& resource) = 0;
    virtual DbStatus commit() = 0;
    virtual DbStatus rollback() = 0;
};
