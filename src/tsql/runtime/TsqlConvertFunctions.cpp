#include "tsql/runtime/TsqlConvertFunctions.h"

#include "numeric/FixedPoint.h"
#include "tsql/runtime/TsqlContract.h"
#include "tsql/runtime/TsqlRuntime.h"

#include <sqlite3.h>

// Result types ("CAST and CONVERT", learn.microsoft.com/sql/t-sql/functions/cast-and-convert-transact-sql):
//   CONVERT(varchar(n) | nvarchar(n), money, 0 | 1 | 2)   the text type named, the length it gives
// A text longer than n is the server's arithmetic overflow, as for CAST.

namespace {

// tsql_mstyle(x, style, n): money as text: 0 "4235.99", 1 "4,235.99", 2 "4235.9877".
void fnMoneyStyle(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (TsqlRuntime::isNull(argv[0])) return sqlite3_result_null(ctx);
    const int style = sqlite3_value_int(argv[1]);
    const int n = sqlite3_value_int(argv[2]);
    qint64 units;
    if (!TsqlRuntime::moneyUnits(ctx, argv[0], &units)) return;
    QByteArray out = FixedPoint::format(units, TsqlRuntime::kMoneyScale, style == 2 ? 4 : 2);
    if (style == 1) {
        // Commas between every three digits of the whole part.
        const int sign = out.startsWith('-') ? 1 : 0;
        int point = int(out.indexOf('.'));
        if (point < 0) point = int(out.size());
        for (int at = point - 3; at > sign; at -= 3) out.insert(at, ',');
    }
    if (n >= 0 && out.size() > n)
        return TsqlRuntime::fail(ctx, QStringLiteral("将数值转换为数据类型 varchar 时出现算术溢出错误。"));
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

}  // namespace

int TsqlConvertFunctions::registerAll(sqlite3* db) {
    using TsqlContract::Fn;
    return sqlite3_create_function_v2(db, TsqlContract::name(Fn::MoneyStyle), TsqlContract::arity(Fn::MoneyStyle),
                                      SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnMoneyStyle, nullptr, nullptr,
                                      nullptr);
}
