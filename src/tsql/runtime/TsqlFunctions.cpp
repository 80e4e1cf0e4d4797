#include "tsql/runtime/TsqlFunctions.h"

#include "numeric/FixedPoint.h"
#include "platform/GbkText.h"
#include "tsql/runtime/TsqlContract.h"
#include "tsql/runtime/TsqlLikePattern.h"
#include "tsql/runtime/TsqlRuntime.h"

#include <QList>
#include <QString>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <sqlite3.h>

namespace {

using TsqlContract::ArithOp;
using TsqlContract::Fn;
using TsqlContract::FormatCode;
using TsqlRuntime::conversionFailed;
using TsqlRuntime::divideByZero;
using TsqlRuntime::fail;
using TsqlRuntime::isNull;
using TsqlRuntime::kMoneyScale;
using TsqlRuntime::moneyUnits;
using TsqlRuntime::overflow;
using TsqlRuntime::textOf;
using TsqlRuntime::unitsOf;

// Text read as a float the way the server reads it: blanks around, '' is 0.
bool textToDouble(sqlite3_value* v, double* out) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const char* end = p + sqlite3_value_bytes(v);
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    while (end > p && (end[-1] == ' ' || end[-1] == '\t')) --end;
    if (p == end) {
        *out = 0;
        return true;
    }
    if (*p == '+') ++p;
    if (p == end || !((*p >= '0' && *p <= '9') || *p == '.' || *p == '-')) return false;
    const auto r = std::from_chars(p, end, *out);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(*out);
}

// Text read as a whole number: digits with a sign, blanks around, '' is 0; past 64 bits is
// an overflow.
FixedPoint::Parse readInteger(const char* p, int length, qint64* out) {
    FixedPoint::Units u;
    const FixedPoint::Parse r = FixedPoint::parse(p, length, 0, FixedPoint::Rule::Integer, &u);
    if (r != FixedPoint::Parse::Ok) return r;
    return FixedPoint::toInt64(u, out) ? FixedPoint::Parse::Ok : FixedPoint::Parse::Overflow;
}

// ---- conversions

// tsql_int(x, flags): kIntFromMoney = the value is money (rounds); the target is bigint (kIntBig, the
// 64-bit range), smallint (kIntSmall), tinyint (kIntTiny) or else int. Also the range check of
// whole-number arithmetic that may leave its type: the operation is exact in 64 bits, then checked here.
void fnInt(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    const int flags = sqlite3_value_int(argv[1]);
    const bool big = flags & TsqlContract::kIntBig;
    const bool small = flags & TsqlContract::kIntSmall;
    const bool tiny = flags & TsqlContract::kIntTiny;
    const char* type = big ? "bigint" : tiny ? "tinyint" : small ? "smallint" : "int";
    // The target's range: int, or the narrower smallint and tinyint.
    const qint64 low = tiny ? 0 : small ? -32768 : std::numeric_limits<qint32>::min();
    const qint64 high = tiny ? 255 : small ? 32767 : std::numeric_limits<qint32>::max();
    qint64 result = 0;
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL: sqlite3_result_null(ctx); return;
        case SQLITE_INTEGER: result = sqlite3_value_int64(v); break;
        case SQLITE_FLOAT: {
            const double d = sqlite3_value_double(v);
            const double w = (flags & TsqlContract::kIntFromMoney) ? std::round(d) : std::trunc(d);
            if (!std::isfinite(w) || std::fabs(w) >= 9.2e18) return overflow(ctx, type);
            result = qint64(w);
            break;
        }
        case SQLITE_BLOB: {
            // A value carried as its digits: rounded (money) or cut (decimal) like a float.
            FixedPoint::Units units, whole;
            int scale = 0;
            const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
            if (FixedPoint::parseAtOwnScale(p, sqlite3_value_bytes(v), FixedPoint::kMaxDigits, FixedPoint::Rule::Decimal,
                                            &units, &scale) != FixedPoint::Parse::Ok)
                return fail(ctx, QStringLiteral("不允许从数据类型 varbinary 到 %1 的隐式转换。").arg(QLatin1String(type)));
            FixedPoint::rescale(units, scale, 0, !(flags & TsqlContract::kIntFromMoney), &whole);
            if (!FixedPoint::toInt64(whole, &result)) return overflow(ctx, type);
            break;
        }
        case SQLITE_TEXT: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
            switch (readInteger(p, sqlite3_value_bytes(v), &result)) {
                case FixedPoint::Parse::Ok: break;
                case FixedPoint::Parse::Bad: return conversionFailed(ctx, v, type);
                case FixedPoint::Parse::Overflow:
                    return fail(ctx, QStringLiteral("转换 varchar 值 '%1' 时溢出了 %2 列。").arg(textOf(v), QLatin1String(type)));
            }
            if (!big && (result > high || result < low))
                return fail(ctx, QStringLiteral("转换 varchar 值 '%1' 时溢出了 %2 列。").arg(textOf(v), QLatin1String(type)));
            break;
        }
        default: return fail(ctx, QStringLiteral("不允许从数据类型 varbinary 到 %1 的隐式转换。").arg(QLatin1String(type)));
    }
    if (!big && (result > high || result < low)) return overflow(ctx, type);
    sqlite3_result_int64(ctx, result);
}

// tsql_money(x): four decimals, rounded; '' is 0; other text must be a number.
void fnMoney(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    qint64 u;
    if (moneyUnits(ctx, argv[0], &u)) TsqlRuntime::resultMoney(ctx, u);
}

// tsql_decimal(x, p, s): rounded to s decimals, at most p digits; s = kKeepScale keeps the text's own.
void fnDecimal(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    if (isNull(v)) return sqlite3_result_null(ctx);
    const int p = sqlite3_value_int(argv[1]);
    const int s = sqlite3_value_int(argv[2]);
    if (s < 0) {
        if (sqlite3_value_type(v) != SQLITE_TEXT) return sqlite3_result_value(ctx, v);
        // The text's own digits, every one of them.
        FixedPoint::Units units;
        int scale = 0;
        switch (FixedPoint::parseAtOwnScale(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v),
                                            FixedPoint::kMaxDigits, FixedPoint::Rule::Decimal, &units, &scale)) {
            case FixedPoint::Parse::Ok: return TsqlRuntime::resultDecimal(ctx, units, scale);
            case FixedPoint::Parse::Bad: return conversionFailed(ctx, v, "numeric");
            case FixedPoint::Parse::Overflow: return overflow(ctx, "numeric");
        }
        return;
    }
    FixedPoint::Units u;
    if (!TsqlRuntime::decimalUnits(ctx, v, s, &u)) return;
    if (u >= FixedPoint::pow10(p) || u <= -FixedPoint::pow10(p)) return overflow(ctx, "numeric");
    TsqlRuntime::resultDecimal(ctx, u, s);
}

void fnFloat(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL: return sqlite3_result_null(ctx);
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: return sqlite3_result_double(ctx, sqlite3_value_double(v));
        case SQLITE_TEXT: {
            double d;
            if (!textToDouble(v, &d)) return conversionFailed(ctx, v, "float");
            return sqlite3_result_double(ctx, d);
        }
        default:
            if (TsqlRuntime::isDigits(v)) return sqlite3_result_double(ctx, sqlite3_value_double(v));
            return fail(ctx, QStringLiteral("不允许从数据类型 varbinary 到 float 的隐式转换。"));
    }
}

// Number of UTF-8 bytes taken by the first `count` characters.
int prefixBytes(const char* p, int bytes, qint64 count) {
    int i = 0;
    qint64 seen = 0;
    while (i < bytes) {
        if ((quint8(p[i]) & 0xC0) != 0x80) {
            if (seen == count) break;
            ++seen;
        }
        ++i;
    }
    return i;
}

qint64 characterCount(const char* p, int bytes) {
    qint64 n = 0;
    for (int i = 0; i < bytes; ++i)
        if ((quint8(p[i]) & 0xC0) != 0x80) ++n;
    return n;
}

// tsql_varchar(x, n, kind, scale): a number written as the server writes it (a FormatCode:
// money with two decimals, decimal with its scale, float, otherwise as stored); n = kNoLimit for no limit.
void fnVarchar(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    const int n = sqlite3_value_int(argv[1]);
    const auto kind = FormatCode(sqlite3_value_int(argv[2]));
    const int decimalScale = qBound(0, sqlite3_value_int(argv[3]), FixedPoint::kMaxDigits);
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL) return sqlite3_result_null(ctx);
    // A number carried as its digits is written in its type's way like any other number.
    const bool digits = type == SQLITE_BLOB && kind != FormatCode::AsStored && kind != FormatCode::Int &&
                        TsqlRuntime::isDigits(v);
    if (type == SQLITE_TEXT || (type == SQLITE_BLOB && !digits)) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        const int bytes = sqlite3_value_bytes(v);
        return sqlite3_result_text(ctx, p, n < 0 ? bytes : prefixBytes(p, bytes, n), SQLITE_TRANSIENT);
    }
    QByteArray out;
    qint64 u;
    switch (kind) {
        case FormatCode::Money:
            if (!unitsOf(ctx, v, kMoneyScale, FixedPoint::Rule::Money, "money", &u)) return;
            out = FixedPoint::format(u, kMoneyScale, 2);
            break;
        case FormatCode::Decimal: {
            FixedPoint::Units d;
            if (!TsqlRuntime::decimalUnits(ctx, v, decimalScale, &d)) return;
            out = FixedPoint::format(d, decimalScale);
            break;
        }
        case FormatCode::Float:
            out = QByteArray::number(sqlite3_value_double(v), 'g', 6);
            break;
        default:
            if (type == SQLITE_INTEGER) {
                out = QByteArray::number(sqlite3_value_int64(v));
            } else {
                char buf[64];
                const auto r = std::to_chars(buf, buf + sizeof buf, sqlite3_value_double(v));
                out = QByteArray(buf, int(r.ptr - buf));
            }
            break;
    }
    if (n >= 0 && out.size() > n) return fail(ctx, QStringLiteral("将数值转换为数据类型 varchar 时出现算术溢出错误。"));
    sqlite3_result_text(ctx, out.constData(), out.size(), SQLITE_TRANSIENT);
}

// tsql_fit(x, n, kVarchar or kNvarchar): text written into a column of n characters (nvarchar) or n bytes
// in the suite's code page (varchar). Trailing blanks that do not fit are dropped; anything
// else that does not fit is the server's truncation error. With kFitPad: a fixed-length
// value, padded with blanks to n.
void fnFit(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    if (sqlite3_value_type(v) != SQLITE_TEXT) return sqlite3_result_value(ctx, v);
    const qint64 n = sqlite3_value_int64(argv[1]);
    const int mode = sqlite3_value_int(argv[2]);
    const bool national = mode & TsqlContract::kNvarchar;
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    int bytes = sqlite3_value_bytes(v);
    // Characters (nvarchar) or GBK bytes (varchar). Counting 2 per non-ASCII character is
    // never below the GBK length (characters GBK lacks become one "?"), so only a text that
    // seems too long is encoded for its exact length.
    const auto length = [&](int upto) {
        qint64 len = 0;
        bool wide = false;
        for (int i = 0; i < upto; ++i) {
            const quint8 b = quint8(p[i]);
            if ((b & 0xC0) == 0x80) continue;
            wide = wide || b >= 0x80;
            len += national || b < 0x80 ? 1 : 2;
        }
        if (national || !wide || (len <= n && !(mode & TsqlContract::kFitPad))) return len;
        return qint64(GbkText::byteLength(QString::fromUtf8(p, upto)));
    };
    qint64 len = length(bytes);
    if (mode & TsqlContract::kFitPad) {
        // char(n) and nchar(n) values are n long: blanks make up the rest.
        if (len >= n) return sqlite3_result_value(ctx, v);
        QByteArray out(p, bytes);
        out.append(QByteArray(int(n - len), ' '));
        return sqlite3_result_text(ctx, out.constData(), out.size(), SQLITE_TRANSIENT);
    }
    if (len <= n) return sqlite3_result_value(ctx, v);
    // A blank is one character and one byte: dropping it shortens the text by exactly one.
    while (bytes > 0 && p[bytes - 1] == ' ' && len > n) {
        --bytes;
        --len;
    }
    if (len > n) return fail(ctx, QStringLiteral("将截断字符串或二进制数据。"));
    sqlite3_result_text(ctx, p, bytes, SQLITE_TRANSIENT);
}

// ---- arithmetic

const char* operatorName(ArithOp op) {
    static const char* const names[] = {"add", "subtract", "multiply", "divide", "modulo"};
    return names[qBound(0, int(op), 4)];
}

// tsql_arith(op, a, b): an operation whose operand types only the values tell.
void fnArith(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto op = ArithOp(sqlite3_value_int(argv[0]));
    sqlite3_value* a = argv[1];
    sqlite3_value* b = argv[2];
    if (isNull(a) || isNull(b)) return sqlite3_result_null(ctx);
    int ta = sqlite3_value_type(a), tb = sqlite3_value_type(b);
    // A number carried as its digits takes part as the number it is.
    if (ta == SQLITE_BLOB && TsqlRuntime::isDigits(a)) ta = SQLITE_FLOAT;
    if (tb == SQLITE_BLOB && TsqlRuntime::isDigits(b)) tb = SQLITE_FLOAT;
    if (ta == SQLITE_BLOB || tb == SQLITE_BLOB)
        return fail(ctx, QStringLiteral("操作数数据类型 varbinary 对于 %1 运算符无效。").arg(QLatin1String(operatorName(op))));
    if (ta == SQLITE_TEXT && tb == SQLITE_TEXT) {
        if (op != ArithOp::Add)
            return fail(ctx, QStringLiteral("操作数数据类型 varchar 对于 %1 运算符无效。").arg(QLatin1String(operatorName(op))));
        QByteArray joined(reinterpret_cast<const char*>(sqlite3_value_text(a)), sqlite3_value_bytes(a));
        joined.append(reinterpret_cast<const char*>(sqlite3_value_text(b)), sqlite3_value_bytes(b));
        return sqlite3_result_text(ctx, joined.constData(), joined.size(), SQLITE_TRANSIENT);
    }
    // Text meeting a number becomes that kind of number, or fails.
    qint64 ia = 0, ib = 0;
    double da = 0, db = 0;
    const auto readText = [&](sqlite3_value* t, int otherType, qint64* i, double* d, int* type) {
        if (otherType == SQLITE_INTEGER) {
            const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(t));
            if (readInteger(p, sqlite3_value_bytes(t), i) != FixedPoint::Parse::Ok) {
                conversionFailed(ctx, t, "int");
                return false;
            }
            *type = SQLITE_INTEGER;
            return true;
        }
        if (!textToDouble(t, d)) {
            conversionFailed(ctx, t, "float");
            return false;
        }
        *type = SQLITE_FLOAT;
        return true;
    };
    if (ta == SQLITE_TEXT && !readText(a, tb, &ia, &da, &ta)) return;
    if (tb == SQLITE_TEXT && !readText(b, ta, &ib, &db, &tb)) return;
    if (sqlite3_value_type(a) != SQLITE_TEXT) {
        ia = sqlite3_value_int64(a);
        da = sqlite3_value_double(a);
    } else if (ta == SQLITE_INTEGER) {
        da = double(ia);
    }
    if (sqlite3_value_type(b) != SQLITE_TEXT) {
        ib = sqlite3_value_int64(b);
        db = sqlite3_value_double(b);
    } else if (tb == SQLITE_INTEGER) {
        db = double(ib);
    }

    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
        qint64 r = 0;
        bool over = false;
        switch (op) {
            case ArithOp::Add: over = qAddOverflow(ia, ib, &r); break;
            case ArithOp::Subtract: over = qSubOverflow(ia, ib, &r); break;
            case ArithOp::Multiply: over = qMulOverflow(ia, ib, &r); break;
            default:
                if (ib == 0) return divideByZero(ctx);
                if (ia == std::numeric_limits<qint64>::min() && ib == -1) over = true;
                else r = op == ArithOp::Divide ? ia / ib : ia % ib;
        }
        if (over) return overflow(ctx, "bigint");
        return sqlite3_result_int64(ctx, r);
    }
    if ((op == ArithOp::Divide || op == ArithOp::Modulo) && db == 0) return divideByZero(ctx);
    const double r = op == ArithOp::Add        ? da + db
                     : op == ArithOp::Subtract ? da - db
                     : op == ArithOp::Multiply ? da * db
                     : op == ArithOp::Divide   ? da / db
                                               : std::fmod(da, db);
    sqlite3_result_double(ctx, r);
}

// tsql_madd/msub/mmul/mdiv(a, b): money arithmetic on exact ten-thousandths.
template <ArithOp Op>
void fnMoneyOp(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    qint64 a, b, r;
    if (!moneyUnits(ctx, argv[0], &a) || !moneyUnits(ctx, argv[1], &b)) return;
    if (TsqlRuntime::moneyArith(ctx, Op, a, b, &r)) TsqlRuntime::resultMoney(ctx, r);
}

// tsql_mcalc(program, x1, x2, ...): a tree of money operations in one call, the same as
// the nested tsql_money and tsql_madd/msub/mmul/mdiv calls it stands for, evaluated in the
// same order, but with the values kept as ten-thousandths between the steps. The program
// is postfix over the arguments, in order:
//   c        the next argument cast to money now, as tsql_money(x) (NULL stays NULL)
//   v        the next argument as it is; the operation that takes it converts it, as
//            tsql_madd(x, y) does with its own arguments
//   + - * /  the two values on top: NULL when either is NULL, else both converted (first
//            one first) and combined as tsql_madd/msub/mmul/mdiv combine them
struct MoneySlot {
    qint64 units;
    sqlite3_value* raw;  // not yet converted ('v'), or nullptr
    bool null;
};

void fnMoneyCalc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    constexpr int kDepth = 64;
    MoneySlot stack[kDepth];
    int top = 0;
    int next = 1;
    const auto* program = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int length = sqlite3_value_bytes(argv[0]);
    const auto broken = [&] { fail(ctx, QStringLiteral("tsql_mcalc: 程序与参数不符。")); };
    const auto settle = [&](MoneySlot& s) {
        if (!s.raw) return true;
        const bool ok = moneyUnits(ctx, s.raw, &s.units);
        s.raw = nullptr;
        return ok;
    };
    for (int i = 0; i < length; ++i) {
        const char op = program[i];
        if (op == TsqlContract::kMoneyCast || op == TsqlContract::kMoneyValue) {
            if (next >= argc || top >= kDepth) return broken();
            sqlite3_value* x = argv[next++];
            MoneySlot& s = stack[top++];
            s.units = 0;
            s.null = isNull(x);
            s.raw = s.null ? nullptr : x;
            if (op == TsqlContract::kMoneyCast && !settle(s)) return;
            continue;
        }
        ArithOp code;
        if (!TsqlContract::fromSymbol(op, &code) || top < 2) return broken();
        MoneySlot& a = stack[top - 2];
        MoneySlot& b = stack[top - 1];
        --top;
        if (a.null || b.null) {
            a.null = true;
            a.raw = nullptr;
            continue;
        }
        if (!settle(a) || !settle(b) || !TsqlRuntime::moneyArith(ctx, code, a.units, b.units, &a.units)) return;
    }
    if (top != 1 || next != argc) return broken();
    MoneySlot& result = stack[0];
    if (result.null) return sqlite3_result_null(ctx);
    if (settle(result)) TsqlRuntime::resultMoney(ctx, result.units);
}

// tsql_dcalc(code, a, b): a op b exact in the decimal type the translator gave it. code
// packs (TsqlContract::packDecimal) the operation, a's scale, b's scale, the result's
// precision and scale. Operands are read at their own scale, so a
// money value is read as decimal(19,4) and an int as decimal(10,0), as the server converts them.
//
// tsql_dcalc(code1, a, b1, code2, b2, ...): a formula's chain of such operations, left to
// right, each taking the result so far as its a: one flat call instead of a nest of them.
// The code's operation is handed to FixedPoint as it is.
static_assert(int(FixedPoint::Op::Add) == int(ArithOp::Add) && int(FixedPoint::Op::Subtract) == int(ArithOp::Subtract) &&
              int(FixedPoint::Op::Multiply) == int(ArithOp::Multiply) &&
              int(FixedPoint::Op::Divide) == int(ArithOp::Divide) && int(FixedPoint::Op::Modulo) == int(ArithOp::Modulo));

void fnDecimalCalc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc < 3 || argc % 2 == 0) return fail(ctx, QStringLiteral("tsql_dcalc: 参数个数不符。"));
    const int ops = (argc - 1) / 2;
    bool null = isNull(argv[1]);
    FixedPoint::Units x = 0;
    int scale = 0;
    for (int i = 0; i < ops; ++i) {
        const qint64 code = sqlite3_value_int64(argv[i == 0 ? 0 : 2 * i + 1]);
        sqlite3_value* b = argv[2 * i + 2];
        const TsqlContract::DecimalStep step = TsqlContract::unpackDecimal(code);
        const auto op = FixedPoint::Op(step.op);
        const int sa = step.scaleA, sb = step.scaleB, p = step.precision, s = step.scale;
        if (null || isNull(b)) {
            null = true;
            continue;
        }
        if (i == 0 && !TsqlRuntime::decimalUnits(ctx, argv[1], sa, &x)) return;
        FixedPoint::Units y, r;
        if (!TsqlRuntime::decimalUnits(ctx, b, sb, &y)) return;
        switch (FixedPoint::apply(op, x, sa, y, sb, p, s, &r)) {
            case FixedPoint::Status::Ok: break;
            case FixedPoint::Status::Overflow: return overflow(ctx, "numeric");
            case FixedPoint::Status::DivideByZero: return divideByZero(ctx);
        }
        x = r;
        scale = s;
    }
    if (null) return sqlite3_result_null(ctx);
    TsqlRuntime::resultDecimal(ctx, x, scale);
}

bool isZero(sqlite3_value* v) {
    return sqlite3_value_numeric_type(v) == SQLITE_INTEGER ? sqlite3_value_int64(v) == 0 : sqlite3_value_double(v) == 0.0;
}

// tsql_div(a, b, mode): whole numbers divide to a whole number unless mode is kRealDivision (the
// quotient range-checked for kWholeDivisionInt and kWholeDivisionSmallint); zero fails.
void fnDiv(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* a = argv[0];
    sqlite3_value* b = argv[1];
    if (isNull(a) || isNull(b)) return sqlite3_result_null(ctx);
    if (isZero(b)) return divideByZero(ctx);
    const int mode = sqlite3_value_int(argv[2]);
    const bool real = mode == TsqlContract::kRealDivision;
    if (!real && sqlite3_value_numeric_type(a) == SQLITE_INTEGER && sqlite3_value_numeric_type(b) == SQLITE_INTEGER) {
        const qint64 x = sqlite3_value_int64(a), y = sqlite3_value_int64(b);
        if (x == std::numeric_limits<qint64>::min() && y == -1) return overflow(ctx, "bigint");
        const qint64 q = x / y;
        if (mode == TsqlContract::kWholeDivisionInt && q > std::numeric_limits<qint32>::max()) return overflow(ctx, "int");
        if (mode == TsqlContract::kWholeDivisionSmallint && q > 32767) return overflow(ctx, "smallint");
        return sqlite3_result_int64(ctx, q);
    }
    sqlite3_result_double(ctx, sqlite3_value_double(a) / sqlite3_value_double(b));
}

void fnMod(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* a = argv[0];
    sqlite3_value* b = argv[1];
    if (isNull(a) || isNull(b)) return sqlite3_result_null(ctx);
    if (isZero(b)) return divideByZero(ctx);
    if (sqlite3_value_numeric_type(a) == SQLITE_INTEGER && sqlite3_value_numeric_type(b) == SQLITE_INTEGER) {
        const qint64 x = sqlite3_value_int64(a), y = sqlite3_value_int64(b);
        return sqlite3_result_int64(ctx, y == -1 ? 0 : x % y);
    }
    sqlite3_result_double(ctx, std::fmod(sqlite3_value_double(a), sqlite3_value_double(b)));
}

// ---- LIKE

struct CompiledLike {
    TsqlLikePattern pattern;
    int escape;
};

// The server ignores trailing blanks of the value matched: 'abc ' LIKE 'abc' holds, while a
// blank the pattern asks for must be there. On Unicode texts (Unicode true) every blank counts.
template <bool Unicode>
bool likeMatches(const TsqlLikePattern& pattern, const char* text, int length) {
    if (pattern.matches(text, length)) return true;
    if (Unicode) return false;
    int trimmed = length;
    while (trimmed > 0 && text[trimmed - 1] == ' ') --trimmed;
    return trimmed < length && pattern.matches(text, trimmed);
}

// tsql_like(pattern, value [, escape]) and tsql_nlike (Unicode); the compiled pattern is kept
// while the pattern is a constant.
template <bool Unicode>
void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]) || (argc > 2 && isNull(argv[2]))) return sqlite3_result_null(ctx);
    int escape = -1;
    if (argc > 2) {
        const QString e = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[2])),
                                            sqlite3_value_bytes(argv[2]));
        const QList<uint> cps = e.toUcs4();
        if (cps.size() != 1) return fail(ctx, QStringLiteral("转义字符 '%1' 无效：转义字符必须只有一个字符。").arg(e));
        escape = int(cps[0]);
    }
    auto* compiled = static_cast<CompiledLike*>(sqlite3_get_auxdata(ctx, 0));
    if (!compiled || compiled->escape != escape) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        compiled = new CompiledLike{TsqlLikePattern(p, sqlite3_value_bytes(argv[0]), escape), escape};
        sqlite3_set_auxdata(ctx, 0, compiled, [](void* d) { delete static_cast<CompiledLike*>(d); });
        compiled = static_cast<CompiledLike*>(sqlite3_get_auxdata(ctx, 0));
        if (!compiled) {
            // SQLite keeps auxiliary data only for constant arguments; match once without it.
            const auto* pp = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
            const TsqlLikePattern once(pp, sqlite3_value_bytes(argv[0]), escape);
            const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
            return sqlite3_result_int(ctx, likeMatches<Unicode>(once, t, sqlite3_value_bytes(argv[1])) ? 1 : 0);
        }
    }
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    sqlite3_result_int(ctx, likeMatches<Unicode>(compiled->pattern, t, sqlite3_value_bytes(argv[1])) ? 1 : 0);
}

// ---- strings

void lengthParameter(sqlite3_context* ctx, const char* function) {
    fail(ctx, QStringLiteral("传递给 %1 函数的长度参数无效。").arg(QLatin1String(function)));
}

void fnLeft(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    const qint64 n = sqlite3_value_int64(argv[1]);
    if (n < 0) return lengthParameter(ctx, "left");
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    sqlite3_result_text(ctx, p, prefixBytes(p, bytes, n), SQLITE_TRANSIENT);
}

void fnRight(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    const qint64 n = sqlite3_value_int64(argv[1]);
    if (n < 0) return lengthParameter(ctx, "right");
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    const qint64 total = characterCount(p, bytes);
    const int skip = n >= total ? 0 : prefixBytes(p, bytes, total - n);
    sqlite3_result_text(ctx, p + skip, bytes - skip, SQLITE_TRANSIENT);
}

// SUBSTRING(s, start, length): positions before 1 count but hold nothing, as on the server.
void fnSubstring(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    const qint64 start = sqlite3_value_int64(argv[1]);
    const qint64 length = sqlite3_value_int64(argv[2]);
    if (length < 0) return lengthParameter(ctx, "substring");
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    const qint64 first = qMax<qint64>(start, 1);
    const qint64 end = start > std::numeric_limits<qint64>::max() - length ? std::numeric_limits<qint64>::max()
                                                                           : start + length;
    if (end <= first) return sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
    const int from = prefixBytes(p, bytes, first - 1);
    const int to = from + prefixBytes(p + from, bytes - from, end - first);
    sqlite3_result_text(ctx, p + from, to - from, SQLITE_TRANSIENT);
}

template <bool Upper>
void fnCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const QString s =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]));
    const QByteArray out = (Upper ? s.toUpper() : s.toLower()).toUtf8();
    sqlite3_result_text(ctx, out.constData(), out.size(), SQLITE_TRANSIENT);
}

}  // namespace

int TsqlFunctions::registerAll(sqlite3* db) {
    return TsqlRuntime::registerScalars(db, {
        {Fn::Int, fnInt},
        {Fn::Money, fnMoney},
        {Fn::Decimal, fnDecimal},
        {Fn::Float, fnFloat},
        {Fn::Varchar, fnVarchar},
        {Fn::Fit, fnFit},
        {Fn::Arith, fnArith},
        {Fn::MoneyAdd, fnMoneyOp<ArithOp::Add>},
        {Fn::MoneySubtract, fnMoneyOp<ArithOp::Subtract>},
        {Fn::MoneyMultiply, fnMoneyOp<ArithOp::Multiply>},
        {Fn::MoneyDivide, fnMoneyOp<ArithOp::Divide>},
        {Fn::MoneyCalc, fnMoneyCalc},
        {Fn::DecimalCalc, fnDecimalCalc},
        {Fn::Div, fnDiv},
        {Fn::Mod, fnMod},
        {Fn::Like, fnLike<false>},
        {Fn::LikeEscape, fnLike<false>},
        {Fn::NLike, fnLike<true>},
        {Fn::NLikeEscape, fnLike<true>},
        {Fn::Left, fnLeft},
        {Fn::Right, fnRight},
        {Fn::Substring, fnSubstring},
        {Fn::Upper, fnCase<true>},
        {Fn::Lower, fnCase<false>},
                                            });
}
