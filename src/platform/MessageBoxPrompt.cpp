#include "platform/MessageBoxPrompt.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::StandardButton standardOf(PromptService::Answer a) {
    using A = PromptService::Answer;
    switch (a) {
        case A::Ok: return QMessageBox::Ok;
        case A::Cancel: return QMessageBox::Cancel;
        case A::Yes: return QMessageBox::Yes;
        case A::No: return QMessageBox::No;
        case A::Retry: return QMessageBox::Retry;
        case A::Abort: return QMessageBox::Abort;
        case A::Ignore: return QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QString captionOf(PromptService::Answer a) {
    using A = PromptService::Answer;
    switch (a) {
        case A::Ok: return QStringLiteral("确定");
        case A::Cancel: return QStringLiteral("取消");
        case A::Yes: return QStringLiteral("是(&Y)");
        case A::No: return QStringLiteral("否(&N)");
        case A::Retry: return QStringLiteral("重试(&R)");
        case A::Abort: return QStringLiteral("中止(&A)");
        case A::Ignore: return QStringLiteral("忽略(&I)");
    }
    return QString();
}

QMessageBox::Icon iconOf(PromptService::Icon i) {
    using I = PromptService::Icon;
    switch (i) {
        case I::None: return QMessageBox::NoIcon;
        case I::Information: return QMessageBox::Information;
        case I::Question: return QMessageBox::Question;
        case I::Warning: return QMessageBox::Warning;
        case I::Critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

PromptService::Answer MessageBoxPrompt::ask(const Request& request) {
    QMessageBox box(iconOf(request.icon), titleOf(request), request.text, QMessageBox::NoButton, parent_);
    box.setObjectName(QStringLiteral("PromptBox"));
    const QList<Answer> answers = answersOf(request.buttons);
    for (int i = 0; i < answers.size(); ++i) {
        QPushButton* b = box.addButton(standardOf(answers[i]));
        b->setText(captionOf(answers[i]));
        if (i == request.defaultButton) box.setDefaultButton(b);
    }
    // Closing the box from its title bar answers like the last button of an OK/Cancel
    // style box (Cancel, No), as the platform's message box does.
    const QList<Answer> escapeOrder = {Answer::Cancel, Answer::No, Answer::Ok};
    for (Answer a : escapeOrder)
        if (answers.contains(a)) {
            box.setEscapeButton(box.button(standardOf(a)));
            break;
        }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (Answer a : answers)
        if (clicked && clicked == box.button(standardOf(a))) return a;
    return answers.contains(Answer::Cancel) ? Answer::Cancel : answers.last();
}

bool MessageBoxPrompt::seenByNobody() {
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}
