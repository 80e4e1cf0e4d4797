#pragma once

#include "platform/PromptService.h"

#include <QPointer>
#include <QWidget>

// The prompt service of the running program: a modal QMessageBox over the given window,
// with the buttons in the platform's order and the asked-for default button focused.
class MessageBoxPrompt : public PromptService {
public:
    explicit MessageBoxPrompt(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    Answer ask(const Request& request) override;

    // True on a platform that shows nobody anything (offscreen, minimal): a box there would
    // wait forever, so programs tell their messages on the console instead (ConsolePrompt).
    static bool seenByNobody();

private:
    QPointer<QWidget> parent_;
};
