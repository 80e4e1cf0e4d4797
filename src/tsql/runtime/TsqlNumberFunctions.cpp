#include "tsql/runtime/TsqlNumberFunctions.h"

#include "numeric/FixedPoint.h"
#include "tsql/runtime/TsqlContract.h"
#include "tsql/runtime/TsqlRuntime.h"

#include <QByteArray>
#include <charconv>
#include <cmath>
#include <sqlite3.h>

// The result types the emitters give these functions ("ROUND (Transact-SQL)", "STR
// (Transact-SQL)"):
//   ROUND   tinyint, smallint, int -> int; bigint -> bigint; decimal(p, s) -> decimal(p, s);
//           money, smallmoney -> money; float, real -> float. A result the type cannot hold
//           is the server's overflow (8115): ROUND(748.58, -3) overflows decimal(5,2), while
//           ROUND(748.58, -4) is 0, as every length past the whole digits is.
//   STR     varchar of the length asked for (10 by default): the value as a float, rounded to
//           the decimals asked for (0 by default, at most 16), right-aligned; fewer decimals
//           when they do not fit, and '*' over the whole length when the whole part does not.

namespace {

using FixedPoint::Units;
using TsqlContract::RoundKind;
using TsqlRuntime::isNull;
using TsqlRuntime::overflow;

// u with its last `drop` digits rounded half away from zero (or cut), still in u's units.
Units dropDigits(Units u, int drop, bool cut) {
    if (drop <= 0) return u;
    if (drop > FixedPoint::kMaxDigits) return 0;  // every value has fewer digits
    const Units q = FixedPoint::pow10(drop);
    Units whole = u / q;
    const Units rest = u % q < 0 ? -(u % q) : u % q;
    if (!cut && rest >= q - rest) whole += u < 0 ? -1 : 1;
    return whole * q;
}

// A float rounded at `length` decimals through the shortest decimal it reads as, so that
// 2.675 is 2.68 as written, not as its nearest binary fraction.
double roundDouble(double d, int length, bool cut) {
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, d);
    Units u = 0;
    int scale = 0;
    if (std::isfinite(d) &&
        FixedPoint::parseAtOwnScale(buffer, written.ptr - buffer, FixedPoint::kMaxDigits, FixedPoint::Rule::Number, &u,
                                    &scale) == FixedPoint::Parse::Ok)
        return FixedPoint::toDouble(dropDigits(u, scale - length, cut), scale);
    // Past 38 digits there is no fraction left to round; tens and more by the double itself.
    if (length >= 0 || !std::isfinite(d)) return d;
    const double q = std::pow(10.0, -length);
    return (cut ? std::trunc(d / q) : std::round(d / q)) * q;
}

// tsql_round(x, length, cut, code): x rounded (or cut, when cut is not 0) to `length`
// decimals, left of the point when negative, in the type the code names.
void fnRound(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* x = argv[0];
    if (isNull(x) || isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    const int length = int(qBound(qint64(-100), qint64(sqlite3_value_int64(argv[1])), qint64(100)));
    const bool cut = sqlite3_value_int64(argv[2]) != 0;
    const qint64 code = sqlite3_value_int64(argv[3]);
    RoundKind kind = TsqlContract::roundKind(code);
    if (kind == RoundKind::ByValue) {
        // No declared type: whole numbers as bigint, binary ones as float, digits exactly.
        switch (sqlite3_value_type(x)) {
            case SQLITE_INTEGER: kind = RoundKind::BigInt; break;
            case SQLITE_FLOAT: kind = RoundKind::Float; break;
            default: {
                Units u;
                int scale;
                if (!TsqlRuntime::ownUnits(ctx, x, &u, &scale)) return;
                return TsqlRuntime::resultDecimal(ctx, dropDigits(u, scale - length, cut), scale);
            }
        }
    }
    switch (kind) {
        case RoundKind::Int:
        case RoundKind::BigInt: {
            const char* type = kind == RoundKind::Int ? "int" : "bigint";
            qint64 v;
            if (!TsqlRuntime::unitsOf(ctx, x, 0, FixedPoint::Rule::Decimal, type, &v)) return;
            const Units r = dropDigits(v, -length, cut);
            const Units limit = kind == RoundKind::Int ? Units(2147483647) : Units(9223372036854775807LL);
            if (r > limit || r < -limit - 1) return overflow(ctx, type);
            return sqlite3_result_int64(ctx, qint64(r));
        }
        case RoundKind::Money: {
            qint64 u, r;
            if (!TsqlRuntime::moneyUnits(ctx, x, &u)) return;
            if (!FixedPoint::toInt64(dropDigits(u, TsqlRuntime::kMoneyScale - length, cut), &r))
                return overflow(ctx, "money");
            return TsqlRuntime::resultMoney(ctx, r);
        }
        case RoundKind::Decimal: {
            const int p = TsqlContract::roundPrecision(code), s = TsqlContract::roundScale(code);
            Units u;
            if (!TsqlRuntime::decimalUnits(ctx, x, s, &u)) return;
            const Units r = dropDigits(u, s - length, cut);
            if (r >= FixedPoint::pow10(p) || r <= -FixedPoint::pow10(p)) return overflow(ctx, "numeric");
            return TsqlRuntime::resultDecimal(ctx, r, s);
        }
        default: return sqlite3_result_double(ctx, roundDouble(sqlite3_value_double(x), length, cut));
    }
}

// tsql_str(x, length, decimals): x (a float) as STR writes it; NULL for a length outside
// 1..8000 or negative decimals.
void fnStr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    const qint64 length = sqlite3_value_int64(argv[1]);
    const qint64 decimals = sqlite3_value_int64(argv[2]);
    if (length < 1 || length > 8000 || decimals < 0) return sqlite3_result_null(ctx);
    const double d = sqlite3_value_double(argv[0]);
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, d);
    Units u = 0;
    int scale = 0;
    QByteArray text;
    if (std::isfinite(d) &&
        FixedPoint::parseAtOwnScale(buffer, written.ptr - buffer, FixedPoint::kMaxDigits, FixedPoint::Rule::Number, &u,
                                    &scale) == FixedPoint::Parse::Ok) {
        // As many of the decimals asked for as fit beside the whole part.
        for (int k = int(qMin<qint64>(decimals, 16)); k >= 0; --k) {
            text = FixedPoint::format(u, scale, k);
            if (text.size() <= length) break;
        }
    }
    if (text.isEmpty() || text.size() > length) text = QByteArray(int(length), '*');
    text = QByteArray(int(length - text.size()), ' ') + text;
    sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

int TsqlNumberFunctions::registerAll(sqlite3* db) {
    using TsqlContract::Fn;
    return TsqlRuntime::registerScalars(db, {{Fn::Round, fnRound}, {Fn::Str, fnStr}});
}
