#include "tsql/emit/TsqlExprEmitter.h"

#include "tsql/emit/TsqlCallArgs.h"
#include "tsql/emit/TsqlConversion.h"
#include "tsql/runtime/TsqlContract.h"

// The string functions: LEFT, RIGHT, LTRIM, RTRIM, LEN, SUBSTRING, UPPER, LOWER.

namespace {

using K = TsqlType::Kind;
using Purpose = TsqlConversion::Purpose;
using TsqlCallArgs::asText;
using TsqlCallArgs::need;
using TsqlCallArgs::textLength;
using TsqlContract::Fn;
using TsqlContract::call;

}  // namespace

bool TsqlExprEmitter::stringCall(const TsqlExpr& e, const Context& c, TsqlEmitted* out) {
    const QString& n = e.text;
    TsqlEmitted& r = *out;
    if (n == QLatin1String("LEFT") || n == QLatin1String("RIGHT")) {
        need(e, 2);
        const TsqlEmitted s = value(e.args[0], c);
        const TsqlEmitted k = value(e.args[1], c);
        r.sql = call(n == QLatin1String("LEFT") ? Fn::Left : Fn::Right,
                     {TsqlConversion::toText(s), TsqlConversion::convert(k, TsqlType::integer(), Purpose::Implicit)});
        int len = textLength(s);
        if (k.numberLiteral) len = len < 0 ? int(k.literal.toInt()) : qMin(len, int(k.literal.toInt()));
        r.type = TsqlType::text(len < 0 ? -1 : qMax(1, len), asText(s).national());
        return true;
    }
    if (n == QLatin1String("LTRIM") || n == QLatin1String("RTRIM")) {
        need(e, 1);
        const TsqlEmitted s = value(e.args[0], c);
        r.sql = n.toLower() + QLatin1Char('(') + TsqlConversion::toText(s) + QLatin1Char(')');
        r.type = asText(s);
        return true;
    }
    if (n == QLatin1String("LEN")) {
        need(e, 1);
        const TsqlEmitted s = value(e.args[0], c);
        r.sql = QStringLiteral("length(rtrim(%1))").arg(TsqlConversion::toText(s));
        r.type = TsqlType::integer();
        return true;
    }
    if (n == QLatin1String("SUBSTRING")) {
        need(e, 3);
        const TsqlEmitted s = value(e.args[0], c);
        const TsqlEmitted from = value(e.args[1], c);
        const TsqlEmitted count = value(e.args[2], c);
        r.sql = call(Fn::Substring, {TsqlConversion::toText(s),
                                     TsqlConversion::convert(from, TsqlType::integer(), Purpose::Implicit),
                                     TsqlConversion::convert(count, TsqlType::integer(), Purpose::Implicit)});
        r.type = TsqlType::text(count.numberLiteral ? qMax(1, count.literal.toInt()) : textLength(s),
                                asText(s).national());
        return true;
    }
    if (n == QLatin1String("UPPER") || n == QLatin1String("LOWER")) {
        need(e, 1);
        const TsqlEmitted s = value(e.args[0], c);
        r.sql = call(n == QLatin1String("UPPER") ? Fn::Upper : Fn::Lower, {TsqlConversion::toText(s)});
        r.type = asText(s);
        return true;
    }
    return false;
}
