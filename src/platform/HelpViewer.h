#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class PromptService;

// Opens the help at a help context. The suite's compiled help file comes first: on Windows
// the system's help viewer at that context, elsewhere the file with the desktop's default
// program, which cannot jump to a context. Where the suite's file is absent, the module's
// own help (HTML pages in "help" beside the program) opens at the page of that context.
// With neither, the missing file is told through the prompt service.
class HelpViewer {
public:
    // How a file is shown: the desktop's default program unless told otherwise.
    using Opener = std::function<bool(const QUrl&)>;

    explicit HelpViewer(PromptService& prompt, Opener open = {});

    void setHelpFile(const QString& path) { helpFile_ = path; }
    const QString& helpFile() const { return helpFile_; }

    // The module's own page for a context, in the folder "help" beside the help file.
    static QString ownHelpPage(const QString& helpFile, int context);

    // False when no help is there or nothing could be started.
    bool showContext(int context);

private:
    PromptService& prompt_;
    Opener open_;
    QString helpFile_;
};
