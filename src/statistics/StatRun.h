#pragma once

#include "data/Connection.h"
#include "output/ReportFileSet.h"
#include "output/ReportSetWriter.h"

#include <functional>

// One wage statistics run from the operator's choices to a written report set: the work
// table, the grouping, the pages and the file set. The window and the batch tool both call
// it; the window adds the question, the wait window and the messages.
struct StatRunInput {
    QString periodFrom;  // "yyyymm"
    QString periodTo;    // "yyyymm"
    QString deptRange;   // "" or "*": every department
    QString modeText;    // the mode list's text
    QString reportDir;
    ReportFileSet::RandomFraction random;
    ViewerStarter viewer;         // empty: no viewer
    FileWriter* files = nullptr;  // where the set's files are written; none: the disk
    // The step under way and its progress (done of total; total -1 when unknown); may be empty.
    std::function<void(const QString& step, int done, int total)> progress;
};

struct StatRunOutcome {
    // Refused: the input is none the run can take (an unknown mode); NoRows: nothing to show.
    enum class Kind { Written, Cancelled, NoRows, Refused, Error };
    Kind kind = Kind::Error;
    QString message;
    QString setId;
};

namespace StatRun {

// Shown with no icon and no caption of its own.
inline QString noRowsMessage() { return QStringLiteral("没有查询到相关数据！\r\n请重新设定查询条件！"); }
// What a run that could not have the work table to itself (another run has it, the
// database is read-only) says before the reason.
QString workTableNotTakenMessage();
// What the window says before the text of a failure.
inline QString failurePrefix() { return QStringLiteral("统计没有完成：\n"); }

// Query_Stat.
StatRunOutcome run(Connection& cn, const StatRunInput& input);

}  // namespace StatRun
