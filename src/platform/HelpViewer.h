#pragma once

#include <QString>

class PromptService;

// Opens the suite's compiled help file at a help context: on Windows the system's help
// viewer at that context, elsewhere the file with the desktop's default program, which
// cannot jump to a context. A missing file is told through the prompt service.
class HelpViewer {
public:
    explicit HelpViewer(PromptService& prompt) : prompt_(prompt) {}

    void setHelpFile(const QString& path) { helpFile_ = path; }
    const QString& helpFile() const { return helpFile_; }

    // False when the file is missing or nothing could be started.
    bool showContext(int context);

private:
    PromptService& prompt_;
    QString helpFile_;
};
