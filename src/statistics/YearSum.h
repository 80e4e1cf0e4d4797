#pragma once

#include "data/Connection.h"
#include "statistics/StatMode.h"

#include <functional>

// The statistics' database work: the work table tmpYearSum filled from the income formulas
// of every payroll table of the period range (one insert per period and table), then
// grouped by the mode into the detail rows and the totals rows. Every sum and count is
// made by the server; only the grouped rows come back.
namespace YearSum {

struct Request {
    QString periodFrom;  // "yyyymm"
    QString periodTo;    // "yyyymm"
    QString deptRange;   // "" or "*" for all departments, else codes joined by ","
    StatMode mode;
    // The step under way and the inserts done of all: for a progress line; may be empty.
    std::function<void(const QString& step, int done, int total)> progress;
};

// The refusal of a formula with an operand the statement must not take.
QString badFormulaMessage(const QString& year, const QString& month, const QString& code, int formula,
                          const QString& text, const QString& operand);

// Fills tmpYearSum and returns the detail rows. Every formula of the range is checked
// against paydata's columns before the work table is touched; a refused formula or a
// failing statement ends the build with its message. The caller owns the work table for
// the build and the totals that follow (StatRun: one transaction, undone on a failure).
DbResult<RecordSet> BuildYearSum(Connection& cn, const Request& request);

// The totals rows of the work table as BuildYearSum left it: one row in the plain modes,
// one per post or department in the month modes.
DbResult<RecordSet> GetYearSumTotal(Connection& cn, const StatMode& mode);

}  // namespace YearSum
