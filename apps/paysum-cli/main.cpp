#include "cli/BatchTool.h"
#include "platform/ProgramLauncher.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstring>

// The batch tool needs Qt Core alone. "export" draws with Qt's widgets: its run is handed
// over to paysum-export beside this program, so that every other command starts without
// loading the graphics libraries.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "export") == 0) {
        QString error;
        const int code = ProgramLauncher::handOver(
            ProgramLauncher::programPath(QCoreApplication::applicationDirPath(), QLatin1String(exportProgramName())), argv,
            &error);
        if (code >= 0) return code;
        QTextStream err(stderr);
        useConsoleEncoding(err);
        err << error << '\n';
        return 1;
    }
    return runBatchProgram(app.arguments().mid(1));
}
