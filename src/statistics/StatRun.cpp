#include "statistics/StatRun.h"

#include "statistics/StatMode.h"
#include "statistics/StatReport.h"
#include "statistics/YearSum.h"
#include "statistics/YearSumStatements.h"

namespace StatRun {

QString workTableNotTakenMessage() {
    return QStringLiteral("不能独占统计工作表 %1：\n").arg(YearSumSql::workTable());
}

StatRunOutcome run(Connection& cn, const StatRunInput& in) {
    StatRunOutcome out;
    const std::optional<StatMode> mode = StatMode::fromText(in.modeText);
    if (!mode) {
        out.kind = StatRunOutcome::Kind::Refused;
        out.message = StatMode::unknownMessage(in.modeText);
        return out;
    }
    // The run owns the work table from its drop to the last read: a second run on the
    // database (another workstation, the batch tool) waits here until this one is done.
    if (in.progress) in.progress(QStringLiteral("等待统计工作表"), 0, -1);
    if (const DbStatus owned = cn.beginExclusive(YearSumSql::workTable()); !owned) {
        out.message = workTableNotTakenMessage() + owned.error().text();
        return out;
    }
    auto fail = [&cn, &out](const DbError& e) {
        cn.rollback();
        out.message = e.text();
        return out;
    };
    auto payRS = YearSum::BuildYearSum(cn, {in.periodFrom, in.periodTo, in.deptRange, *mode, in.progress});
    if (!payRS) return fail(payRS.error());
    if (in.progress) in.progress(QStringLiteral("计算小计"), 0, -1);
    auto sumRS = YearSum::GetYearSumTotal(cn, *mode);
    if (!sumRS) return fail(sumRS.error());
    // The rows are read: the table is the next run's, before any file is written.
    if (const DbStatus done = cn.commit(); !done) return fail(done.error());
    if (payRS->recordCount() == 0) {
        out.kind = StatRunOutcome::Kind::NoRows;
        out.message = noRowsMessage();
        return out;
    }
    ReportFileSet set(in.reportDir, in.files ? *in.files : FileWriter::reportSets());
    if (!set.prepare(in.random, &out.message)) return out;
    if (in.progress) in.progress(QStringLiteral("写出报表"), 0, -1);
    return runOutcomeOf<StatRunOutcome>(
        StatReport::writePages(*payRS, *sumRS, *mode, in.periodFrom, in.periodTo, set, in.viewer));
}

}  // namespace StatRun
