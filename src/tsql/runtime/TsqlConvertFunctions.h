#pragma once

struct sqlite3;

// CONVERT's styles that are not about dates, registered on one connection: money written
// as text in style 0 (two decimals), 1 (two decimals with thousands commas) or 2 (four
// decimals). The date styles are the date family's (TsqlDateFunctions).
class TsqlConvertFunctions {
public:
    // An SQLite result code.
    static int registerAll(sqlite3* db);
};
