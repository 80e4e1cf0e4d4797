#pragma once

#include "tsql/parse/TsqlType.h"

#include <QString>
#include <memory>
#include <vector>

struct TsqlSelect;

// One node of a parsed expression or search condition, exactly as written: names are not
// yet bound to tables and nothing is typed. The emitters give it its meaning.
struct TsqlExpr {
    enum class Kind {
        Column,    // qualifier (may be empty) and text: the name
        String,    // text: the value; national for N'...'
        Integer,   // text: the literal as written
        Decimal,   // text: the literal as written
        Float,     // text: the literal as written
        Money,     // text: the literal without its "$"
        Null,
        Star,      // the * of COUNT(*)
        Negate,    // op "-" or "+"; args[0]
        Arith,     // op + - * / %; args[0], args[1]
        Compare,   // op = <> < > <= >= (!= is read as <>, !< as >=, !> as <=); args[0], args[1]
        And,       // args[0], args[1]
        Or,        // args[0], args[1]
        Not,       // args[0]
        IsNull,    // args[0]; negated for IS NOT NULL
        Like,      // args[0] value, args[1] pattern, args[2] escape when present; negated
        InList,    // args[0] value, args[1..] the list; negated
        InQuery,   // args[0] value; query; negated
        Between,   // args[0] value, args[1] low, args[2] high; negated
        Exists,    // query
        Scalar,    // (query) used as a value
        Case,      // hasOperand: args[0]; then WHEN/THEN pairs; hasElse: the last arg
        Cast,      // args[0]; castType (CAST and CONVERT)
        Function,  // text: the name in upper case; args; distinct
    };

    Kind kind = Kind::Null;
    QString text;
    QString qualifier;
    QString op;
    bool negated = false;
    bool distinct = false;
    bool national = false;
    bool hasOperand = false;
    bool hasElse = false;
    TsqlType castType;
    std::vector<TsqlExpr> args;
    std::shared_ptr<TsqlSelect> query;
    int pos = 0;  // where the node starts in the statement text
};
