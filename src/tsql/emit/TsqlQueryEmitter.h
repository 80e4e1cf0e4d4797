#pragma once

#include "tsql/emit/TsqlCatalog.h"
#include "tsql/emit/TsqlConversion.h"
#include "tsql/emit/TsqlExprEmitter.h"

#include <QSet>
#include <QString>
#include <QVector>

struct TsqlSelect;
class TsqlScope;

// Writes one SELECT (a statement or a subquery) as SQLite text: binds its tables, expands
// *, gives every item the name the server gives it, turns TOP into LIMIT, and refuses what
// the server refuses (an item neither grouped nor aggregated, ORDER BY outside a DISTINCT
// list). What becomes of the rows (INTO, INSERT) is the statement emitter's business.
class TsqlQueryEmitter {
public:
    struct Column {
        QString name;
        TsqlType type;
        QString declared;  // the source column's declared type, for a plain column
        bool notNull = false;  // the server would make its column NOT NULL (SELECT ... INTO)
    };
    struct Query {
        QString sql;
        QVector<Column> columns;
    };

    explicit TsqlQueryEmitter(TsqlCatalog& catalog) : catalog_(catalog), exprs_(*this) {}

    // targets: convert the items to these types (the columns an INSERT fills), for that purpose.
    Query select(const TsqlSelect& s, const TsqlScope* outer, bool subquery,
                 const QVector<TsqlType>* targets = nullptr,
                 TsqlConversion::Purpose purpose = TsqlConversion::Purpose::Assign);

    // The name that stands for a table in the emitted text: its own, unless the statement
    // already used it for another table.
    QString alias(const QString& exposed);
    // A new statement: every alias is free again.
    void reset() { aliases_.clear(); }

    TsqlCatalog& catalog() { return catalog_; }
    TsqlExprEmitter& expressions() { return exprs_; }

private:
    // UNION, UNION ALL, EXCEPT, INTERSECT: both queries' columns converted to the types the
    // server gives the result, texts compared under the collation, ORDER BY of the whole.
    Query setQuery(const TsqlSelect& s, const TsqlScope* outer, bool subquery, const QVector<TsqlType>* targets,
                   TsqlConversion::Purpose purpose);
    struct SelectState;
    // The steps of select(), in order.
    void bindFrom(const TsqlSelect& s, SelectState& st);
    void bindWhere(const TsqlSelect& s, SelectState& st);
    void groupBy(const TsqlSelect& s, SelectState& st);
    void selectItems(const TsqlSelect& s, SelectState& st, const QVector<TsqlType>* targets,
                     TsqlConversion::Purpose purpose);
    void bindHaving(const TsqlSelect& s, SelectState& st);
    void orderBy(const TsqlSelect& s, SelectState& st, bool subquery);
    static void distinct(const TsqlSelect& s, SelectState& st);
    static void orderGroupsOnce(const TsqlSelect& s, SelectState& st);
    static void joinTextKeys(SelectState& st);
    static QString assemble(const TsqlSelect& s, const SelectState& st);

    void checkGrouped(const TsqlExpr& e, const TsqlExprEmitter::Context& c, const QSet<QString>& keys,
                      const QString& clause);

    TsqlCatalog& catalog_;
    TsqlExprEmitter exprs_;
    QSet<QString> aliases_;  // lower case
    // The next query emitted is the first of a set operation: its text items carry the
    // collation, which SQLite then uses to compare the operation's rows.
    bool collateNextItems_ = false;
};
