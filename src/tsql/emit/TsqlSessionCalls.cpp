#include "tsql/emit/TsqlExprEmitter.h"

#include "tsql/emit/TsqlCallArgs.h"
#include "tsql/runtime/TsqlContract.h"

// What the connection remembers: @@ROWCOUNT (int), @@IDENTITY and SCOPE_IDENTITY()
// (numeric(38,0), as the server types them), read when the statement runs.

bool TsqlExprEmitter::sessionCall(const TsqlExpr& e, const Context&, TsqlEmitted* out) {
    using TsqlContract::Fn;
    const QString& n = e.text;
    TsqlEmitted& r = *out;
    if (n == QLatin1String("@@ROWCOUNT")) {
        r.type = TsqlType::integer(false);
        r.sql = TsqlContract::call(Fn::RowCount, {});
        r.notNull = true;
        return true;
    }
    if (n == QLatin1String("@@IDENTITY") || n == QLatin1String("SCOPE_IDENTITY")) {
        if (n.startsWith(QLatin1Char('S'))) TsqlCallArgs::need(e, 0);
        r.type = TsqlType::decimal(38, 0);
        r.sql = TsqlContract::call(Fn::Identity, {QString::number(n.startsWith(QLatin1Char('S'))
                                                                      ? TsqlContract::kScopeIdentity
                                                                      : TsqlContract::kSessionIdentity)});
        return true;
    }
    return false;
}
