#include "platform/ConsolePrompt.h"

#include <cstdio>

PromptService::Answer ConsolePrompt::ask(const Request& request) {
    QString text = request.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QString title = titleOf(request);
    const QString line = (title.isEmpty() ? text : title + QStringLiteral(": ") + text) + QLatin1Char('\n');
    const QByteArray bytes = line.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
    const QList<Answer> answers = answersOf(request.buttons);
    return answers.value(qBound(0, request.defaultButton, int(answers.size()) - 1), Answer::Ok);
}
