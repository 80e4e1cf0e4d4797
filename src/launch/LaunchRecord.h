#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The launch record that the suite's menu passes: twelve comma-ended fields, kept
// exactly as they stand (no trimming), and a remainder that nothing reads.
struct LaunchRecord {
    QString operName;       // field 2
    QString deptRightCol;   // field 5
    QString unitName;       // field 6
    QString runName;        // field 8
    QString suiteTitle;     // field 9
    QString startTime;      // field 10
    QString menuHwnd;       // field 11
    QString connectString;  // field 12

    // nullopt for an empty record and for one with fewer than twelve commas: both mean
    // the program was not started by the menu.
    static std::optional<LaunchRecord> parse(const QString& text);
};

namespace Launch {

// The record as the system hands it over, untouched. The raw command line (Windows):
// the text after the program's name, which ends at the closing quote when it starts with
// one and at the first blank or tab otherwise; the blanks before the record are dropped,
// every other character stays. Split arguments (Linux): the menu passes the record as one
// argument, taken whole; several are joined with one blank as a fallback.
QString textAfterProgramName(const QString& rawCommandLine);
QString textOfArguments(const QStringList& argumentsAfterProgram);
// This process's record as the system handed it over: the raw command line on Windows (split
// arguments would lose runs of blanks), the arguments elsewhere. Needs the application object.
QString textOfThisProcess();

// True when the executable's name before its first "." differs from its name without
// the final extension: the program then runs under a development host. On Linux, where
// programs have no extension, only ".exe" counts as one ("pay.sum" is a development host).
bool isDevHost(const QString& executablePath);

// The record text of this run: the command line, replaced by the development record on a
// development host, replaced in every case by the first line of Command.txt in the
// program folder when that file exists.
QString chooseLaunchText(const QString& commandLine, bool devHost, const QString& devRecord,
                         const QString& programDir);

// The development record, kept in "DevLaunch.ini" beside the program (key "record"),
// since it holds a password that has no place in the code.
QString readDevRecord(const QString& programDir);

}  // namespace Launch
