#pragma once

#include <QStringList>
#include <QTextStream>

class RecordSet;

// "sql --db CONN [--file F | STATEMENT]": runs statements on one connection and prints
// their rows, TAB-separated with a header line, NULL as "NULL".
int runSqlCommand(const QStringList& args, QTextStream& out, QTextStream& err);
// The command's synopsis and what it does (the one text of its usage).
QString sqlUsage();

// The console form of a query result; a column without a name is headed "(无列名)".
void printRecordSet(const RecordSet& rows, QTextStream& out);
