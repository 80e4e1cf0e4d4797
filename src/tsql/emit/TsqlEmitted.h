#pragma once

#include "tsql/parse/TsqlType.h"

#include <QString>
#include <QStringList>

// An expression as SQLite text, with the SQL Server type it has and what the emitters
// need to know about its shape (a plain column keeps an index usable, a literal can be
// judged before anything runs).
struct TsqlEmitted {
    QString sql;
    TsqlType type;
    QString name;      // the column name a select item of this expression carries
    QString declared;  // a plain column's declared type
    bool column = false;         // a plain column of a table in FROM
    bool outerColumn = false;    // a column of an enclosing query (a constant here)
    bool indexed = false;        // column: an index of the file holds it
    bool notNull = false;        // never NULL, as the server types it (a column's NOT NULL, a literal)
    bool stringLiteral = false;  // literal holds the value
    bool numberLiteral = false;  // literal holds the digits
    QString literal;

    // Set when sql is tsql_money(moneyCastOf): a value cast to money, which an aggregate
    // or a money operation may read itself instead (the fused forms). moneyCastOfPlain:
    // that value is a column or a literal, so reading it cannot fail by itself.
    QString moneyCastOf;
    bool moneyCastOfPlain = false;
    // Set when sql is CASE x WHEN '' THEN '0' ELSE x END over a text column x compared under
    // the collation: x, and that CASE's sql (blankZeroCase) to tell it is still written so. A
    // money cast of it carries x on as moneyCastOfBlankZero, which the money sums read in one
    // step (TsqlContract::Aggregate::MoneyCastBlankZero).
    QString blankZeroOf;
    QString blankZeroCase;
    QString moneyCastOfBlankZero;
    // Set when sql is tsql_mcalc(...): its program and arguments, which an enclosing money
    // operation takes over into one call. moneyFirstArgCanFail: the first argument is more
    // than a column or a literal, so the program must stay first in any program it joins.
    QString moneyProgram;
    QStringList moneyArgs;
    bool moneyFirstArgCanFail = false;
    // sql is one flat tsql_dcalc chain of this many operations (see TsqlFunctions); a
    // following decimal operation joins it instead of nesting another call.
    int decimalChainOps = 0;
    // A whole number's largest possible magnitude when it is known to be below its type's
    // (a literal, a sum of small ones); -1: the type's whole range. Arithmetic that cannot
    // leave its type is written without a range check.
    qint64 intBound = -1;

    // A column or a literal: evaluating it cannot fail and does no work worth ordering.
    bool plain() const { return column || stringLiteral || numberLiteral; }
};
