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

// A built program run to its end: exit code and what it printed (UTF-8).
struct ProgramRun {
    int code = -1;
    QString out;
    QString err;
};
ProgramRun runProgram(const QString& name, const QStringList& args, int timeoutMs = 120000);

}  // namespace TestPaths
