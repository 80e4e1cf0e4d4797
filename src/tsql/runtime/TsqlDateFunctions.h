#pragma once

struct sqlite3;

// The date and time family's runtime functions, registered on one connection: conversions
// between texts and the date types (the server's formats, rounding and range errors), the
// CONVERT styles of dates, GETDATE and its kin, DATEADD, DATEDIFF, DATEPART and DATENAME.
// Values of the date types are carried as text in each type's own form (TsqlDateTime).
class TsqlDateFunctions {
public:
    // An SQLite result code.
    static int registerAll(sqlite3* db);
};
