#include "tsql/runtime/TsqlContract.h"

namespace TsqlContract {

namespace {

struct Entry {
    const char* name;
    int arity;
};

Entry entry(Fn fn) {
    switch (fn) {
        case Fn::Int: return {"tsql_int", 2};
        case Fn::Money: return {"tsql_money", 1};
        case Fn::Decimal: return {"tsql_decimal", 3};
        case Fn::Float: return {"tsql_float", 1};
        case Fn::Varchar: return {"tsql_varchar", 4};
        case Fn::Fit: return {"tsql_fit", 3};
        case Fn::Arith: return {"tsql_arith", 3};
        case Fn::MoneyAdd: return {"tsql_madd", 2};
        case Fn::MoneySubtract: return {"tsql_msub", 2};
        case Fn::MoneyMultiply: return {"tsql_mmul", 2};
        case Fn::MoneyDivide: return {"tsql_mdiv", 2};
        case Fn::MoneyCalc: return {"tsql_mcalc", -1};
        case Fn::DecimalCalc: return {"tsql_dcalc", -1};
        case Fn::Div: return {"tsql_div", 3};
        case Fn::Mod: return {"tsql_mod", 2};
        case Fn::Like: return {"tsql_like", 2};
        case Fn::LikeEscape: return {"tsql_like", 3};
        case Fn::Left: return {"left", 2};
        case Fn::Right: return {"right", 2};
        case Fn::Substring: return {"tsql_substring", 3};
        case Fn::Upper: return {"tsql_upper", 1};
        case Fn::Lower: return {"tsql_lower", 1};
        case Fn::SortKey: return {"tsql_sortkey", 1};
        case Fn::CharIndex: return {"tsql_charindex", 3};
        case Fn::PatIndex: return {"tsql_patindex", 2};
        case Fn::Replace: return {"tsql_replace", 4};
        case Fn::Replicate: return {"tsql_replicate", 3};
        case Fn::Stuff: return {"tsql_stuff", 4};
        case Fn::DataLength: return {"tsql_datalength", 2};
        case Fn::Round: return {"tsql_round", 4};
        case Fn::Str: return {"tsql_str", 3};
        // Core semantics (types, LIKE, batches):
        case Fn::NLike: return {"tsql_nlike", 2};
        case Fn::NLikeEscape: return {"tsql_nlike", 3};
        case Fn::RowCount: return {"tsql_rowcount", 0};
        case Fn::Identity: return {"tsql_identity", 1};
        case Fn::DateConvert: return {"tsql_dtconv", 4};
        case Fn::DateText: return {"tsql_dttext", 3};
        case Fn::DateNow: return {"tsql_now", 2};
        case Fn::DateAdd: return {"tsql_dateadd", 4};
        case Fn::DateDiff: return {"tsql_datediff", 3};
        case Fn::DatePartOf: return {"tsql_datepart", 2};
        case Fn::DateName: return {"tsql_datename", 2};
        case Fn::MoneyStyle: return {"tsql_mstyle", 3};
        case Fn::SortKeys: return {"tsql_sortkeys", -1};
    }
    Q_UNREACHABLE();
}

}  // namespace

const char* name(Fn fn) { return entry(fn).name; }

int arity(Fn fn) { return entry(fn).arity; }

QString callee(Fn fn) {
    const bool keyword = fn == Fn::Left || fn == Fn::Right;
    return keyword ? QLatin1Char('"') + QLatin1String(name(fn)) + QLatin1Char('"') : QString(QLatin1String(name(fn)));
}

QString call(Fn fn, const QStringList& args) {
    Q_ASSERT(arity(fn) < 0 || arity(fn) == args.size());
    QString sql = callee(fn);
    sql += QLatin1Char('(');
    sql += args.join(QStringLiteral(", "));
    sql += QLatin1Char(')');
    return sql;
}

QByteArray aggregateName(Aggregate kind, bool average, int scale) {
    switch (kind) {
        case Aggregate::Values: return average ? "tsql_avg" : "tsql_sum";
        case Aggregate::Fixed: return (average ? "tsql_avg_" : "tsql_sum_") + QByteArray::number(scale);
        case Aggregate::MoneyCast: return average ? "tsql_avg_money" : "tsql_sum_money";
        case Aggregate::MoneyCastBlankZero: return average ? "tsql_avg_money0" : "tsql_sum_money0";
        case Aggregate::Decimal: return (average ? "tsql_davg_" : "tsql_dsum_") + QByteArray::number(scale);
    }
    Q_UNREACHABLE();
}

QByteArray extremeName(bool greatest) { return greatest ? "tsql_nmax" : "tsql_nmin"; }

ArithOp arithOp(const QString& symbol) {
    if (symbol == QLatin1String("+")) return ArithOp::Add;
    if (symbol == QLatin1String("-")) return ArithOp::Subtract;
    if (symbol == QLatin1String("*")) return ArithOp::Multiply;
    if (symbol == QLatin1String("/")) return ArithOp::Divide;
    return ArithOp::Modulo;
}

char symbol(ArithOp op) {
    static const char symbols[] = "+-*/%";
    return symbols[int(op)];
}

bool fromSymbol(char c, ArithOp* op) {
    switch (c) {
        case '+': *op = ArithOp::Add; return true;
        case '-': *op = ArithOp::Subtract; return true;
        case '*': *op = ArithOp::Multiply; return true;
        case '/': *op = ArithOp::Divide; return true;
        default: return false;
    }
}

}  // namespace TsqlContract
