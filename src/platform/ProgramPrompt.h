#pragma once

#include "platform/ConsolePrompt.h"
#include "platform/MessageBoxPrompt.h"

// The prompt service of a windowed program: message boxes where a person sees the screen, the
// console where nobody can (offscreen, minimal), both under the program's title. Made once the
// application exists, since the platform decides which.
class ProgramPrompt {
public:
    explicit ProgramPrompt(const QString& programTitle) {
        boxes_.setProgramTitle(programTitle);
        console_.setProgramTitle(programTitle);
    }
    PromptService& service() {
        return MessageBoxPrompt::seenByNobody() ? static_cast<PromptService&>(console_) : boxes_;
    }
    // The window the boxes stand over.
    void setParent(QWidget* parent) { boxes_.setParent(parent); }

private:
    MessageBoxPrompt boxes_;
    ConsolePrompt console_;
};
