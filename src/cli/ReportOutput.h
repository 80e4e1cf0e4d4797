#pragma once

#include "output/ReportFileSet.h"
#include "output/ReportSetWriter.h"

#include <QString>
#include <QTextStream>

// What the report commands share about where a set goes and who shows it.
namespace ReportOutput {

// --out DIR, or the program's own report folder.
QString folder(const QString& programDir, const QString& outDir);

// The viewer on the folder the set went to, which need not be the program's own dhget.
ViewerStarter viewerOn(const QString& programDir, const QString& folder);

ReportFileSet::RandomFraction random();

// A report command's answer to its run's outcome: the set id on stdout and 0 when written; 1
// when the viewer was closed or the run failed (the message after errorPrefix); 2, with the
// message, for anything the run would not or could not report (no rows, a refused input).
template <class RunOutcome>
int finish(const RunOutcome& r, QTextStream& out, QTextStream& err, const QString& errorPrefix = QString()) {
    using Kind = typename RunOutcome::Kind;
    if (r.kind == Kind::Written) {
        out << r.setId << '\n';
        return 0;
    }
    if (r.kind == Kind::Cancelled) {
        err << QStringLiteral("报表还没有写完，报表浏览器就被关闭了，报表没有生成。") << '\n';
        return 1;
    }
    if (r.kind == Kind::Error) {
        err << errorPrefix << r.message << '\n';
        return 1;
    }
    err << r.message << '\n';
    return 2;
}

}  // namespace ReportOutput
