#include "statistics/StatRun.h"

#include "statistics/StatMode.h"
#include "statistics/StatReport.h"
#include "statistics/YearSum.h"

namespace StatRun {

StatRunOutcome run(Connection& cn, const StatRunInput& in) {
    StatRunOutcome out;
    const std::optional<StatMode> mode = StatMode::fromText(in.modeText);
    if (!mode) {
        out.kind = StatRunOutcome::Kind::Refused;
        out.message = StatMode::unknownMessage(in.modeText);
        return out;
    }
    auto payRS = YearSum::BuildYearSum(cn, {in.periodFrom, in.periodTo, in.deptRange, *mode, in.progress});
    if (!payRS) {
        out.message = payRS.error().text();
        return out;
    }
    if (in.progress) in.progress(QStringLiteral("totals"), 0, -1);
    auto sumRS = YearSum::GetYearSumTotal(cn, *mode);
    if (!sumRS) {
        out.message = sumRS.error().text();
        return out;
    }
    if (payRS->recordCount() == 0) {
        out.kind = StatRunOutcome::Kind::NoRows;
        out.message = noRowsMessage();
        return out;
    }
    ReportFileSet set(in.reportDir, in.files ? *in.files : FileWriter::reportSets());
    if (!set.prepare(in.random, &out.message)) return out;
    if (in.progress) in.progress(QStringLiteral("writing the report"), 0, -1);
    return runOutcomeOf<StatRunOutcome>(
        StatReport::writePages(*payRS, *sumRS, *mode, in.periodFrom, in.periodTo, set, in.viewer));
}

}  // namespace StatRun
