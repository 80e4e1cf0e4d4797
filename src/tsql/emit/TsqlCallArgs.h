#pragma once

#include "tsql/emit/TsqlEmitted.h"
#include "tsql/parse/TsqlError.h"
#include "tsql/parse/TsqlExpr.h"

#include <QString>

// What every family of scalar functions checks and reads of its arguments the same way:
// the count the server demands (with its message), and the length and type of a text.
namespace TsqlCallArgs {

// Refuses a call with another number of arguments, and DISTINCT, which only aggregates take.
inline void need(const TsqlExpr& e, size_t count) {
    if (e.args.size() != count)
        throw TsqlError(QStringLiteral("%1 函数需要 %2 个参数。").arg(e.text).arg(count));
    if (e.distinct) throw TsqlError(QStringLiteral("关键字 'DISTINCT' 附近有语法错误。"));
}

// The same for a function that takes from `least` to `most` arguments.
inline void needBetween(const TsqlExpr& e, size_t least, size_t most) {
    if (e.args.size() < least || e.args.size() > most)
        throw TsqlError(QStringLiteral("%1 函数需要 %2 到 %3 个参数。").arg(e.text).arg(least).arg(most));
    if (e.distinct) throw TsqlError(QStringLiteral("关键字 'DISTINCT' 附近有语法错误。"));
}

// A text's declared length in characters, or -1 when it is not known (or not a text).
inline int textLength(const TsqlEmitted& e) { return e.type.is(TsqlType::Kind::Text) ? e.type.length() : -1; }

// The text type a value has when a string function takes it: its own, or varchar of unknown length.
inline TsqlType asText(const TsqlEmitted& v) {
    return v.type.is(TsqlType::Kind::Text) ? v.type : TsqlType::text(-1, false);
}

}  // namespace TsqlCallArgs
