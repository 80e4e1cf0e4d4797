#include "tsql/runtime/TsqlRuntime.h"

#include "tsql/runtime/TsqlMessages.h"

#include <charconv>

namespace TsqlRuntime {

void fail(sqlite3_context* ctx, const QString& message) {
    const QByteArray b = message.toUtf8();
    sqlite3_result_error(ctx, b.constData(), b.size());
}

QString textOf(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const QString s = QString::fromUtf8(p, sqlite3_value_bytes(v));
    return s.size() > 60 ? s.left(60) + QStringLiteral("...") : s;
}

void conversionFailed(sqlite3_context* ctx, sqlite3_value* v, const char* type) {
    fail(ctx, TsqlMessages::conversionFailed(textOf(v), QLatin1String(type)));
}

void overflow(sqlite3_context* ctx, const char* type) {
    fail(ctx, TsqlMessages::arithmeticOverflow(QLatin1String(type)));
}

void divideByZero(sqlite3_context* ctx) { fail(ctx, TsqlMessages::divideByZero()); }

namespace {

// Units at a scale from any stored value but NULL, up to 38 digits; sets the error on failure.
bool readUnits(sqlite3_context* ctx, sqlite3_value* v, int scale, FixedPoint::Rule rule, const char* type,
               FixedPoint::Units* units) {
    bool ok = false;
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER: ok = FixedPoint::fromInteger(sqlite3_value_int64(v), scale, units); break;
        case SQLITE_FLOAT: ok = FixedPoint::fromDouble(sqlite3_value_double(v), scale, units); break;
        case SQLITE_TEXT: {
            // The bytes SQLite holds, read in place: no copy and no conversion per row.
            const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
            switch (FixedPoint::parse(p, sqlite3_value_bytes(v), scale, rule, units)) {
                case FixedPoint::Parse::Ok: ok = true; break;
                case FixedPoint::Parse::Bad: conversionFailed(ctx, v, type); return false;
                case FixedPoint::Parse::Overflow: break;
            }
            break;
        }
        default: {
            // A value carried as its digits; any other BLOB is binary data, which no number takes.
            const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
            switch (FixedPoint::parse(p, sqlite3_value_bytes(v), scale, FixedPoint::Rule::Decimal, units)) {
                case FixedPoint::Parse::Ok: ok = true; break;
                case FixedPoint::Parse::Bad:
                    fail(ctx, QStringLiteral("不允许从数据类型 varbinary 到 %1 的隐式转换。").arg(QLatin1String(type)));
                    return false;
                case FixedPoint::Parse::Overflow: break;
            }
            break;
        }
    }
    if (!ok) overflow(ctx, type);
    return ok;
}

}  // namespace

bool unitsOf(sqlite3_context* ctx, sqlite3_value* v, int scale, FixedPoint::Rule rule, const char* type,
             qint64* units) {
    FixedPoint::Units u = 0;
    if (!readUnits(ctx, v, scale, rule, type, &u)) return false;
    if (FixedPoint::toInt64(u, units)) return true;
    overflow(ctx, type);
    return false;
}

bool decimalUnits(sqlite3_context* ctx, sqlite3_value* v, int scale, FixedPoint::Units* units) {
    return readUnits(ctx, v, scale, FixedPoint::Rule::Decimal, "numeric", units);
}

bool ownUnits(sqlite3_context* ctx, sqlite3_value* v, FixedPoint::Units* units, int* scale) {
    char buffer[32];
    const char* p = buffer;
    qsizetype length = 0;
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            *scale = 0;
            return FixedPoint::fromInteger(sqlite3_value_int64(v), 0, units);
        case SQLITE_FLOAT: {
            const auto r = std::to_chars(buffer, buffer + sizeof buffer, sqlite3_value_double(v));
            length = r.ptr - buffer;
            break;
        }
        case SQLITE_TEXT:
            p = reinterpret_cast<const char*>(sqlite3_value_text(v));
            length = sqlite3_value_bytes(v);
            break;
        default:
            p = static_cast<const char*>(sqlite3_value_blob(v));
            length = sqlite3_value_bytes(v);
            break;
    }
    switch (FixedPoint::parseAtOwnScale(p, length, FixedPoint::kMaxDigits, FixedPoint::Rule::Number, units, scale)) {
        case FixedPoint::Parse::Ok: return true;
        case FixedPoint::Parse::Overflow: overflow(ctx, "numeric"); return false;
        case FixedPoint::Parse::Bad: break;
    }
    if (sqlite3_value_type(v) == SQLITE_TEXT) conversionFailed(ctx, v, "numeric");
    else if (sqlite3_value_type(v) == SQLITE_FLOAT) overflow(ctx, "numeric");  // an infinity
    else fail(ctx, QStringLiteral("不允许从数据类型 varbinary 到 numeric 的隐式转换。"));
    return false;
}

bool isDigits(sqlite3_value* v) {
    if (sqlite3_value_type(v) != SQLITE_BLOB) return false;
    FixedPoint::Units units;
    const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
    return FixedPoint::parse(p, sqlite3_value_bytes(v), 0, FixedPoint::Rule::Decimal, &units) != FixedPoint::Parse::Bad;
}

void resultDecimal(sqlite3_context* ctx, FixedPoint::Units units, int scale) {
    // The common case first, as it always went: a fraction of at most 15 digits is a double.
    constexpr qint64 kReal = 1000000000000000;  // 10^15
    if (scale > 0 && scale <= 22 && units > -kReal && units < kReal)
        return sqlite3_result_double(ctx, FixedPoint::toDouble(units, scale));
    switch (FixedPoint::carrierFor(units, scale)) {
        case FixedPoint::Carrier::Integer: {
            FixedPoint::Units whole = units;
            FixedPoint::rescale(units, scale, 0, false, &whole);  // exact: nothing but zeros dropped
            return sqlite3_result_int64(ctx, qint64(whole));
        }
        case FixedPoint::Carrier::Real: return sqlite3_result_double(ctx, FixedPoint::realOf(units, scale));
        case FixedPoint::Carrier::Digits: {
            const QByteArray t = FixedPoint::digits(units, scale);
            return sqlite3_result_blob(ctx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
    }
}

void resultMoney(sqlite3_context* ctx, qint64 units) { resultDecimal(ctx, units, kMoneyScale); }

bool moneyArith(sqlite3_context* ctx, TsqlContract::ArithOp op, qint64 a, qint64 b, qint64* out) {
    using TsqlContract::ArithOp;
    bool ok;
    switch (op) {
        case ArithOp::Add: ok = !qAddOverflow(a, b, out); break;
        case ArithOp::Subtract: ok = !qSubOverflow(a, b, out); break;
        default: {
            if (op != ArithOp::Multiply && b == 0) {
                divideByZero(ctx);
                return false;
            }
            // A product rounded to four decimals, a quotient cut to four, then back in 64 bits.
            FixedPoint::Units r;
            ok = FixedPoint::apply(op == ArithOp::Multiply ? FixedPoint::Op::Multiply : FixedPoint::Op::Divide, a,
                                   kMoneyScale, b, kMoneyScale, FixedPoint::kMaxDigits, kMoneyScale,
                                   &r) == FixedPoint::Status::Ok &&
                 FixedPoint::toInt64(r, out);
        }
    }
    if (!ok) overflow(ctx, "money");
    return ok;
}

int registerScalars(sqlite3* db, std::initializer_list<Scalar> scalars) {
    for (const Scalar& s : scalars) {
        const int rc = sqlite3_create_function_v2(db, TsqlContract::name(s.fn), TsqlContract::arity(s.fn),
                                                  SQLITE_UTF8 | (s.deterministic ? SQLITE_DETERMINISTIC : 0), nullptr,
                                                  s.impl, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

}  // namespace TsqlRuntime
