#pragma once

#include <QString>
#include <QStringList>

// Starts another program of the suite from the program folder, detached (the caller does
// not wait), minimised where the platform allows; or hands a run over to one.
namespace ProgramLauncher {

// The platform's file name of a program in the folder ("yListViewer.exe" on Windows).
QString programPath(const QString& programDir, const QString& name);

bool startDetached(const QString& program, const QStringList& arguments, bool minimized, QString* error);

// Starts a module with a launch record as the whole of its command line after its name, as
// the suite's menu does: unquoted on Windows, where the module reads the raw command line (a
// quoted argument would bring its quotes along); one argument elsewhere. *pid gets its id.
bool startWithRecord(const QString& program, const QString& record, const QString& workingDir, qint64* pid);

// Runs program in this process's place, with this process's arguments after its name and its
// standard streams: on Windows it is started with the raw rest of this command line (no
// argument quoted anew) and waited for, and its exit code comes back; elsewhere this process
// becomes it and the call returns only when that failed. Returns -1 with *error on failure.
int handOver(const QString& program, char** argv, QString* error);

}  // namespace ProgramLauncher
