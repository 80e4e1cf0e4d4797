#pragma once

#include "numeric/FixedPoint.h"
#include "tsql/runtime/TsqlContract.h"

#include <QString>
#include <initializer_list>
#include <sqlite3.h>

// What the runtime functions and aggregates share: the server's messages set on an SQLite
// context, and values read as exact units of a scale the way the server converts them.
// Every reader returns false after setting the error, so a caller just stops.
namespace TsqlRuntime {

constexpr int kMoneyScale = TsqlContract::kMoneyScale;

void fail(sqlite3_context* ctx, const QString& message);
// A text value as a message shows it: at most 60 characters, then "...".
QString textOf(sqlite3_value* v);
void conversionFailed(sqlite3_context* ctx, sqlite3_value* v, const char* type);
void overflow(sqlite3_context* ctx, const char* type);
void divideByZero(sqlite3_context* ctx);

inline bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// Units at a scale from any stored value but NULL: integers and binary numbers as the
// decimals they are, text read by `rule` (a text that is no number fails naming it), a
// value carried as its digits exactly; a value past 64 bits is the type's overflow (money
// and bigint are 64-bit counts).
bool unitsOf(sqlite3_context* ctx, sqlite3_value* v, int scale, FixedPoint::Rule rule, const char* type,
             qint64* units);

// A value converted to money as CAST(x AS money) converts it: '' is 0, four decimals rounded.
inline bool moneyUnits(sqlite3_context* ctx, sqlite3_value* v, qint64* units) {
    // A stored amount as plain text is read right here: once per row and item in a report.
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        const int n = sqlite3_value_bytes(v);
        if (n == 0) {  // '' is 0
            *units = 0;
            return true;
        }
        if (FixedPoint::parsePlain(p, n, kMoneyScale, true, units)) return true;
    }
    return unitsOf(ctx, v, kMoneyScale, FixedPoint::Rule::Money, "money", units);
}

// Any stored number but NULL exactly at its own scale (a double as the shortest decimal that
// reads back as it, text as written); a text that is no number fails naming it.
bool ownUnits(sqlite3_context* ctx, sqlite3_value* v, FixedPoint::Units* units, int* scale);

// Units of a decimal(38, scale) from any stored value but NULL, as unitsOf reads them.
bool decimalUnits(sqlite3_context* ctx, sqlite3_value* v, int scale, FixedPoint::Units* units);
// A decimal or money result handed back in the carrier that keeps every digit
// (FixedPoint::carrierFor): a value longer than a double holds goes as its digits in a BLOB,
// which every reader here takes as the number it is.
void resultDecimal(sqlite3_context* ctx, FixedPoint::Units units, int scale);
void resultMoney(sqlite3_context* ctx, qint64 units);
// A BLOB that carries a number's digits (any other BLOB is binary data).
bool isDigits(sqlite3_value* v);

// Money arithmetic on ten-thousandths (+ - * /): a product rounded, a quotient cut to four
// decimals, as the server computes money; fails on overflow and division by zero.
bool moneyArith(sqlite3_context* ctx, TsqlContract::ArithOp op, qint64 a, qint64 b, qint64* out);

// A scalar function of the contract and what runs it.
struct Scalar {
    TsqlContract::Fn fn;
    void (*impl)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic = true;  // false: its value may change between statements (GETDATE)
};
// Registers each under its contract name and arity, without user data; SQLITE_OK or the
// first error.
int registerScalars(sqlite3* db, std::initializer_list<Scalar> scalars);

}  // namespace TsqlRuntime
