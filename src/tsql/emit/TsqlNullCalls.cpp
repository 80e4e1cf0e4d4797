#include "tsql/emit/TsqlExprEmitter.h"

#include "tsql/emit/TsqlCallArgs.h"
#include "tsql/emit/TsqlConversion.h"
#include "tsql/runtime/TsqlContract.h"

// The functions of NULL: ISNULL.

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
    return false;
}
