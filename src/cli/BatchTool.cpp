#include "cli/BatchTool.h"

#include "cli/CommandOptions.h"
#include "cli/DemoDbCommand.h"
#include "cli/ExportUsage.h"
#include "cli/FormulasCommand.h"
#include "cli/SqlCommand.h"
#include "cli/StatsCommand.h"
#include "cli/SummaryCommand.h"

#include <cstdio>

namespace {

void printUsage(QTextStream& s) {
    s << CommandOptions::usageText(QStringLiteral("paysum-cli COMMAND [OPTIONS]")) << '\n' << QStringLiteral("命令：") << '\n';
    for (const QString& usage : {sqlUsage(), summaryUsage(), statsUsage(), exportUsage(), demoDbUsage(), formulasUsage()}) s << usage << "\n\n";
    s << QStringLiteral("COMMAND --help 显示该命令的用法。") << '\n';
}

// "COMMAND --help" prints that command's usage.
int run(BatchCommand command, QString (*usage)(), const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.size() == 1 && (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
        out << CommandOptions::usageText(usage()) << '\n';
        return 0;
    }
    return command(args, out, err);
}

}  // namespace

int runBatchTool(const QStringList& args, QTextStream& out, QTextStream& err, BatchCommand exportCommand) {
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
    if (command == QLatin1String("export")) {
        if (exportCommand) return run(exportCommand, exportUsage, rest, out, err);
        err << QStringLiteral("这个程序不导出报表，导出由 %1 完成").arg(QLatin1String(exportProgramName())) << '\n';
        return 1;
    }
    if (command == QLatin1String("formulas")) return run(runFormulasCommand, formulasUsage, rest, out, err);
    err << QStringLiteral("未知命令：") << command << '\n';
    printUsage(err);
    return 1;
}

void useConsoleEncoding(QTextStream& stream) {
#ifdef Q_OS_WIN
    // The console shows the ANSI code page, not UTF-8.
    stream.setEncoding(QStringConverter::System);
#else
    Q_UNUSED(stream);
#endif
}

int runBatchProgram(const QStringList& args, BatchCommand exportCommand) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    useConsoleEncoding(out);
    useConsoleEncoding(err);
    int code = runBatchTool(args, out, err, exportCommand);
    out.flush();
    // Output redirected to a full disk must not end as a success.
    if (out.status() != QTextStream::Ok || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        err << QStringLiteral("无法写出结果（输出设备已满或已关闭）") << '\n';
        code = 1;
    }
    err.flush();
    return code;
}
