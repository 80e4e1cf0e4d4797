#pragma once

#include "tsql/emit/TsqlEmitted.h"
#include "tsql/parse/TsqlExpr.h"

#include <vector>

class TsqlQueryEmitter;
class TsqlScope;

// Binds one expression's names to the tables in scope, types it as SQL Server does and
// writes it for SQLite: "+" joins two texts and adds numbers, text meeting a number is
// converted (failing when it is none), money goes through the exact runtime functions.
// Subqueries are the query emitter's work.
class TsqlExprEmitter {
public:
    struct Context {
        const TsqlScope* scope = nullptr;
        bool aggregates = false;   // aggregate functions may appear here
        bool inAggregate = false;  // inside an aggregate's argument
        QString clause;            // where the expression stands, for messages
    };

    explicit TsqlExprEmitter(TsqlQueryEmitter& queries) : queries_(queries) {}

    // A value; a search condition here is an error.
    TsqlEmitted value(const TsqlExpr& e, const Context& c);
    // A search condition; a plain value here is an error.
    TsqlEmitted condition(const TsqlExpr& e, const Context& c);
    // Either of the two, as the expression is.
    TsqlEmitted any(const TsqlExpr& e, const Context& c);

    // The expression as SQLite should compare and order it.
    static QString comparable(const TsqlEmitted& e);

    static bool isAggregate(const TsqlExpr& e);
    // Whether values of this type are compared, ordered and grouped under the server's
    // collation (text, or a value whose type only the run time knows).
    static bool collates(const TsqlType& t);
    // e's text with the server's collation attached when its type collates.
    static QString collated(const TsqlEmitted& e);
    // A key to group or order a value of type t (written as sql) by, as the server does: a
    // text by its sort key under the collation (one key a row; SQLite then sorts bytes), a
    // value whose type only the run time knows under the collation, anything else as it is.
    static QString orderKey(const QString& sql, const TsqlType& t);
    // orderKey of a value of type t is its sort key (tsql_sortkey).
    static bool sortsByKey(const TsqlType& t);
    static bool containsAggregate(const TsqlExpr& e);

private:
    TsqlEmitted column(const TsqlExpr& e, const Context& c);
    TsqlEmitted literal(const TsqlExpr& e);
    TsqlEmitted negate(const TsqlExpr& e, const Context& c);
    TsqlEmitted arith(const TsqlExpr& e, const Context& c);
    // One operator of a chain: a (the chain so far) op b. *open is the precedence of a's
    // unbracketed top operator (0: a stands bracketed); the plain number operators leave
    // their result open, so that a long chain is one flat SQLite expression.
    TsqlEmitted arithStep(TsqlEmitted a, TsqlEmitted b, const QString& op, int* open);
    TsqlEmitted logicChain(const TsqlExpr& e, const Context& c);
    TsqlEmitted compare(const TsqlExpr& e, const Context& c);
    TsqlEmitted like(const TsqlExpr& e, const Context& c);
    TsqlEmitted inList(const TsqlExpr& e, const Context& c);
    TsqlEmitted inQuery(const TsqlExpr& e, const Context& c);
    TsqlEmitted between(const TsqlExpr& e, const Context& c);
    TsqlEmitted subquery(const TsqlExpr& e, const Context& c);
    TsqlEmitted caseExpr(const TsqlExpr& e, const Context& c);
    // The type values that meet as one result take (CASE's branches, COALESCE's arguments):
    // the highest by data type precedence, texts meeting a number converted to it in place.
    static TsqlType commonType(std::vector<TsqlEmitted>& results);
    TsqlEmitted function(const TsqlExpr& e, const Context& c);
    // The scalar functions by family, one file each (TsqlStringCalls.cpp, TsqlNumberCalls.cpp,
    // TsqlDateCalls.cpp, TsqlNullCalls.cpp, TsqlConvertCalls.cpp): true when the family knows the name, with the
    // call written into *r; false leaves the name to the next family.
    bool stringCall(const TsqlExpr& e, const Context& c, TsqlEmitted* r);
    bool numberCall(const TsqlExpr& e, const Context& c, TsqlEmitted* r);
    bool dateCall(const TsqlExpr& e, const Context& c, TsqlEmitted* r);
    bool nullCall(const TsqlExpr& e, const Context& c, TsqlEmitted* r);
    // @@ROWCOUNT, @@IDENTITY, SCOPE_IDENTITY() (TsqlSessionCalls.cpp).
    bool sessionCall(const TsqlExpr& e, const Context& c, TsqlEmitted* r);
    // CONVERT(type, value [, style]) (TsqlConvertCalls.cpp): CAST without a style.
    bool convertCall(const TsqlExpr& e, const Context& c, TsqlEmitted* r);
    TsqlEmitted aggregate(const TsqlExpr& e, const Context& c);

    TsqlQueryEmitter& queries_;
};
