#pragma once

#include "tsql/parse/TsqlType.h"

#include <QHash>
#include <QString>
#include <QVector>

struct sqlite3;
struct sqlite3_stmt;

// What the database says about its tables: column names and declared types, read with
// PRAGMA table_info (and which columns an index holds) from the main schema or, for "#" tables, from the connection's temp
// schema. Kept until the schema version changes. Knows nothing about statements.
class TsqlCatalog {
public:
    struct Column {
        QString name;
        QString declared;  // as the table's creator wrote it
        TsqlType type;
        bool notNull = false;
        // A key column of an index of the file (binary order): a comparison for equality
        // on it stays binary so that the index can serve it.
        bool indexed = false;
        // IDENTITY(seed, increment), as the stand-in declares it in the column's type.
        bool identity = false;
        qint64 seed = 1;
        qint64 increment = 1;
    };
    // A column type with its IDENTITY(seed, increment), the way the file declares it.
    static QString identityType(const QString& type, qint64 seed, qint64 increment);
    struct Version {
        qint64 main = -1;
        qint64 temp = -1;
        bool operator==(const Version& o) const { return main == o.main && temp == o.temp; }
    };

    explicit TsqlCatalog(sqlite3* db);
    ~TsqlCatalog();
    TsqlCatalog(const TsqlCatalog&) = delete;
    TsqlCatalog& operator=(const TsqlCatalog&) = delete;

    // The schema versions now; forgets every table it knew when they moved.
    Version refresh();
    // Columns in table order; throws TsqlError (invalid object name) when there is none. Both
    // throw TsqlError with the reason when the schema cannot be read at all.
    const QVector<Column>& columns(const QString& table, bool temp);
    bool exists(const QString& table, bool temp);

private:
    qint64 readVersion(sqlite3_stmt* stmt);
    // The table's columns, nullptr when there is no such table.
    const QVector<Column>* find(const QString& table, bool temp);
    // The server's words for a read of the schema that ended with rc; "" when it ended well.
    QString failed(int rc) const;

    sqlite3* db_;
    sqlite3_stmt* mainVersion_ = nullptr;
    sqlite3_stmt* tempVersion_ = nullptr;
    sqlite3_stmt* tableInfo_ = nullptr;
    sqlite3_stmt* indexInfo_ = nullptr;
    Version version_;
    QHash<QString, QVector<Column>> tables_;  // key: schema + "." + lower-case name
};
