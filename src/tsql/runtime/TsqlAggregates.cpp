#include "tsql/runtime/TsqlAggregates.h"


#include "numeric/FixedPoint.h"
#include "tsql/runtime/TsqlCollation.h"
#include "tsql/runtime/TsqlContract.h"
#include "tsql/runtime/TsqlRuntime.h"

#include <QString>
#include <cstdint>
#include <cstring>
#include <sqlite3.h>

namespace {

using TsqlRuntime::fail;

constexpr int kDynamic = -1;
constexpr int kDynamicScale = 4;  // the scale a value-typed sum moves to when a fraction appears

struct State {
    qint64 total;   // whole numbers, or units at `scale`
    qint64 count;   // values added (NULLs are skipped)
    int scale;      // -1 while a value-typed sum has seen only whole numbers
    bool started;
};

// A 128-bit count inside an aggregate's state: SQLite aligns that memory to 8 bytes only,
// where a 16-byte load or store of the count itself may fault.
class StoredUnits {
public:
    FixedPoint::Units get() const {
        FixedPoint::Units u;
        std::memcpy(&u, bytes_, sizeof u);
        return u;
    }
    void set(FixedPoint::Units u) { std::memcpy(bytes_, &u, sizeof u); }

private:
    unsigned char bytes_[sizeof(FixedPoint::Units)];
};

int declaredScale(sqlite3_context* ctx) { return int(reinterpret_cast<intptr_t>(sqlite3_user_data(ctx))); }

const char* typeName(int scale) { return scale == 4 ? "money" : scale >= 0 ? "numeric" : "bigint"; }

// The value as units at `scale`; sets the error and returns false when it cannot be one.
bool units(sqlite3_context* ctx, sqlite3_value* v, int scale, qint64* out) {
    if (sqlite3_value_type(v) == SQLITE_BLOB && !TsqlRuntime::isDigits(v)) {
        fail(ctx, QStringLiteral("操作数数据类型 varbinary 对于 sum 运算符无效。"));
        return false;
    }
    return TsqlRuntime::unitsOf(ctx, v, scale, scale == 4 ? FixedPoint::Rule::Money : FixedPoint::Rule::Decimal,
                                typeName(scale), out);
}

// Adds (sign 1) or takes away (sign -1, for a window's leaving row) one value.
void apply(sqlite3_context* ctx, sqlite3_value* v, int sign) {
    if (sqlite3_value_type(v) == SQLITE_NULL) return;
    auto* st = static_cast<State*>(sqlite3_aggregate_context(ctx, sizeof(State)));
    if (!st) return sqlite3_result_error_nomem(ctx);
    if (!st->started) {
        st->started = true;
        st->scale = declaredScale(ctx);
    }
    if (declaredScale(ctx) == kDynamic) {
        const int type = sqlite3_value_type(v);
        // A number carried as its digits counts as the fraction it may have, like a float.
        const bool digits = type == SQLITE_BLOB && TsqlRuntime::isDigits(v);
        if (type == SQLITE_TEXT || (type == SQLITE_BLOB && !digits))
            return fail(ctx, QStringLiteral("操作数数据类型 varchar 对于 sum 运算符无效。"));
        if ((type == SQLITE_FLOAT || digits) && st->scale == kDynamic) {
            FixedPoint::Units moved;
            if (!FixedPoint::fromInteger(st->total, kDynamicScale, &moved) || !FixedPoint::toInt64(moved, &st->total))
                return TsqlRuntime::overflow(ctx, "numeric");
            st->scale = kDynamicScale;
        }
    }
    qint64 u;
    if (st->scale == kDynamic) {
        u = sqlite3_value_int64(v);
    } else if (!units(ctx, v, st->scale, &u)) {
        return;
    }
    const bool over = sign > 0 ? qAddOverflow(st->total, u, &st->total) : qSubOverflow(st->total, u, &st->total);
    if (over)
        return TsqlRuntime::overflow(ctx, typeName(st->scale));
    st->count += sign;
}

void step(sqlite3_context* ctx, int, sqlite3_value** argv) { apply(ctx, argv[0], 1); }
void inverse(sqlite3_context* ctx, int, sqlite3_value** argv) { apply(ctx, argv[0], -1); }

// SUM(CAST(x AS money)) and AVG(CAST(x AS money)) in one step: each value converted as
// tsql_money converts it (NULL skipped, '' is 0, other text must be a number and fails
// with the same message) straight into ten-thousandths, never through a binary fraction.
// BlankZero: of CAST(CASE x WHEN '' THEN '0' ELSE x END AS money), where a text that the
// collation holds equal to '' counts as 0. Only a text money cannot read needs asking: any
// text it reads is either blank (0 both ways) or holds a digit or sign, which no collation
// holds equal to ''.
bool blankZeroMoney(sqlite3_context* ctx, sqlite3_value* v, qint64* units) {
    if (sqlite3_value_type(v) != SQLITE_TEXT) return TsqlRuntime::moneyUnits(ctx, v, units);
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const int n = sqlite3_value_bytes(v);
    if (n == 0) {  // 0 either way
        *units = 0;
        return true;
    }
    if (FixedPoint::parsePlain(p, n, TsqlRuntime::kMoneyScale, true, units)) return true;
    FixedPoint::Units read;
    if (FixedPoint::parse(p, n, TsqlRuntime::kMoneyScale, FixedPoint::Rule::Money, &read) == FixedPoint::Parse::Bad &&
        TsqlCollation::equalsEmpty(p, n)) {
        *units = 0;
        return true;
    }
    return TsqlRuntime::moneyUnits(ctx, v, units);  // its value, or its error
}

template <bool BlankZero>
void applyMoney(sqlite3_context* ctx, sqlite3_value* v, int sign) {
    if (TsqlRuntime::isNull(v)) return;
    qint64 u;
    if (!(BlankZero ? blankZeroMoney(ctx, v, &u) : TsqlRuntime::moneyUnits(ctx, v, &u))) return;
    auto* st = static_cast<State*>(sqlite3_aggregate_context(ctx, sizeof(State)));
    if (!st) return sqlite3_result_error_nomem(ctx);
    if (!st->started) {
        st->started = true;
        st->scale = TsqlRuntime::kMoneyScale;
    }
    const bool over = sign > 0 ? qAddOverflow(st->total, u, &st->total) : qSubOverflow(st->total, u, &st->total);
    if (over) return TsqlRuntime::overflow(ctx, "money");
    st->count += sign;
}

template <bool BlankZero>
void stepMoney(sqlite3_context* ctx, int, sqlite3_value** argv) { applyMoney<BlankZero>(ctx, argv[0], 1); }
template <bool BlankZero>
void inverseMoney(sqlite3_context* ctx, int, sqlite3_value** argv) { applyMoney<BlankZero>(ctx, argv[0], -1); }

template <bool Average>
void result(sqlite3_context* ctx) {
    auto* st = static_cast<State*>(sqlite3_aggregate_context(ctx, 0));
    if (!st || st->count <= 0) return sqlite3_result_null(ctx);  // the server's SUM of no rows is NULL
    qint64 value = st->total;
    if (Average) {
        // Cut toward zero, as the server divides money and whole numbers.
        value = st->total / st->count;
    }
    if (st->scale == kDynamic) return sqlite3_result_int64(ctx, value);
    TsqlRuntime::resultDecimal(ctx, value, st->scale);
}


// SUM and AVG of decimal(p, s): exact 128-bit counts of units at the result's scale
// (s for SUM, max(s, 6) for AVG), within the 38 digits of decimal(38, scale).
struct DecimalState {
    StoredUnits total;
    qint64 count;
};

void applyDecimal(sqlite3_context* ctx, sqlite3_value* v, int sign) {
    if (TsqlRuntime::isNull(v)) return;
    const int scale = declaredScale(ctx);
    FixedPoint::Units u;
    if (!TsqlRuntime::decimalUnits(ctx, v, scale, &u)) return;
    auto* st = static_cast<DecimalState*>(sqlite3_aggregate_context(ctx, sizeof(DecimalState)));
    if (!st) return sqlite3_result_error_nomem(ctx);
    const FixedPoint::Units total = st->total.get() + (sign > 0 ? u : -u);  // both below 10^38: no 128-bit overflow
    if (total >= FixedPoint::pow10(FixedPoint::kMaxDigits) || total <= -FixedPoint::pow10(FixedPoint::kMaxDigits))
        return TsqlRuntime::overflow(ctx, "numeric");
    st->total.set(total);
    st->count += sign;
}

void stepDecimal(sqlite3_context* ctx, int, sqlite3_value** argv) { applyDecimal(ctx, argv[0], 1); }
void inverseDecimal(sqlite3_context* ctx, int, sqlite3_value** argv) { applyDecimal(ctx, argv[0], -1); }

template <bool Average>
void resultDecimal(sqlite3_context* ctx) {
    auto* st = static_cast<DecimalState*>(sqlite3_aggregate_context(ctx, 0));
    if (!st || st->count <= 0) return sqlite3_result_null(ctx);
    // The average is the sum divided by the count, cut toward zero as decimal division is.
    const FixedPoint::Units total = st->total.get();
    TsqlRuntime::resultDecimal(ctx, Average ? total / st->count : total, declaredScale(ctx));
}

// MIN and MAX of money and decimals. SQLite's own would order a value carried as its digits
// (a BLOB) after every number; here each value is read exactly at its own scale and the one
// kept is handed back as it came, so it reads back with every digit.
struct ExtremeState {
    sqlite3_value* kept;  // a copy of the value found so far, or nullptr
    StoredUnits units;
    int scale;
};

template <bool Greatest>
void stepExtreme(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    if (TsqlRuntime::isNull(v)) return;
    FixedPoint::Units units;
    int scale;
    if (!TsqlRuntime::ownUnits(ctx, v, &units, &scale)) return;
    auto* st = static_cast<ExtremeState*>(sqlite3_aggregate_context(ctx, sizeof(ExtremeState)));
    if (!st) return sqlite3_result_error_nomem(ctx);
    if (st->kept) {
        const int order = FixedPoint::compare(units, scale, st->units.get(), st->scale);
        if (Greatest ? order <= 0 : order >= 0) return;
        sqlite3_value_free(st->kept);
    }
    st->kept = sqlite3_value_dup(v);
    if (!st->kept) return sqlite3_result_error_nomem(ctx);
    st->units.set(units);
    st->scale = scale;
}

void resultExtreme(sqlite3_context* ctx) {
    auto* st = static_cast<ExtremeState*>(sqlite3_aggregate_context(ctx, 0));
    if (!st || !st->kept) return sqlite3_result_null(ctx);
    sqlite3_result_value(ctx, st->kept);
    sqlite3_value_free(st->kept);
    st->kept = nullptr;
}

}  // namespace

int TsqlAggregates::registerAll(sqlite3* db) {
    using TsqlContract::Aggregate;
    using TsqlContract::aggregateName;
    using Step = void (*)(sqlite3_context*, int, sqlite3_value**);
    const auto add = [db](const QByteArray& name, int scale, bool average, Step stepOne = step, Step inverseOne = inverse) {
        return sqlite3_create_window_function(db, name.constData(), 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                              reinterpret_cast<void*>(intptr_t(scale)),
                                              stepOne,
                                              average ? result<true> : result<false>,
                                              average ? result<true> : result<false>,
                                              inverseOne, nullptr);
    };
    for (const bool average : {false, true}) {
        if (int rc = add(aggregateName(Aggregate::MoneyCast, average), TsqlRuntime::kMoneyScale, average,
                         stepMoney<false>, inverseMoney<false>);
            rc != SQLITE_OK)
            return rc;
        if (int rc = add(aggregateName(Aggregate::MoneyCastBlankZero, average), TsqlRuntime::kMoneyScale, average,
                         stepMoney<true>, inverseMoney<true>);
            rc != SQLITE_OK)
            return rc;
    }
    for (int scale = kDynamic; scale <= TsqlContract::kMaxFixedScale; ++scale) {
        for (const bool average : {false, true}) {
            const QByteArray name = scale == kDynamic ? aggregateName(Aggregate::Values, average)
                                                      : aggregateName(Aggregate::Fixed, average, scale);
            if (int rc = add(name, scale, average); rc != SQLITE_OK) return rc;
        }
    }
    for (int scale = 0; scale <= TsqlContract::kMaxDecimalScale; ++scale) {
        for (const bool average : {false, true}) {
            const QByteArray name = aggregateName(Aggregate::Decimal, average, scale);
            const int rc = sqlite3_create_window_function(
                db, name.constData(), 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, reinterpret_cast<void*>(intptr_t(scale)),
                stepDecimal, average ? resultDecimal<true> : resultDecimal<false>,
                average ? resultDecimal<true> : resultDecimal<false>, inverseDecimal, nullptr);
            if (rc != SQLITE_OK) return rc;
        }
    }
    for (const bool greatest : {false, true}) {
        const int rc = sqlite3_create_function_v2(db, TsqlContract::extremeName(greatest).constData(), 1,
                                                  SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                                  greatest ? stepExtreme<true> : stepExtreme<false>, resultExtreme,
                                                  nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}
