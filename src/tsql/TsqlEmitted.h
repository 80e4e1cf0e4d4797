#pragma once

#include "TsqlType.h"

#include <QString>

// An expression as SQLite text, with the SQL Server type it has and what the emitters
// need to know about its shape (a plain column keeps an index usable, a literal can be
// judged before anything runs).
struct TsqlEmitted {
    QString sql;
    TsqlType type;
    QString name;      // the column name a select item of this expression carries
    QString declared;  // a plain column's declared type
    bool column = false;         // a plain column of a table in FROM
    bool stringLiteral = false;  // literal holds the value
    bool numberLiteral = false;  // literal holds the digits
    QString literal;
};
