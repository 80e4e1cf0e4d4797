#pragma once

#include <QString>

struct sqlite3;

// SQLite's own error texts never reach the operator: each failure of a statement on a
// stand-in connection is told in the server's words (TsqlMessages), and what the server has
// no message for is told plainly by its kind. Messages the runtime functions raise are the
// server's already, and a trigger's RAISE text is the database's own: both pass unchanged.
namespace TsqlSqliteErrors {

// code: the extended result code; message: sqlite3_errmsg as it was; sql: the SQLite text
// of the failed statement (what kind of statement it was), may be empty.
QString serverMessage(sqlite3* db, int code, const QString& message, const QString& sql);

// A file that is no longer the database it was (cut short, copied over) or never was one.
QString replacedFile();

}  // namespace TsqlSqliteErrors
