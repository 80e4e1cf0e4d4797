#include "cli/StatsCommand.h"

#include "cli/CommandOptions.h"
#include "cli/Progress.h"
#include "cli/ReportOutput.h"
#include "data/Connection.h"
#include "statistics/StatRun.h"

#include <QCoreApplication>
#include <QRegularExpression>

QString statsUsage() {
    return QStringLiteral(
        "paysum-cli stats --db CONN --from YYYYMM --to YYYYMM --mode 职务|部门|职务+月份|部门+月份\n"
        "                 [--depts RANGE] [--out DIR] [--view]\n"
        "  writes the wage statistics of the period range as a report set and prints its set id;\n"
        "  exit 2: the program's own message (no data, an unknown mode)");
}

int runStatsCommand(const QStringList& args, QTextStream& out, QTextStream& err, FileWriter& files) {
    QString db, from, to, mode, depts = QStringLiteral("*"), outDir;
    bool view = false;
    if (!CommandOptions::read(args,
                              {{"--db", &db}, {"--from", &from}, {"--to", &to}, {"--mode", &mode}, {"--depts", &depts},
                               {"--out", &outDir}},
                              {{"--view", &view}}, err, statsUsage()))
        return 1;
    if (db.isEmpty() || from.isEmpty() || to.isEmpty() || mode.isEmpty()) {
        err << "usage: " << statsUsage() << '\n';
        return 1;
    }
    const QRegularExpression period(QStringLiteral("^\\d{4}(0[1-9]|1[0-2])$"));
    for (const auto& [name, value] : {std::pair{"--from", from}, std::pair{"--to", to}}) {
        if (!period.match(value).hasMatch()) {
            err << name << " must be YYYYMM, a year and a month 01 to 12 (for example 202611), not \"" << value << "\"\n";
            return 1;
        }
    }

    Connection cn;
    if (const DbStatus s = cn.open(db); !s) {
        err << s.error().text() << '\n';
        return 1;
    }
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
        progress.step(total >= 0 ? QStringLiteral("stats: %1: %2 of %3 statements").arg(step).arg(done).arg(total)
                                 : QStringLiteral("stats: ") + step);
    };
    const StatRunOutcome r = StatRun::run(cn, in);
    progress.clear();
    return ReportOutput::finish(r, out, err, StatRun::failurePrefix());
}
