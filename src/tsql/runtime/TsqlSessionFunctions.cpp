#include "tsql/runtime/TsqlSessionFunctions.h"

#include "tsql/runtime/TsqlContract.h"

#include <sqlite3.h>

namespace {

using State = TsqlSessionFunctions::State;

State* stateOf(sqlite3_context* ctx) { return static_cast<State*>(sqlite3_user_data(ctx)); }

void fnRowCount(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int64(ctx, stateOf(ctx)->rowCount); }

void fnIdentity(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const State* s = stateOf(ctx);
    const std::optional<qint64>& v =
        sqlite3_value_int(argv[0]) == TsqlContract::kScopeIdentity ? s->scopeIdentity : s->identity;
    if (v) return sqlite3_result_int64(ctx, *v);
    sqlite3_result_null(ctx);
}

}  // namespace

int TsqlSessionFunctions::registerAll(sqlite3* db, State* state) {
    using TsqlContract::Fn;
    // Not deterministic: the values change between statements.
    for (const auto& [fn, impl] : {std::pair{Fn::RowCount, fnRowCount}, std::pair{Fn::Identity, fnIdentity}}) {
        const int rc = sqlite3_create_function_v2(db, TsqlContract::name(fn), TsqlContract::arity(fn), SQLITE_UTF8,
                                                  state, impl, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}
