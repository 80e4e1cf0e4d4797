#pragma once

struct sqlite3;

// The exact SUM and AVG, registered on one connection as aggregate and window functions:
// tsql_sum_N / tsql_avg_N add whole counts of 10^-N units (N = 0..9; money is 4), so 100 000
// rows of 0.01 sum to exactly 1000; tsql_sum / tsql_avg decide by the values (whole numbers
// stay whole); tsql_sum_money / tsql_avg_money are SUM and AVG of CAST(x AS money) in one
// step, each value read straight into ten-thousandths. The emitters choose which one a
// column's type needs.
class TsqlAggregates {
public:
    // An SQLite result code.
    static int registerAll(sqlite3* db);
};
