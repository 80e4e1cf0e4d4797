#include "cli/StatsCommand.h"

#include "cli/CommandDatabase.h"
#include "cli/CommandOptions.h"
#include "cli/Progress.h"
#include "cli/ReportOutput.h"
#include "data/Connection.h"
#include "statistics/StatRun.h"

#include <QCoreApplication>

QString statsUsage() {
    return QStringLiteral(
        "paysum-cli stats --db CONN --from YYYYMM --to YYYYMM --mode 职务|部门|职务+月份|部门+月份\n"
        "                 [--depts RANGE] [--out DIR] [--view]\n"
        "  把期间范围内的工资总额统计写成一套报表文件，输出报表编号；\n"
        "  退出码 2：程序自己的提示（没有数据、未知的统计方式、没有选择部门范围）");
}

int runStatsCommand(const QStringList& args, QTextStream& out, QTextStream& err, FileWriter& files) {
    QString db, from, to, mode, depts = QStringLiteral("*"), outDir;
    bool view = false;
    if (!CommandOptions::read(args,
                              {{"--db", &db}, {"--from", &from}, {"--to", &to}, {"--mode", &mode}, {"--depts", &depts},
                               {"--out", &outDir}},
                              {{"--view", &view}}, err, statsUsage()))
        return 1;
    if (!CommandOptions::requireAll({{QStringLiteral("--db"), !db.isEmpty()},
                                     {QStringLiteral("--from"), !from.isEmpty()},
                                     {QStringLiteral("--to"), !to.isEmpty()},
                                     {QStringLiteral("--mode"), !mode.isEmpty()}},
                                    err, statsUsage()))
        return 1;
    if (!CommandOptions::checkPeriod(QStringLiteral("--from"), from, err) ||
        !CommandOptions::checkPeriod(QStringLiteral("--to"), to, err))
        return 1;
    if (!CommandOptions::checkDeptRange(depts, err)) return 2;

    Connection cn;
    if (!CommandDatabase::open(cn, db, err)) return 1;
    const QString programDir = QCoreApplication::applicationDirPath();
    StatRunInput in;
    in.periodFrom = from;
    in.periodTo = to;
    in.deptRange = depts;
    in.modeText = mode;
    in.reportDir = ReportOutput::folder(programDir, outDir);
    in.random = ReportOutput::random();
    in.files = &files;
    if (view) in.viewer = ReportOutput::viewerOn(programDir, in.reportDir);
    Progress progress(err);
    in.progress = [&progress](const QString& step, int done, int total) {
        progress.step(total >= 0 ? QStringLiteral("统计：%1：%2/%3 条语句").arg(step, QString::number(done), QString::number(total))
                                 : QStringLiteral("统计：") + step);
    };
    const StatRunOutcome r = StatRun::run(cn, in);
    progress.clear();
    return ReportOutput::finish(r, out, err, StatRun::failurePrefix());
}
