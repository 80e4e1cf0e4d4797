#pragma once

#include "statistics/StatMode.h"

#include <QString>

// The statements of the statistics work table and its grouping, as text. Every value from
// outside stands between quotes with its quotes doubled; formulas arrive already translated
// and checked (FormulaSql).
namespace YearSumSql {

// The work table's name; a run owns the resource of this name while it uses the table.
QString workTable();
// Drops the work table; failing when it is missing, which the caller ignores.
QString dropWorkTable();
// Makes tmpYearSum empty, its column types copied from paydata2 and deptment.
QString createWorkTable();
// "" for "" or "*"; otherwise "and d.dept_code in ('a','b') ": each code between "," quoted.
QString deptClause(const QString& deptRange);

struct InsertInput {
    QString year;   // cell_year, blanks removed
    QString month;  // cell_month, blanks removed
    QString code;   // cell_code, blanks removed
    QString e1, e2, e3;  // the three formula expressions, "0" for an empty formula
    QString deptClause;
};
// Copies the period's pay rows of the range's departments with this table's formula values.
QString insertRows(const InsertInput& in);

// Each grouping fills #tmpYearSum2 (one row per group, period and employee) and reads it.
// In the month modes the detail comes ordered by group, then period, and the detail and the
// totals rows say how many rows of #tmpYearSum2 each stands for (nrows): the pages are cut by
// those counts (StatPageRows), so they group exactly as the database grouped.
struct Grouping {
    QString fill;
    QString read;
};
QString dropGroupTable();
Grouping detail(const StatMode& mode);
Grouping totals(const StatMode& mode);

}  // namespace YearSumSql
