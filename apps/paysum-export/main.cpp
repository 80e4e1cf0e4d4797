#include "cli/BatchTool.h"
#include "cli/ExportCommand.h"
#include "platform/ProgramStart.h"

#include <QApplication>

// "paysum-cli export …" runs here (paysum-cli hands it over with the same arguments): a PDF
// needs fonts and a chart Qt Charts' graphics widgets, so a widget application. It needs no
// display: the offscreen platform unless told otherwise.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ProgramStart::ensureRuntimeDir();
    QApplication app(argc, argv);
    return runBatchProgram(app.arguments().mid(1), [](const QStringList& a, QTextStream& o, QTextStream& e) {
        return runExportCommand(a, o, e);
    });
}
