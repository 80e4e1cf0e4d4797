#include "tsql/emit/TsqlExprEmitter.h"

#include "tsql/emit/TsqlCallArgs.h"
#include "tsql/emit/TsqlConversion.h"
#include "tsql/runtime/TsqlContract.h"

// The date and time functions (none yet).

namespace {

using K = TsqlType::Kind;
using Purpose = TsqlConversion::Purpose;
using TsqlCallArgs::asText;
using TsqlCallArgs::need;
using TsqlCallArgs::textLength;
using TsqlContract::Fn;
using TsqlContract::call;

}  // namespace

bool TsqlExprEmitter::dateCall(const TsqlExpr&, const Context&, TsqlEmitted*) { return false; }
