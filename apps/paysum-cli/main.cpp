#include "cli/BatchTool.h"
#include "platform/ProgramStart.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
    // Only "export" draws (a PDF needs fonts, a chart Qt Charts' graphics widgets, so a widget
    // application); it needs no display, so it runs on the offscreen platform unless told
    // otherwise.
    std::unique_ptr<QCoreApplication> app;
    if (argc > 1 && std::strcmp(argv[1], "export") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        ProgramStart::ensureRuntimeDir();
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
#ifdef Q_OS_WIN
    // The console shows the ANSI code page, not UTF-8.
    out.setEncoding(QStringConverter::System);
    err.setEncoding(QStringConverter::System);
#endif
    int code = runBatchTool(app->arguments().mid(1), out, err);
    out.flush();
    // Output redirected to a full disk must not end as a success.
    if (out.status() != QTextStream::Ok || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        err << QStringLiteral("无法写出结果（输出设备已满或已关闭）") << '\n';
        code = 1;
    }
    err.flush();
    return code;
}
