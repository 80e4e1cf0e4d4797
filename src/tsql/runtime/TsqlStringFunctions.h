#pragma once

struct sqlite3;

// The server's string functions beyond LEFT, RIGHT, SUBSTRING, UPPER and LOWER, registered on
// one connection: CHARINDEX and REPLACE searching under the collation, PATINDEX with LIKE's
// patterns, REPLICATE (and SPACE), STUFF and DATALENGTH. Their result types, which the
// emitters give them, are listed in the .cpp beside the functions.
class TsqlStringFunctions {
public:
    // An SQLite result code.
    static int registerAll(sqlite3* db);
};
