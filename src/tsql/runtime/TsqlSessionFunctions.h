#pragma once

#include <QtGlobal>
#include <optional>

struct sqlite3;

// What a connection remembers between its statements, as the server's session does, and
// the functions that read it: @@ROWCOUNT (tsql_rowcount), @@IDENTITY and SCOPE_IDENTITY()
// (tsql_identity). The one who runs the statements keeps it up to date.
//   @@ROWCOUNT        int: rows a SELECT gave, or an INSERT, UPDATE, DELETE changed
//   @@IDENTITY        numeric(38,0): the last identity value an INSERT made on the connection
//   SCOPE_IDENTITY()  numeric(38,0): the same within the batch (NULL before one)
namespace TsqlSessionFunctions {

struct State {
    qint64 rowCount = 0;
    std::optional<qint64> identity;
    std::optional<qint64> scopeIdentity;
};

// An SQLite result code. state must outlive the connection's use of the functions.
int registerAll(sqlite3* db, State* state);

}  // namespace TsqlSessionFunctions
