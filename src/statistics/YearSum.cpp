#include "statistics/YearSum.h"

#include "settings/PayCell2.h"
#include "statistics/FormulaToSql.h"
#include "statistics/YearSumStatements.h"

#include <QSet>

namespace YearSum {

namespace {

const char* const kFormulaNames[3] = {"所得额", "应纳税所得额", "应纳税额"};

// Drops a table and makes it anew. A drop that fails because the table is not there is no
// failure (the very first run); any other failure of the drop is the failure, with its own
// message. The server gives "not there" and "not yours to drop" one number: when the
// creation then finds the table still there, the drop's message tells the real cause.
DbStatus recreate(Connection& cn, const QString& drop, const QString& create) {
    const auto dropped = cn.execute(drop);
    if (!dropped && dropped.error().serverError != ServerError::kCannotDrop) return dropped.error();
    const auto created = cn.execute(create);
    if (created) return DbStatus();
    if (!dropped && created.error().serverError == ServerError::kObjectExists) return dropped.error();
    return created.error();
}

// The grouping into #tmpYearSum2 and its read. A temporary table left on the connection by
// an earlier run that stopped half-way is dropped first; the table is dropped again after
// the read, also when the read failed.
DbResult<RecordSet> group(Connection& cn, const YearSumSql::Grouping& g) {
    if (const DbStatus filled = recreate(cn, YearSumSql::dropGroupTable(), g.fill); !filled) return filled.error();
    auto rows = cn.query(g.read);
    cn.execute(YearSumSql::dropGroupTable());
    return rows;
}

DbResult<QSet<QString>> paydataColumns(Connection& cn) {
    auto rs = cn.query(QStringLiteral("SELECT * FROM paydata WHERE 1=2"));
    if (!rs) return rs.error();
    QSet<QString> names;
    for (const Field& f : rs->fields()) names.insert(f.name.toLower());
    return names;
}

}  // namespace

QString badFormulaMessage(const QString& year, const QString& month, const QString& code, int formula,
                          const QString& text, const QString& operand) {
    const QString what = operand.trimmed().isEmpty() ? QStringLiteral("有空的运算项（运算符号前后不能为空）")
                                                     : QStringLiteral("中的“%1”既不是数字，也不是工资数据的项目").arg(operand.trimmed());
    return QStringLiteral("%1年%2月工资表“%3”的%4公式“%5”%6，请在[各工资表所得额设置]中修改。")
        .arg(year, month, code, QString::fromUtf8(kFormulaNames[formula]), text, what);
}

DbResult<RecordSet> BuildYearSum(Connection& cn, const Request& r) {
    auto cells = PayCell2::readRows(cn, r.periodFrom, r.periodTo);
    if (!cells) return cells.error();
    auto columns = paydataColumns(cn);
    if (!columns) return columns.error();

    // Every insert is made before any statement changes the database: a bad formula stops
    // the run with the last run's work table untouched.
    QVector<QString> inserts;
    const QString dept = YearSumSql::deptClause(r.deptRange);
    for (const PayCell2Row& row : *cells) {
        YearSumSql::InsertInput in;
        in.year = row.year.trimmed();
        in.month = row.month.trimmed();
        in.code = row.code.trimmed();
        in.deptClause = dept;
        QString* expr[3] = {&in.e1, &in.e2, &in.e3};
        bool any = false;
        for (int f = 0; f < 3; ++f) {
            const QString formula = row.formula[f].trimmed();
            if (formula.isEmpty()) {
                *expr[f] = QStringLiteral("0");
                continue;
            }
            any = true;
            if (const auto bad = FormulaSql::badOperand(formula, *columns))
                return DbError{badFormulaMessage(in.year, in.month, in.code, f, formula, *bad), QString()};
            *expr[f] = FormulaSql::FormulaToSql(formula);
        }
        if (any) inserts.append(YearSumSql::insertRows(in));
    }

    if (r.progress) r.progress(QStringLiteral("生成统计工作表"), 0, int(inserts.size()));
    if (const DbStatus made = recreate(cn, YearSumSql::dropWorkTable(), YearSumSql::createWorkTable()); !made)
        return made.error();
    for (int i = 0; i < inserts.size(); ++i) {
        if (auto done = cn.execute(inserts[i]); !done) return done.error();
        if (r.progress) r.progress(QStringLiteral("生成统计工作表"), i + 1, int(inserts.size()));
    }
    if (r.progress) r.progress(QStringLiteral("按%1分组").arg(r.mode.text()), 0, -1);
    return group(cn, YearSumSql::detail(r.mode));
}

DbResult<RecordSet> GetYearSumTotal(Connection& cn, const StatMode& mode) {
    return group(cn, YearSumSql::totals(mode));
}

}  // namespace YearSum
