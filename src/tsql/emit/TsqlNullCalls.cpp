#include "tsql/emit/TsqlExprEmitter.h"

#include "tsql/emit/TsqlCallArgs.h"
#include "tsql/emit/TsqlConversion.h"
#include "tsql/runtime/TsqlContract.h"
#include "tsql/runtime/TsqlMessages.h"

// The functions of NULL: ISNULL, COALESCE, NULLIF.

namespace {

using K = TsqlType::Kind;
using Purpose = TsqlConversion::Purpose;
using TsqlCallArgs::asText;
using TsqlCallArgs::need;
using TsqlCallArgs::textLength;
using TsqlContract::Fn;
using TsqlContract::call;

}  // namespace

bool TsqlExprEmitter::nullCall(const TsqlExpr& e, const Context& c, TsqlEmitted* out) {
    const QString& n = e.text;
    TsqlEmitted& r = *out;
    if (n == QLatin1String("ISNULL")) {
        need(e, 2);
        const TsqlEmitted a = value(e.args[0], c);
        const TsqlEmitted b = value(e.args[1], c);
        r.type = a.type.is(K::Null) ? b.type : a.type;
        // The server counts ISNULL(x, y) as never NULL when y never is.
        r.notNull = a.notNull || b.notNull;
        r.sql = QStringLiteral("ifnull(%1, %2)").arg(a.sql, TsqlConversion::convert(b, r.type, Purpose::Cast));
        return true;
    }
    if (n == QLatin1String("COALESCE")) {
        // The server rewrites it as CASE WHEN a IS NOT NULL THEN a ... ELSE last END: the
        // type is CASE's (the highest by data type precedence). SQLite's coalesce stops at
        // the first value that is not NULL, as that CASE does.
        if (e.args.size() < 2) throw TsqlError(QStringLiteral("COALESCE 函数至少需要 2 个参数。"));
        if (e.distinct) throw TsqlError(QStringLiteral("关键字 'DISTINCT' 附近有语法错误。"));
        std::vector<TsqlEmitted> values;
        bool typed = false, allNotNull = true;
        for (const TsqlExpr& a : e.args) {
            values.push_back(value(a, c));
            typed = typed || !values.back().type.is(K::Null);
            allNotNull = allNotNull && values.back().notNull;
        }
        if (!typed) throw TsqlError(TsqlMessages::coalesceAllNull());
        r.type = commonType(values);
        r.notNull = allNotNull;
        QStringList items;
        for (const TsqlEmitted& v : values) items << v.sql;
        r.sql = QStringLiteral("coalesce(") + items.join(QStringLiteral(", ")) + QLatin1Char(')');
        return true;
    }
    if (n == QLatin1String("NULLIF")) {
        // CASE WHEN a = b THEN NULL ELSE a END, typed as a: the two compare as "=" compares
        // them (the higher type, texts under the collation).
        need(e, 2);
        const TsqlEmitted a = value(e.args[0], c);
        if (a.type.is(K::Null)) throw TsqlError(TsqlMessages::nullifFirstNull());
        TsqlExpr equal;
        equal.kind = TsqlExpr::Kind::Compare;
        equal.op = QStringLiteral("=");
        equal.pos = e.pos;
        equal.args = {e.args[0], e.args[1]};
        r.type = a.type;
        r.sql = QStringLiteral("(CASE WHEN %1 THEN NULL ELSE %2 END)").arg(compare(equal, c).sql, a.sql);
        return true;
    }
    return false;
}
