#pragma once

struct sqlite3;

// The scalar functions translated statements call, registered on one connection: the
// server's conversions and messages (tsql_int, tsql_money, ...), exact money and decimal
// arithmetic (tsql_mcalc: a whole tree of money operations in one call), division that fails on zero, LIKE with [..] classes and the string functions
// SQLite lacks ("left", "right", ...). Which one a statement needs is the emitters' choice.
class TsqlFunctions {
public:
    // An SQLite result code.
    static int registerAll(sqlite3* db);
};
