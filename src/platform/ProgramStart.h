#pragma once

#include <QString>
#include <optional>

class PromptService;

// What every program does before and right after it creates its application:
// answers --help without needing a display, names itself in Chinese, and loads Qt's own
// Chinese translations so that the file and print dialogs and the standard buttons that
// Qt draws speak the operator's language. Each program keeps its own usage text.
namespace ProgramStart {

// The exit code when the first argument asks for help (--help, -h, -?, /?): the usage is
// printed to standard output and the program ends before any window system is touched.
std::optional<int> answerHelp(int argc, char** argv, const QString& usage);

// After the application exists: Qt's Chinese translations and the Chinese locale. False
// when no translation file was found (the dialogs then stay in English; nothing else
// changes). The application's display name is deliberately left unset: on X11 Qt appends
// it to every window title, which would change the captions the suite expects; boxes
// without a title of their own take the program's title from the prompt service instead.
bool setUp();

// Where Qt's translations are looked for: beside the program first (a copied or installed
// Windows folder brings its own), then Qt's own folder.
QStringList translationFolders();

// Before the application exists (Linux): a private runtime folder where the session names
// none, so that Qt does not warn about it on every start; what Qt would use anyway.
void ensureRuntimeDir();

}  // namespace ProgramStart
