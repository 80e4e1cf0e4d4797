#include "summary/SummaryRun.h"

#include "summary/SummaryReport.h"
#include "summary/SummaryStatement.h"

namespace SummaryRun {

SummaryRunOutcome run(Connection& cn, const SummaryRunInput& in) {
    SummaryRunOutcome out;
    const SummaryStatement st = Summary::buildStatement(
        {in.period, in.deptRange, in.lsthz, in.payItems, in.rightsColumn});
    if (!st.error.isEmpty()) {
        out.message = st.error;
        return out;
    }
    if (in.progress) in.progress(QStringLiteral("汇总%1的工资数据").arg(in.period.text()));
    auto rs = cn.query(st.sql);
    if (!rs) {
        out.message = rs.error().text();
        return out;
    }
    if (rs->recordCount() == 0) {
        out.kind = SummaryRunOutcome::Kind::NoRows;
        out.message = noRowsMessage();
        return out;
    }
    if (in.progress) in.progress(QStringLiteral("写出报表：%1 行").arg(rs->recordCount()));
    ReportFileSet set(in.reportDir, in.files ? *in.files : FileWriter::reportSets());
    const SummaryReport::PrintRequest request{in.period, in.tableCode.trimmed(), st.selItems, in.unitName,
                                              in.footer};
    return runOutcomeOf<SummaryRunOutcome>(SummaryReport::Query_Print(cn, *rs, request, set, in.random, in.viewer));
}

}  // namespace SummaryRun
