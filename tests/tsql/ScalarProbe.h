#pragma once

#include "data/Connection.h"

#include <QString>

// Runs one scalar expression on an open connection the way the family tests of the
// stand-in's functions need it: its value as text (NULL, or the failure's message), and the
// column type SELECT ... INTO gives it, which is the result type the server documents.
class ScalarProbe {
public:
    ScalarProbe(Connection& cn, const QString& databasePath) : cn_(cn), path_(databasePath) {}

    // "select <expr> as x [from <from>]": "NULL", "ERROR: <message>", or the value; a decimal
    // or money value at its column's scale, so the scale of the type shows too.
    QString value(const QString& expr, const QString& from = QString());
    // The declared type of column x of a table made by "select <expr> as x into ...": "int",
    // "decimal(5,2)", "varchar(8000)" (in lower case), or "ERROR: <message>".
    QString type(const QString& expr, const QString& from = QString());

    // The columns of a family test's table of expressions: expr; value ("NULL", "ERROR:
    // <message>" or the value); type (what SELECT ... INTO declares, "" when not checked).
    static void addColumns();
    // Checks the current row of such a table against the one-row table `from` of the
    // database at `databasePath`.
    static void checkRow(const QString& databasePath, const QString& from);

private:
    Connection& cn_;
    QString path_;
};
