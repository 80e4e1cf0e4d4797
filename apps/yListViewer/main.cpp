#include "platform/ProgramPrompt.h"
#include "platform/ProgramStart.h"
#include "viewer/forms/ViewerLaunch.h"

#include <QApplication>

// The suite's report viewer: "yListViewer ID" shows the report set ID from dhget beside it.
int main(int argc, char** argv) {
    if (const auto code = ProgramStart::answerHelp(
            argc, argv, ViewerLaunch::usage() + QStringLiteral("\n报表浏览器（替身）：显示报表文件夹（默认为程序文件夹中的 dhget）中编号为“报表编号”的报表。")))
        return *code;
    ProgramStart::ensureRuntimeDir();
    QApplication app(argc, argv);
    ProgramStart::setUp();
    ProgramPrompt programPrompt(QStringLiteral("报表浏览器"));
    PromptService& prompt = programPrompt.service();
    return ViewerLaunch::run(QApplication::arguments().mid(1), QCoreApplication::applicationDirPath(), prompt);
}
