#include "cli/BatchTool.h"

#include "cli/CommandOptions.h"
#include "cli/DemoDbCommand.h"
#include "cli/ExportCommand.h"
#include "cli/FormulasCommand.h"
#include "cli/SqlCommand.h"
#include "cli/StatsCommand.h"
#include "cli/SummaryCommand.h"

namespace {

void printUsage(QTextStream& s) {
    s << CommandOptions::usageText(QStringLiteral("paysum-cli COMMAND [OPTIONS]")) << '\n' << QStringLiteral("命令：") << '\n';
    for (const QString& usage : {sqlUsage(), summaryUsage(), statsUsage(), exportUsage(), demoDbUsage(), formulasUsage()}) s << usage << "\n\n";
    s << QStringLiteral("COMMAND --help 显示该命令的用法。") << '\n';
}

using Command = int (*)(const QStringList&, QTextStream&, QTextStream&);

// "COMMAND --help" prints that command's usage.
int run(Command command, QString (*usage)(), const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.size() == 1 && (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
        out << CommandOptions::usageText(usage()) << '\n';
        return 0;
    }
    return command(args, out, err);
}

}  // namespace

int runBatchTool(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        printUsage(args.isEmpty() ? err : out);
        return args.isEmpty() ? 1 : 0;
    }
    const QString command = args[0];
    const QStringList rest = args.mid(1);
    if (command == QLatin1String("sql")) return run(runSqlCommand, sqlUsage, rest, out, err);
    if (command == QLatin1String("summary"))
        return run([](const QStringList& a, QTextStream& o, QTextStream& e) { return runSummaryCommand(a, o, e); },
                   summaryUsage, rest, out, err);
    if (command == QLatin1String("stats"))
        return run([](const QStringList& a, QTextStream& o, QTextStream& e) { return runStatsCommand(a, o, e); },
                   statsUsage, rest, out, err);
    if (command == QLatin1String("demo-db")) return run(runDemoDbCommand, demoDbUsage, rest, out, err);
    if (command == QLatin1String("export"))
        return run([](const QStringList& a, QTextStream& o, QTextStream& e) { return runExportCommand(a, o, e); },
                   exportUsage, rest, out, err);
    if (command == QLatin1String("formulas")) return run(runFormulasCommand, formulasUsage, rest, out, err);
    err << QStringLiteral("未知命令：") << command << '\n';
    printUsage(err);
    return 1;
}
