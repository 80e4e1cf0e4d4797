#pragma once

#include "platform/PromptService.h"

// The prompt service where nobody sees a window (offscreen, minimal): the message goes to
// standard error as "title: text" and the box's default button answers, so a program
// started there ends with its message instead of waiting for a click that cannot come.
class ConsolePrompt : public PromptService {
public:
    Answer ask(const Request& request) override;
};
