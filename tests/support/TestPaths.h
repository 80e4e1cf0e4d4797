#pragma once

#include <QString>
#include <QStringList>

// Small helpers shared by the tests: where fixtures and built programs are, and making
// a database file from a SQL script.
namespace TestPaths {

QString fixture(const QString& name);
QString program(const QString& name);  // a program of build/bin, with the platform's suffix
// Runs the script with SQLite into a new file at path; returns an error text or "".
QString makeDatabase(const QString& path, const QString& sqlScript);

// What a built program printed, as text: the programs write in the system's 8-bit encoding
// (UTF-8 here, the ANSI code page on Windows), and on Windows the C runtime ends lines with
// "\r\n", made "\n" here so that one expectation serves both.
QString programText(const QByteArray& printed);

// A built program run to its end: exit code and what it printed (programText).
struct ProgramRun {
    int code = -1;
    QString out;
    QString err;
};
ProgramRun runProgram(const QString& name, const QStringList& args, int timeoutMs = 120000);

}  // namespace TestPaths
