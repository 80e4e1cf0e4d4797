#include "tsql/emit/TsqlExprEmitter.h"

#include "tsql/emit/TsqlCallArgs.h"
#include "tsql/emit/TsqlConversion.h"
#include "tsql/runtime/TsqlContract.h"
#include "tsql/runtime/TsqlMessages.h"

// The numeric functions: ROUND and STR. Their result types are listed beside the runtime's
// (TsqlNumberFunctions.cpp).

namespace {

using K = TsqlType::Kind;
using Purpose = TsqlConversion::Purpose;
using TsqlCallArgs::asText;
using TsqlCallArgs::need;
using TsqlCallArgs::needBetween;
using TsqlCallArgs::textLength;
using TsqlContract::Fn;
using TsqlContract::call;
using TsqlContract::RoundKind;

QString number(qint64 n) { return QString::number(n); }

QString whole(const TsqlEmitted& v) { return TsqlConversion::convert(v, TsqlType::integer(false), Purpose::Implicit); }

// The value a function of numbers takes: a number as it is, a text read as a float (as the
// server converts varchar meeting a float), anything else refused as the server refuses it.
TsqlEmitted numberArgument(const TsqlEmitted& v, int argument, const QString& function) {
    if (v.type.is(K::Other) || v.type.is(K::Bool) || (v.type.is(K::Int) && v.type.precision() == 1))
        throw TsqlError(TsqlMessages::invalidArgumentType(
            v.type.is(K::Int) ? QStringLiteral("bit") : v.type.name(), argument, function));
    if (!v.type.is(K::Text)) return v;
    TsqlEmitted f = v;
    f.sql = TsqlConversion::convert(v, TsqlType::floating(), Purpose::Implicit);
    f.type = TsqlType::floating();
    return f;
}

}  // namespace

bool TsqlExprEmitter::numberCall(const TsqlExpr& e, const Context& c, TsqlEmitted* out) {
    const QString& n = e.text;
    TsqlEmitted& r = *out;
    if (n == QLatin1String("ROUND")) {
        needBetween(e, 2, 3);
        const TsqlEmitted x = numberArgument(value(e.args[0], c), 1, QStringLiteral("round"));
        const QString length = whole(value(e.args[1], c));
        const QString cut = e.args.size() > 2 ? whole(value(e.args[2], c)) : QStringLiteral("0");
        RoundKind kind = RoundKind::ByValue;
        switch (x.type.kind()) {
            case K::Null:
                // The NULL constant is an int to the server.
                r.type = TsqlType::integer();
                r.sql = QStringLiteral("NULL");
                return true;
            case K::Int:
                kind = x.type.big() ? RoundKind::BigInt : RoundKind::Int;
                r.type = TsqlType::integer(x.type.big());  // tinyint and smallint give int
                break;
            case K::Money:
                kind = RoundKind::Money;
                r.type = TsqlType::money();  // smallmoney gives money
                break;
            case K::Decimal:
                kind = RoundKind::Decimal;
                r.type = x.type;
                break;
            case K::Float:
                kind = RoundKind::Float;
                r.type = x.type;
                break;
            default: r.type = TsqlType::unknown(); break;
        }
        const qint64 code = TsqlContract::packRound(kind, x.type.precision(), x.type.scale());
        r.sql = call(Fn::Round, {x.sql, length, cut, number(code)});
        return true;
    }
    if (n == QLatin1String("STR")) {
        needBetween(e, 1, 3);
        const TsqlEmitted x = numberArgument(value(e.args[0], c), 1, QStringLiteral("str"));
        TsqlEmitted length, decimals;
        length.sql = QStringLiteral("10");
        length.type = TsqlType::integer();
        length.numberLiteral = true;
        length.literal = length.sql;
        decimals.sql = QStringLiteral("0");
        decimals.type = TsqlType::integer();
        if (e.args.size() > 1) length = value(e.args[1], c);
        if (e.args.size() > 2) decimals = value(e.args[2], c);
        r.sql = call(Fn::Str, {TsqlConversion::convert(x, TsqlType::floating(), Purpose::Cast), whole(length),
                               whole(decimals)});
        // varchar of the length asked for, when it is written as a number.
        const int len = length.numberLiteral && length.type.is(K::Int) ? length.literal.toInt() : -1;
        r.type = TsqlType::text(len >= 1 && len <= 8000 ? len : -1, false);
        return true;
    }
    return false;
}
