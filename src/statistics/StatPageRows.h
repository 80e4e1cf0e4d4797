#pragma once

#include "data/RecordSet.h"
#include "statistics/StatMode.h"

#include <QHash>
#include <QVector>

// One statistics page as the viewer shows it: the detail rows of the page's group, then the
// 小计 row taken from the totals (each employee once per period, whatever the post or
// department), four text fields of at most 30 characters.
namespace StatPageRows {

inline constexpr int kFieldSize = 30;

// allpay / cnt with two decimals, rounded half away from zero; NULL or a zero count read as 0.
QString average(const Value& allpay, const Value& cnt);

// The detail rows (payRS) gathered by page in one pass: in the month modes one page a post or
// department, in the plain modes one page of every row. A filter a page read every detail row
// once a page: 1 347 departments over twelve months made 21 million comparisons.
class PageRows {
public:
    // payRS is read as it stands (no filter) and must outlive this.
    PageRows(const RecordSet& payRS, const StatMode& mode);

    // Query_New: the page rows for the totals row sumRS stands on (month modes: the detail rows
    // of that post or department, in period order; plain modes: every detail row).
    RecordSet Query_New(const RecordSet& sumRS) const;

private:
    // The group of a row as the server's grouping sees it: trailing blanks and case ignored.
    static QString groupKey(const Value& v);

    const RecordSet& payRS_;
    StatMode mode_;
    QHash<QString, QVector<int>> rowsByGroup_;  // month modes: row indexes by group key
};

// Month modes: the page's sub-title from the totals row, e.g. "部门: 0101 财务部". Plain modes: "".
QString subTitle(const RecordSet& sumRS, const StatMode& mode);

}  // namespace StatPageRows
