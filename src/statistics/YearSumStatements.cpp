#include "statistics/YearSumStatements.h"

#include "data/SqlText.h"

#include <QStringList>

namespace YearSumSql {

namespace {
const QString kSums = QStringLiteral("sum(allpay) as allpay,sum(income) as income,sum(tax) as tax ");
// The month modes' detail and totals rows also say how many rows of #tmpYearSum2 each stands
// for (NULL ids included, so never 0): a group's detail rows add up to its totals row, which is
// how the pages are cut without judging in the program which texts the database held equal.
const QString kCounts = QStringLiteral("count(pay_id) as cnt,count(*) as nrows,");
}

QString workTable() { return QStringLiteral("tmpYearSum"); }

QString dropWorkTable() { return QStringLiteral("DROP TABLE tmpYearSum"); }

QString createWorkTable() {
    return QStringLiteral("SELECT pay_year,pay_month,dept_code,dept_name,pay_code as pay_post,pay_id,pay_code as "
                          "cell_code,b002 as allpay,b003 as income,tax ") +
           QStringLiteral("INTO tmpYearSum FROM paydata2 a ") + QStringLiteral("INNER JOIN deptment d ON d.dept_id=a.dept_id ") +
           QStringLiteral("WHERE 1=2");
}

QString deptClause(const QString& deptRange) {
    if (deptRange.isEmpty() || deptRange == QLatin1String("*")) return QString();
    QStringList codes = deptRange.split(QLatin1Char(','));
    for (QString& code : codes) code = sqlEscape(code);
    return QStringLiteral("and d.dept_code in ('") + codes.join(QLatin1String("','")) + QStringLiteral("') ");
}

QString insertRows(const InsertInput& in) {
    return QStringLiteral("INSERT INTO tmpYearSum(pay_year,pay_month,dept_code,dept_name,pay_post,pay_id,cell_code,allpay,"
                          "income,tax) ") +
           QStringLiteral("SELECT pay_year,pay_month,dept_code,dept_name,pay_post,pay_id,'") + sqlEscape(in.code) +
           QStringLiteral("',") + in.e1 + QStringLiteral(",") + in.e2 + QStringLiteral(",") + in.e3 + QStringLiteral(" ") +
           QStringLiteral("FROM paydata a ") + QStringLiteral("INNER JOIN deptment d ON d.dept_id=a.dept_id ") +
           in.deptClause + QStringLiteral("WHERE pay_year='") + sqlEscape(in.year) + QStringLiteral("' and pay_month='") +
           sqlEscape(in.month) + QStringLiteral("'");
}

QString dropGroupTable() { return QStringLiteral("DROP TABLE #tmpYearSum2"); }

Grouping detail(const StatMode& mode) {
    const QString into = QStringLiteral("INTO #tmpYearSum2 FROM tmpYearSum ");
    const QString from = QStringLiteral("FROM #tmpYearSum2 ");
    if (mode.group == StatMode::Group::Post && !mode.byMonth)
        return {QStringLiteral("SELECT pay_post,pay_id,") + kSums + into +
                    QStringLiteral("GROUP BY pay_post,pay_year,pay_month,pay_id ORDER BY pay_post"),
                QStringLiteral("SELECT pay_post,count(pay_id) as cnt,") + kSums + from +
                    QStringLiteral("GROUP BY pay_post ORDER BY pay_post")};
    if (mode.group == StatMode::Group::Post)
        return {QStringLiteral("SELECT pay_year,pay_month,pay_post,pay_id,") + kSums + into +
                    QStringLiteral("GROUP BY pay_year,pay_month,pay_post,pay_id ORDER BY pay_year,pay_month,pay_post"),
                // By post first: a post's months stand together, in the order of the totals' posts.
                QStringLiteral("SELECT pay_year,pay_month,pay_post,") + kCounts + kSums + from +
                    QStringLiteral("GROUP BY pay_year,pay_month,pay_post ORDER BY pay_post,pay_year,pay_month")};
    if (!mode.byMonth)
        return {QStringLiteral("SELECT dept_code,dept_name,pay_id,") + kSums + into +
                    QStringLiteral("GROUP BY dept_code,dept_name,pay_year,pay_month,pay_id ORDER BY dept_code"),
                QStringLiteral("SELECT dept_code,dept_name,count(pay_id) as cnt,") + kSums + from +
                    QStringLiteral("GROUP BY dept_code,dept_name ORDER BY dept_code")};
    return {QStringLiteral("SELECT pay_year,pay_month,dept_code,dept_name,pay_id,") + kSums + into +
                QStringLiteral("GROUP BY pay_year,pay_month,dept_code,dept_name,pay_id ORDER BY pay_year,pay_month,dept_code"),
            QStringLiteral("SELECT pay_year,pay_month,dept_code,dept_name,") + kCounts + kSums + from +
                QStringLiteral("GROUP BY pay_year,pay_month,dept_code,dept_name ORDER BY dept_code,dept_name,pay_year,pay_month")};
}

Grouping totals(const StatMode& mode) {
    const QString into = QStringLiteral("INTO #tmpYearSum2 FROM tmpYearSum ");
    const QString from = QStringLiteral("FROM #tmpYearSum2 ");
    if (!mode.byMonth)
        return {QStringLiteral("SELECT pay_id,") + kSums + into + QStringLiteral("GROUP BY pay_year,pay_month,pay_id"),
                QStringLiteral("SELECT count(pay_id) as cnt,") + kSums + QStringLiteral("FROM #tmpYearSum2")};
    if (mode.group == StatMode::Group::Post)
        return {QStringLiteral("SELECT pay_post,pay_id,") + kSums + into +
                    QStringLiteral("GROUP BY pay_post,pay_year,pay_month,pay_id"),
                QStringLiteral("SELECT pay_post,") + kCounts + kSums + from + QStringLiteral("GROUP BY pay_post ORDER BY pay_post")};
    // The name as well as the code orders the departments: two of one code keep one order.
    return {QStringLiteral("SELECT dept_code,dept_name,pay_id,") + kSums + into +
                QStringLiteral("GROUP BY dept_code,dept_name,pay_year,pay_month,pay_id"),
            QStringLiteral("SELECT dept_code,dept_name,") + kCounts + kSums + from +
                QStringLiteral("GROUP BY dept_code,dept_name ORDER BY dept_code,dept_name")};
}

}  // namespace YearSumSql
