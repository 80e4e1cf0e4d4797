#pragma once

#include <QString>
#include <QStringList>

// Starts another program of the suite from the program folder, detached (the caller does
// not wait), minimised where the platform allows.
namespace ProgramLauncher {

// The platform's file name of a program in the folder ("yListViewer.exe" on Windows).
QString programPath(const QString& programDir, const QString& name);

bool startDetached(const QString& program, const QStringList& arguments, bool minimized, QString* error);

// Starts a module with a launch record as the whole of its command line after its name, as
// the suite's menu does: unquoted on Windows, where the module reads the raw command line (a
// quoted argument would bring its quotes along); one argument elsewhere. *pid gets its id.
bool startWithRecord(const QString& program, const QString& record, const QString& workingDir, qint64* pid);

}  // namespace ProgramLauncher
