#include "statistics/StatReport.h"

#include "statistics/StatPageRows.h"

namespace StatReport {

QString periodLine(const QString& from, const QString& to) {
    return QStringLiteral("期间范围: ") + from.left(4) + QStringLiteral(".") + from.right(2) + QStringLiteral(" - ") +
           to.left(4) + QStringLiteral(".") + to.right(2);
}

QStringList headerLines(const StatMode& mode, const QString& subTitle, const QString& from, const QString& to) {
    const QString titles = mode.columnTitles();
    return {QStringLiteral("92"),
            QString(),
            QStringLiteral("LUD") + QStringLiteral("515.N0") + QString::number(mode.code()) + QStringLiteral(".V01"),
            QStringLiteral("工资总额按") + mode.text() + QStringLiteral("统计表"),
            titles,
            titles,
            QStringLiteral("1500,1500,1500,1500"),
            QStringLiteral("1344"),
            QStringLiteral("1111"),
            QStringLiteral("0010"),
            subTitle,
            periodLine(from, to),
            QString(),
            QString(),
            QString(),
            QString()};
}

SetOutcome writePages(RecordSet& payRS, RecordSet& sumRS, const StatMode& mode, const QString& from,
                      const QString& to, ReportFileSet& set, const ViewerStarter& startViewer) {
    const int pages = mode.byMonth ? sumRS.recordCount() : 1;
    sumRS.moveFirst();
    const StatPageRows::PageRows pageRows(payRS, sumRS, mode);
    if (!pageRows.error().isEmpty()) {
        set.removeFiles();  // nothing was written but the set's lock: it goes too
        return SetOutcome{SetOutcome::Kind::Failed, pageRows.error(), QString()};
    }
    auto page = [&](int n) {
        ReportPage p;
        if (mode.byMonth && !sumRS.setAbsolutePosition(n)) {
            p.error = QStringLiteral("统计合计中没有第 %1 页的行。").arg(n);
            return p;
        }
        p.rows = pageRows.Query_New(sumRS);
        p.header = headerLines(mode, StatPageRows::subTitle(sumRS, mode), from, to);
        return p;
    };
    return writeReportSet(set, pages, page, startViewer);
}

}  // namespace StatReport
