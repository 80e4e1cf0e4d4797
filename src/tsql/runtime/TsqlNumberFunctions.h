#pragma once

struct sqlite3;

// The server's numeric functions ROUND and STR, registered on one connection: money and
// decimals rounded exactly in their own units, with the server's overflow; floats through
// the decimal they were written as. Their result types, which the emitters give them, are
// listed in the .cpp beside the functions.
class TsqlNumberFunctions {
public:
    // An SQLite result code.
    static int registerAll(sqlite3* db);
};
