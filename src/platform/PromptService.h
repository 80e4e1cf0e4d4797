#pragma once

#include <QList>
#include <QString>

// The one way the program shows a message box or asks a question. The window uses
// MessageBoxPrompt; tests answer through a scripted service instead, so every dialog
// of a form can be exercised without a person at the screen.
class PromptService {
public:
    enum class Icon { None, Information, Question, Warning, Critical };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
    enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

    struct Request {
        QString title;
        QString text;
        Icon icon = Icon::Information;
        Buttons buttons = Buttons::Ok;
        int defaultButton = 0;  // 0, 1 or 2: which of the buttons, left to right, has the focus
    };

    virtual ~PromptService() = default;
    virtual Answer ask(const Request& request) = 0;

    // A message with an OK button.
    void inform(const QString& title, const QString& text, Icon icon = Icon::Information) {
        ask(Request{title, text, icon, Buttons::Ok, 0});
    }

    // The answers that a set of buttons offers, left to right.
    static QList<Answer> answersOf(Buttons buttons);

    // The program's title, shown on boxes asked for without a title (as the platform's
    // message box shows the application's title there).
    void setProgramTitle(const QString& title) { programTitle_ = title; }

protected:
    QString titleOf(const Request& request) const { return request.title.isEmpty() ? programTitle_ : request.title; }

private:
    QString programTitle_;
};
