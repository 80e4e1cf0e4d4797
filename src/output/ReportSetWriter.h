#pragma once

#include "output/ReportFileSet.h"

#include <functional>

// Writes the pages of one report set in the order the viewer relies on: each page's
// header, then its data, the viewer started after page 1, the end marker last. A viewer
// closed while later pages are written cancels the set (its page files are removed). A page
// or end marker that cannot be written fails the set: every file of it is removed, so that
// neither the viewer nor an operator takes a cut report for a whole one.
struct ReportPage {
    QStringList header;  // the 16 header lines
    RecordSet rows;
    QString error;       // set when the page could not be built
};

struct SetOutcome {
    enum class Kind { Complete, Cancelled, Failed };
    Kind kind = Kind::Failed;
    QString error;
    QString setId;
    bool ok() const { return kind != Kind::Failed; }
};

using PageBuilder = std::function<ReportPage(int pageNo)>;
using ViewerStarter = std::function<bool(const QString& setId, QString* error)>;

SetOutcome writeReportSet(ReportFileSet& set, int pageCount, const PageBuilder& buildPage,
                          const ViewerStarter& startViewer);

// A report run's outcome (a type with kind Written, Cancelled or Error, message and setId)
// from how its set ended.
template <class RunOutcome>
RunOutcome runOutcomeOf(const SetOutcome& written) {
    RunOutcome out;
    out.setId = written.setId;
    switch (written.kind) {
        case SetOutcome::Kind::Complete: out.kind = RunOutcome::Kind::Written; break;
        case SetOutcome::Kind::Cancelled: out.kind = RunOutcome::Kind::Cancelled; break;
        case SetOutcome::Kind::Failed:
            out.kind = RunOutcome::Kind::Error;
            out.message = written.error;
            break;
    }
    return out;
}
