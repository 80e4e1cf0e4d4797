#include "tsql/emit/TsqlExprEmitter.h"

#include "tsql/emit/TsqlConversion.h"
#include "tsql/parse/TsqlError.h"
#include "tsql/runtime/TsqlContract.h"
#include "tsql/runtime/TsqlDateTime.h"
#include "tsql/runtime/TsqlMessages.h"

// CONVERT(type, value [, style]) as "CAST and CONVERT" describes it
// (learn.microsoft.com/sql/t-sql/functions/cast-and-convert-transact-sql): without a style
// exactly CAST; the date styles both ways (to text in the style's layout, from text in its
// order of day, month and year); money to text in styles 0, 1, 2 and 126; a style the
// server does not know for the conversion is its error 281. Where a style means nothing
// (numbers to numbers, texts to texts) the server ignores it, and so does this.

namespace {

using K = TsqlType::Kind;
using Purpose = TsqlConversion::Purpose;
using TsqlContract::Fn;

// A date style the server knows (else 281) that is also written here (else refused by name).
void checkDateStyle(int style, const TsqlType& dateType, bool toText) {
    if (!TsqlDateTime::knownStyle(style)) throw TsqlError(TsqlMessages::invalidStyle(style, dateType.name(), toText));
    if (!TsqlDateTime::writtenStyle(style)) throw TsqlError(QStringLiteral("不支持的语法：CONVERT 的样式 %1").arg(style));
}

}  // namespace

bool TsqlExprEmitter::convertCall(const TsqlExpr& e, const Context& c, TsqlEmitted* out) {
    if (e.text != QLatin1String("CONVERT")) return false;
    TsqlExpr cast = e;
    cast.kind = TsqlExpr::Kind::Cast;
    cast.args.resize(1);
    if (e.args.size() == 1) {
        *out = any(cast, c);
        return true;
    }
    const TsqlExpr& styleArg = e.args[1];
    if (styleArg.kind != TsqlExpr::Kind::Integer)
        throw TsqlError(QStringLiteral("不支持的语法：CONVERT 的样式参数只能是整数常量"));
    bool ok = false;
    const int style = styleArg.text.toInt(&ok);
    if (!ok) throw TsqlError(TsqlMessages::invalidStyle(style, e.castType.name(), true));

    const TsqlEmitted v = value(e.args[0], c);
    const TsqlType& to = e.castType;
    const TsqlType& from = v.type;
    TsqlEmitted& r = *out;
    r.type = to;
    if (from.is(K::Date) && to.is(K::Text)) {
        checkDateStyle(style, from, true);
        r.sql = TsqlConversion::convertDate(v, to, Purpose::Cast, style);
        return true;
    }
    if (to.is(K::Date) && (from.is(K::Text) || from.is(K::Unknown))) {
        checkDateStyle(style, to, false);
        r.sql = TsqlConversion::convertDate(v, to, Purpose::Cast, style);
        return true;
    }
    if (from.is(K::Money) && to.is(K::Text)) {
        // 126 writes money as style 2 does, into char and varchar.
        if (style != 0 && style != 1 && style != 2 && style != 126)
            throw TsqlError(TsqlMessages::invalidStyle(style, from.name(), true));
        r.sql = TsqlContract::call(Fn::MoneyStyle, {v.sql, QString::number(style == 126 ? 2 : style),
                                                    QString::number(to.length())});
        return true;
    }
    if (from.is(K::Float) && to.is(K::Text) && style != 0)
        throw TsqlError(QStringLiteral("不支持的语法：CONVERT 的样式 %1").arg(style));
    *out = any(cast, c);
    return true;
}
