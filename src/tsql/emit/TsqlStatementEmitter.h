#pragma once

#include "tsql/emit/TsqlQueryEmitter.h"
#include "tsql/emit/TsqlScope.h"

#include <QStringList>

struct TsqlStatement;

// Turns one parsed statement into the SQLite statements that do what it does on the
// server: SELECT ... INTO becomes CREATE TABLE with SQL Server column types taken from the
// source columns plus INSERT ... SELECT; values written into columns are converted to the
// columns' types. Running them (and running several as one unit) is the caller's business.
class TsqlStatementEmitter {
public:
    explicit TsqlStatementEmitter(TsqlCatalog& catalog) : catalog_(catalog), queries_(catalog) {}

    // Throws TsqlError.
    QStringList translate(const TsqlStatement& st);
    // The server's types of the rows the last translated statement returns (empty when it
    // returns none), so that a reader can take decimals at their own scale.
    const QVector<TsqlType>& resultTypes() const { return resultTypes_; }
    // Whether the last translated statement is an INSERT (it sets @@IDENTITY), and for an
    // INSERT into a table with an identity column, the SQLite query that reads the identity
    // value of the row inserted last.
    bool inserts() const { return inserts_; }
    const QString& identityQuery() const { return identityQuery_; }

private:
    QStringList select(const TsqlStatement& st);
    QStringList insert(const TsqlStatement& st);
    const TsqlScope::Source& bindTarget(const TsqlStatement& st, TsqlScope& scope);
    QString whereClause(const TsqlStatement& st, TsqlScope& scope);
    QStringList update(const TsqlStatement& st);
    QStringList remove(const TsqlStatement& st);
    QStringList drop(const TsqlStatement& st);
    QStringList create(const TsqlStatement& st);
    QStringList createIndex(const TsqlStatement& st);

    TsqlCatalog& catalog_;
    TsqlQueryEmitter queries_;
    QVector<TsqlType> resultTypes_;
    bool inserts_ = false;
    QString identityQuery_;
};
