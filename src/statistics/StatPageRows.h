#pragma once

#include "data/RecordSet.h"
#include "statistics/StatMode.h"

#include <QPair>
#include <QVector>

// One statistics page as the viewer shows it: the detail rows of the page's group, then the
// 小计 row taken from the totals (each employee once per period, whatever the post or
// department), four text fields of at most 30 characters.
namespace StatPageRows {

inline constexpr int kFieldSize = 30;

// allpay / cnt with two decimals, rounded half away from zero; NULL or a zero count read as 0.
QString average(const Value& allpay, const Value& cnt);

// The detail rows (payRS) gathered by page in one pass. In the month modes the database
// decides which rows make a page, never a rule of the program's own: the detail comes ordered
// by group, then period, the totals (sumRS) by the same group, and each row of either says how
// many rows of the grouping table it stands for (nrows). The n-th totals row's page is the next
// run of detail rows whose counts add up to its own. Case, width and trailing blanks, or
// whatever else the server's collation holds equal, thus group pages exactly as they grouped
// the 小计. In the plain modes the one page holds every detail row.
class PageRows {
public:
    // payRS and sumRS are read as they stand (no filter) and must outlive this.
    PageRows(const RecordSet& payRS, const RecordSet& sumRS, const StatMode& mode);

    // Why the detail cannot be cut into the totals' pages (its counts do not add up to
    // theirs: the work table changed between the two reads); empty when it can.
    const QString& error() const { return error_; }

    // Query_New: the page rows for the totals row sumRS stands on (month modes: the detail rows
    // of that post or department, in period order; plain modes: every detail row).
    RecordSet Query_New(const RecordSet& sumRS) const;

private:
    void cut(const RecordSet& sumRS);

    const RecordSet& payRS_;
    StatMode mode_;
    QVector<QPair<int, int>> pageRange_;  // month modes: [first, end) detail rows by totals row
    QString error_;
};

// Month modes: the page's sub-title from the totals row, e.g. "部门: 0101 财务部". Plain modes: "".
QString subTitle(const RecordSet& sumRS, const StatMode& mode);

}  // namespace StatPageRows
