#include "demo/DemoDatabase.h"
#include "platform/MessageBoxPrompt.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramStart.h"
#include "launch/forms/frmMenu.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

// The suite's menu stand-in: paymenu [--db CONN]. It starts the module as the suite does.
int main(int argc, char** argv) {
    if (const auto code = ProgramStart::answerHelp(argc, argv, QStringLiteral(
            "用法：paymenu [--db 连接字符串]\n"
            "工资管理系统主菜单（替身）：按钮“工资汇总表”像系统一样启动 paysum 模块。\n"
            "  --db 连接字符串  默认为 Provider=SQLite;Data Source=demo.db（相对路径从程序文件夹算起；\n"
            "                  程序文件夹不可写时从用户数据文件夹 ~/.local/share/paysum 算起）；\n"
            "                  默认的演示数据库不存在时先生成它")))
        return *code;
    ProgramStart::ensureRuntimeDir();
    QApplication app(argc, argv);
    ProgramStart::setUp();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("岱禾工资管理系统主菜单（替身）"));
    parser.addHelpOption();
    const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("连接字符串"), QStringLiteral("CONN"),
                                QStringLiteral("Provider=SQLite;Data Source=demo.db"));
    parser.addOption(db);
    parser.process(app);

    MessageBoxPrompt prompt;
    prompt.setProgramTitle(QStringLiteral("工资管理系统主菜单"));
    // The default demo database is made on the first start (an installed menu has none yet).
    if (!parser.isSet(db)) {
        const QString demo = QDir(ProgramFolder::filesFor(QCoreApplication::applicationDirPath()))
                                 .filePath(QStringLiteral("demo.db"));
        if (!QFileInfo::exists(demo)) {
            const QString error = DemoDatabase::create(demo, DemoDatabase::Options());
            if (!error.isEmpty())
                prompt.inform(QStringLiteral("提示"), QStringLiteral("无法生成演示数据库 %1：\n%2")
                                                          .arg(QDir::toNativeSeparators(demo), error),
                              PromptService::Icon::Warning);
        }
    }

    frmMenu::Services services;
    services.connectString = parser.value(db);
    services.programDir = QCoreApplication::applicationDirPath();
    services.prompt = &prompt;
    frmMenu menu(services);
    prompt.setParent(&menu);
    menu.Form_Load();
    menu.show();
    return app.exec();
}
