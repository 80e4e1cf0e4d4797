#include "tsql/emit/TsqlExprEmitter.h"

#include "tsql/emit/TsqlCallArgs.h"
#include "tsql/emit/TsqlConversion.h"
#include "tsql/runtime/TsqlContract.h"
#include "tsql/runtime/TsqlMessages.h"

// The string functions: LEFT, RIGHT, LTRIM, RTRIM, LEN, SUBSTRING, UPPER, LOWER, CHARINDEX,
// PATINDEX, REPLACE, REPLICATE, SPACE, STUFF, DATALENGTH. Their result types are listed
// beside the runtime's (TsqlStringFunctions.cpp).

namespace {

using K = TsqlType::Kind;
using Purpose = TsqlConversion::Purpose;
using TsqlCallArgs::asText;
using TsqlCallArgs::need;
using TsqlCallArgs::needBetween;
using TsqlCallArgs::textLength;
using TsqlContract::Fn;
using TsqlContract::call;

QString number(qint64 n) { return QString::number(n); }

// A count or a position as the runtime takes it: a whole number.
QString whole(const TsqlEmitted& v) { return TsqlConversion::convert(v, TsqlType::integer(true), Purpose::Implicit); }

QString nationalCode(bool national) { return number(national ? TsqlContract::kNvarchar : TsqlContract::kVarchar); }

// What DATALENGTH gives for a value of this type: its storage size in bytes ("Data types"
// pages: int 4, bigint 8, smallint 2, tinyint and bit 1, money 8, smallmoney 4, float 8,
// decimal 5/9/13/17 by precision, datetime 8, smalldatetime 4, date 3), a text's code, or
// kLengthByValue when only the value can tell; false for a type it does not know.
bool dataLengthCode(const TsqlType& t, int* code) {
    switch (t.kind()) {
        case K::Text: *code = t.national() ? TsqlContract::kLengthNvarchar : TsqlContract::kLengthVarchar; return true;
        case K::Int:
            *code = t.big() ? 8 : t.precision() >= 10 ? 4 : t.precision() >= 5 ? 2 : 1;
            return true;
        case K::Money: *code = t.precision() == 10 ? 4 : 8; return true;
        case K::Decimal:
            *code = t.precision() <= 9 ? 5 : t.precision() <= 19 ? 9 : t.precision() <= 28 ? 13 : 17;
            return true;
        case K::Float: *code = 8; return true;
        case K::Unknown: *code = TsqlContract::kLengthByValue; return true;
        case K::Other: {
            const QString name = t.name();
            if (name == QLatin1String("datetime") || name == QLatin1String("datetime2")) *code = 8;
            else if (name == QLatin1String("smalldatetime")) *code = 4;
            else if (name == QLatin1String("date")) *code = 3;
            else return false;
            return true;
        }
        default: return false;
    }
}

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
        // Unlike LEFT, SUBSTRING takes no number for its text.
        if (s.type.isNumeric())
            throw TsqlError(TsqlMessages::invalidArgumentType(s.type.name(), 1, QStringLiteral("substring")));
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
    if (n == QLatin1String("CHARINDEX")) {
        needBetween(e, 2, 3);
        const TsqlEmitted find = value(e.args[0], c);
        const TsqlEmitted in = value(e.args[1], c);
        const QString start = e.args.size() > 2 ? whole(value(e.args[2], c)) : QStringLiteral("0");
        r.sql = call(Fn::CharIndex, {TsqlConversion::toText(find), TsqlConversion::toText(in), start});
        r.type = TsqlType::integer();
        return true;
    }
    if (n == QLatin1String("PATINDEX")) {
        need(e, 2);
        const TsqlEmitted pattern = value(e.args[0], c);
        const TsqlEmitted in = value(e.args[1], c);
        r.sql = call(Fn::PatIndex, {TsqlConversion::toText(pattern), TsqlConversion::toText(in)});
        r.type = TsqlType::integer();
        return true;
    }
    if (n == QLatin1String("REPLACE")) {
        need(e, 3);
        const TsqlEmitted s = value(e.args[0], c);
        const TsqlEmitted pattern = value(e.args[1], c);
        const TsqlEmitted with = value(e.args[2], c);
        const bool national = asText(s).national() || asText(pattern).national() || asText(with).national();
        r.sql = call(Fn::Replace, {TsqlConversion::toText(s), TsqlConversion::toText(pattern),
                                   TsqlConversion::toText(with), nationalCode(national)});
        r.type = TsqlType::text(-1, national);
        return true;
    }
    if (n == QLatin1String("REPLICATE")) {
        need(e, 2);
        const TsqlEmitted s = value(e.args[0], c);
        const bool national = asText(s).national();
        r.sql = call(Fn::Replicate, {TsqlConversion::toText(s), whole(value(e.args[1], c)), nationalCode(national)});
        r.type = TsqlType::text(-1, national);
        return true;
    }
    if (n == QLatin1String("SPACE")) {
        need(e, 1);
        r.sql = call(Fn::Replicate, {QStringLiteral("' '"), whole(value(e.args[0], c)), nationalCode(false)});
        r.type = TsqlType::text(-1, false);
        return true;
    }
    if (n == QLatin1String("STUFF")) {
        need(e, 4);
        const TsqlEmitted s = value(e.args[0], c);
        const TsqlEmitted start = value(e.args[1], c);
        const TsqlEmitted count = value(e.args[2], c);
        const TsqlEmitted with = value(e.args[3], c);
        r.sql = call(Fn::Stuff, {TsqlConversion::toText(s), whole(start), whole(count), TsqlConversion::toText(with)});
        r.type = TsqlType::text(-1, asText(s).national() || asText(with).national());
        return true;
    }
    if (n == QLatin1String("DATALENGTH")) {
        need(e, 1);
        const TsqlEmitted v = value(e.args[0], c);
        r.type = TsqlType::integer();
        if (v.type.is(K::Null)) {
            r.sql = QStringLiteral("NULL");
            return true;
        }
        int code = 0;
        if (!dataLengthCode(v.type, &code))
            throw TsqlError(QStringLiteral("不支持的函数：DATALENGTH（%1）").arg(v.type.name()));
        r.sql = call(Fn::DataLength, {v.sql, number(code)});
        return true;
    }
    return false;
}
