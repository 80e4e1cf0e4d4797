#pragma once

#include <QString>
#include <QStringList>

// Starts another program of the suite from the program folder, detached (the caller does
// not wait), minimised where the platform allows.
namespace ProgramLauncher {

// The platform's file name of a program in the folder ("yListViewer.exe" on Windows).
QString programPath(const QString& programDir, const QString& name);

bool startDetached(const QString& program, const QStringList& arguments, bool minimized, QString* error);

}  // namespace ProgramLauncher
