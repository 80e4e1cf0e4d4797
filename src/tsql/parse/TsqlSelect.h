#pragma once

#include "tsql/parse/TsqlExpr.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// A parsed SELECT as written: items, the optional INTO target, the FROM list flattened into
// a chain of joins, and the clauses after it. Binding and checking are the emitters' work.
struct TsqlSelect {
    struct Item {
        TsqlExpr expr;
        QString alias;
        bool hasAlias = false;
        bool star = false;      // * or q.*
        QString starQualifier;  // q of q.*
        int pos = 0;
    };
    enum class Join { None, Inner, Left, Cross };
    // UNION, UNION ALL, EXCEPT, INTERSECT of two queries.
    enum class SetOp { None, Union, UnionAll, Except, Intersect };
    struct Source {
        QString table;  // without "dbo."; a "#" name is a connection's private table
        bool temp = false;
        QString alias;
        Join join = Join::None;  // how it joins the sources before it (None for the first)
        std::optional<TsqlExpr> on;
        int pos = 0;
    };
    struct Order {
        TsqlExpr expr;
        bool descending = false;
    };

    bool distinct = false;
    qint64 top = -1;  // -1: no TOP
    std::vector<Item> items;
    QString into;
    bool intoTemp = false;
    int intoPos = 0;
    std::vector<Source> from;
    std::optional<TsqlExpr> where;
    std::vector<TsqlExpr> groupBy;
    std::optional<TsqlExpr> having;
    std::vector<Order> orderBy;
    int pos = 0;

    // A set operation: left op right. Such a node has only these, the ORDER BY of the whole,
    // and the INTO its first query named; every other field stays empty.
    SetOp setOp = SetOp::None;
    std::shared_ptr<TsqlSelect> left;
    std::shared_ptr<TsqlSelect> right;
};
