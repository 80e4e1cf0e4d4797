#include "launch/forms/AppStart.h"
#include "launch/LaunchRecord.h"
#include "platform/ForeignWindow.h"
#include "platform/ProgramPrompt.h"
#include "platform/ProgramStart.h"
#include "launch/RunContext.h"
#include "platform/SettingsStore.h"
#include "launch/forms/frmReport.h"

#include <QApplication>

// The module: started by the suite's menu with the launch record as its command line.
int main(int argc, char** argv) {
    if (const auto code = ProgramStart::answerHelp(argc, argv, QStringLiteral(
            "用法：paysum 启动记录\n"
            "工资汇总表模块，由工资管理系统的主菜单启动（paymenu 是它的替身）。启动记录是一行以逗号分隔的\n"
            "十二个字段，第 12 个是数据库连接字符串；程序文件夹中有 Command.txt 时读它的第一行。\n"
            "不经菜单生成报表请用 paysum-cli（paysum-cli --help）。")))
        return *code;
    ProgramStart::ensureRuntimeDir();
    QApplication app(argc, argv);
    ProgramStart::setUp();
    ProgramPrompt programPrompt(QStringLiteral("工资汇总表"));
    PromptService& prompt = programPrompt.service();
    SettingsStore settings;

    AppStart::Environment env;
    env.arguments = Launch::textOfThisProcess();
    env.executablePath = QCoreApplication::applicationFilePath();
    env.programDir = QCoreApplication::applicationDirPath();
    env.prompt = &prompt;
    env.settings = &settings;
    env.showMenu = &ForeignWindow::show;

    AppStart start(RunContext::instance(), env);
    switch (start.run()) {
        case AppStart::Outcome::Refused: return 0;
        case AppStart::Outcome::Failed: return 1;
        case AppStart::Outcome::Running: break;
    }
    programPrompt.setParent(start.window());
    // EndRun has run by then: the process ends without waiting for anything else.
    QObject::connect(start.window(), &frmReport::runFinished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
