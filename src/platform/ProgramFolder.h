#pragma once

#include <QString>

// Where the suite's files live: run markers (Pay_Run), report sets (dhget), Command.txt,
// DevLaunch.ini and an embedded database named by a relative path. Beside the program where
// the program may write there (a build tree, a copied folder, Windows as the suite installs
// it); otherwise, as for an installed package, in the user's data folder
// (~/.local/share/paysum on Linux) with the same names and layout. Every program decides it
// here from the same program folder, so the menu and the module, the module and the viewer
// agree. Executables, help and translations stay beside the program.
namespace ProgramFolder {

// The folder of the files for programs in programDir (made when it is the user's folder and
// missing). Every program's file paths are built on it. A programDir that is not an existing
// folder comes back as it is.
QString filesFor(const QString& programDir);

// The choice itself: programDir when writable, else userDir.
QString choose(const QString& programDir, bool writable, const QString& userDir);

// A file can be made there: what the program's own user may do, not what the permission
// bits say (root writes anywhere but on a read-only mount). A folder in the system's /usr
// counts as not writable: the package manager's, shared and read-only by the file-system
// layout even when root runs the program.
bool isWritable(const QString& dir);

// The user's data folder for the suite: the generic data location and "paysum", the same for
// every program of the suite.
QString userDataDir();

}  // namespace ProgramFolder
