#include "BatchTool.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
#ifdef Q_OS_WIN
    // The console shows the ANSI code page, not UTF-8.
    out.setEncoding(QStringConverter::System);
    err.setEncoding(QStringConverter::System);
#endif
    const int code = runBatchTool(app.arguments().mid(1), out, err);
    out.flush();
    err.flush();
    return code;
}
