#pragma once

#include "tsql/parse/TsqlType.h"
#include "tsql/runtime/TsqlSessionFunctions.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

struct sqlite3;
class TsqlCatalog;

// The SQL Server stand-in on one SQLite connection: registers the runtime functions, splits
// a batch into statements and translates each, bound to the tables as they are at that
// moment (kept per text until the schema changes). Running them is the caller's business;
// a translation of several SQLite statements must run as one unit.
class TsqlSession {
public:
    struct Split {
        QStringList statements;
        QString error;  // empty when the batch is sound
    };
    struct Translation {
        QStringList statements;
        QString error;  // empty when the statement can run
        int errorNumber = 0;  // the server's number of the error (TsqlMessages::Number), 0 for none
        QVector<TsqlType> resultTypes;  // the server's types of the rows it returns, if any
        bool inserts = false;           // an INSERT: it sets @@IDENTITY
        QString identityQuery;          // an INSERT into a table with an identity column: its last value
    };

    explicit TsqlSession(sqlite3* db);
    ~TsqlSession();
    TsqlSession(const TsqlSession&) = delete;
    TsqlSession& operator=(const TsqlSession&) = delete;

    // Empty unless registering the functions failed.
    const QString& setupError() const { return setupError_; }

    // The statements of a batch, in order (syntax only; an empty batch is an error).
    Split split(const QString& batch);
    // One statement of a batch.
    Translation translate(const QString& statement);

    // What the session remembers between statements, as the server's does: a batch begins
    // (SCOPE_IDENTITY() is NULL again); a translated statement ran and gave (a SELECT) or
    // changed (INSERT, UPDATE, DELETE) `rows` rows, which @@ROWCOUNT then tells.
    void beginBatch();
    void finished(const Translation& t, qint64 rows);

private:
    struct Cached {
        QStringList statements;
        QVector<TsqlType> resultTypes;
        bool inserts;
        QString identityQuery;
        qint64 mainVersion;
        qint64 tempVersion;
    };

    sqlite3* db_;
    std::unique_ptr<TsqlSessionFunctions::State> state_;
    std::unique_ptr<TsqlCatalog> catalog_;
    QString setupError_;
    QHash<QString, QStringList> splits_;
    QHash<QString, Cached> translations_;
};
