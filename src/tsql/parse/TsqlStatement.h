#pragma once

#include "tsql/parse/TsqlSelect.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// One parsed statement of a batch, with its own text. Only the fields of its kind are
// set; binding names to tables is left to the statement emitter.
struct TsqlStatement {
    enum class Kind { Select, Insert, Update, Delete, DropTable, CreateTable, CreateIndex };
    struct Table {
        QString name;
        bool temp = false;
        int pos = 0;
    };
    struct Assignment {
        QString qualifier;
        QString column;
        TsqlExpr value;
        int pos = 0;
    };
    struct ColumnDef {
        QString name;
        QString typeText;  // SQL Server spelling, as the new table will declare it
        TsqlType type;
        bool notNull = false;
        bool primaryKey = false;
        std::optional<TsqlExpr> defaultValue;
        bool identity = false;  // IDENTITY(seed, increment): the server numbers the rows
        qint64 seed = 1;
        qint64 increment = 1;
        int pos = 0;
    };
    struct Key {  // a table's PRIMARY KEY or UNIQUE constraint, or an index's columns
        QString name;  // may be empty
        bool primary = false;
        QStringList columns;
        std::vector<bool> descending;
    };

    Kind kind = Kind::Select;
    QString text;
    std::shared_ptr<TsqlSelect> select;  // Select, and the source of INSERT ... SELECT
    Table table;                         // Insert, Update, Delete, CreateTable, CreateIndex
    std::vector<Table> tables;           // DropTable
    bool ifExists = false;
    QStringList columns;  // Insert: the column list as written (empty: every column)
    std::vector<int> columnPos;
    std::vector<std::vector<TsqlExpr>> rows;  // Insert ... VALUES
    std::vector<Assignment> assignments;      // Update
    std::optional<TsqlExpr> where;            // Update, Delete
    std::vector<ColumnDef> columnDefs;        // CreateTable
    std::vector<Key> keys;                    // CreateTable: table constraints; CreateIndex: the index
    bool unique = false;                      // CreateIndex
};
