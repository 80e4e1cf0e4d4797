// paysum-bench: times one statement of the payroll suite on a demo database, either the
// program's way (the T-SQL text through Connection and the SQL Server stand-in) or SQLite's
// own way (the same work written by hand for SQLite, through the sqlite3 C API alone).
//
//   paysum-bench summary|insert|stats|post ours|native DB [--repeat N] [--out FILE] [--show]
//
// summary: the summary statement for the newest period, 20 summable items of payroll table
//          01 (the first 20 in table order), every department ("*"), rights column Z.
// insert:  the statistics work table's insert for payroll table 01 of the newest period,
//          built from that table's formulas in paycell2; tmpYearSum is made anew (untimed)
//          before every run.
// stats:   the statistics' database work in the mode 部门+月份 over every period of the
//          database: the work table made anew and filled from every formula (one insert per
//          period and payroll table), then the detail and the totals grouped through a
//          temporary table; the detail and totals rows read. Ours runs in one transaction
//          that owns the work table, as the program does.
// post:    the statistics by post: GROUP BY pay_post ... ORDER BY pay_post over a work table
//          of the newest period (tmpPostSum, made once by the stand-in, untimed), ours under
//          the server's collation, native with SQLite's binary grouping; --out writes the rows
//          sorted, since the two orders differ.
// Each run opens its own connection (untimed) and times the statement alone, rows read
// included. Prints every run and the best one ("best S s"); --out writes the result rows
// (or the work table's rows) in a form both sides share, so that bench/run can compare
// them; --show prints the statements, the stand-in's translation and the query plans.

#include "data/Connection.h"
#include "data/SqliteBackend.h"
#include "statistics/YearSum.h"
#include "summary/SummaryStatement.h"
#include "tsql/TsqlSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int kItems = 20;
const char* const kTable = "01";

[[noreturn]] void die(const QString& message) {
    std::fprintf(stderr, "paysum-bench: %s\n", message.toUtf8().constData());
    std::exit(1);
}

// A plain SQLite connection: nothing of ours registered on it.
class Native {
public:
    explicit Native(const QString& path, bool writable) {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY,
                            nullptr) != SQLITE_OK)
            die(QStringLiteral("cannot open %1").arg(path));
        // The same page cache and memory map as the program's connections, so that only the work differs.
        sqlite3_exec(db_, SqliteBackend::kConnectionPragmas, nullptr, nullptr, nullptr);
    }
    ~Native() { sqlite3_close(db_); }
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;

    sqlite3* db() const { return db_; }

    // Every row, each value as text; values from column `fixedFrom` on that are numbers
    // are written with four decimals.
    QStringList rows(const QString& sql, int fixedFrom = 1 << 30) const {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            die(QString::fromUtf8(sqlite3_errmsg(db_)) + QStringLiteral(" in ") + sql);
        QStringList out;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList cells;
            for (int c = 0; c < sqlite3_column_count(st); ++c) cells << cell(st, c, c >= fixedFrom);
            out << cells.join(QLatin1Char('|'));
        }
        if (rc != SQLITE_DONE) die(QString::fromUtf8(sqlite3_errmsg(db_)) + QStringLiteral(" in ") + sql);
        sqlite3_finalize(st);
        return out;
    }

    void exec(const QString& sql) const {
        char* msg = nullptr;
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
            const QString m = QString::fromUtf8(msg ? msg : sqlite3_errmsg(db_));
            sqlite3_free(msg);
            die(m + QStringLiteral(" in ") + sql);
        }
    }

    static QString cell(sqlite3_stmt* st, int c, bool fixed) {
        switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL: return QStringLiteral("NULL");
            case SQLITE_INTEGER:
                return QString::number(sqlite3_column_int64(st, c)) + (fixed ? QStringLiteral(".0000") : QString());
            case SQLITE_FLOAT: return QString::asprintf("%.4f", sqlite3_column_double(st, c));
            default:
                return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                         sqlite3_column_bytes(st, c));
        }
    }

private:
    sqlite3* db_ = nullptr;
};

struct Item {
    QString field;
    QString name;
    QString type;
};

struct Work {
    QString year, month;
    QString firstPeriod, lastPeriod;  // yyyymm, of paycell2
    std::vector<Item> items;
    QString formula[3];
};

Work discover(const QString& path) {
    const Native n(path, false);
    Work w;
    const QStringList period = n.rows(QStringLiteral(
        "select pay_year || '|' || pay_month from paydata order by pay_year desc, pay_month desc limit 1"));
    if (period.isEmpty()) die(QStringLiteral("no pay rows"));
    w.year = period[0].section(QLatin1Char('|'), 0, 0);
    w.month = period[0].section(QLatin1Char('|'), 1, 1);
    const QStringList items = n.rows(QStringLiteral(
        "select c.item_field, i.item_name, i.item_type from paycell c join payitem i on i.item_field = c.item_field "
        "where c.cell_year = '%1' and c.cell_month = '%2' and c.cell_code = '%3' and i.item_type in ('2','7','8') "
        "order by c.item_code limit %4").arg(w.year, w.month, QLatin1String(kTable)).arg(kItems));
    if (items.size() < kItems) die(QStringLiteral("payroll table %1 has fewer than %2 summable items").arg(kTable).arg(kItems));
    for (const QString& line : items)
        w.items.push_back({line.section(QLatin1Char('|'), 0, 0), line.section(QLatin1Char('|'), 1, 1),
                           line.section(QLatin1Char('|'), 2, 2)});
    const QStringList formulas = n.rows(QStringLiteral(
        "select formula1 || '|' || formula2 || '|' || formula3 from paycell2 "
        "where cell_year = '%1' and cell_month = '%2' and cell_code = '%3'").arg(w.year, w.month, QLatin1String(kTable)));
    if (formulas.isEmpty()) die(QStringLiteral("no formulas for payroll table %1").arg(kTable));
    for (int i = 0; i < 3; ++i) w.formula[i] = formulas[0].section(QLatin1Char('|'), i, i).trimmed();
    const QStringList range = n.rows(QStringLiteral(
        "select min(cell_year || cell_month) || '|' || max(cell_year || cell_month) from paycell2"));
    w.firstPeriod = range.value(0).section(QLatin1Char('|'), 0, 0);
    w.lastPeriod = range.value(0).section(QLatin1Char('|'), 1, 1);
    return w;
}

// ---- the statements

bool characterItem(const QString& field) {
    const int c = int(field.indexOf(QLatin1Char('c'), 0, Qt::CaseSensitive));
    return c == 0 || c == 1;
}

QString summaryOurs(const Work& w) {
    SummaryRequest r;
    r.period = Period(w.year, w.month);
    r.deptRange = QStringLiteral("*");
    r.rightsColumn = QStringLiteral("Z");
    for (const Item& i : w.items) {
        r.lsthz << i.name;
        r.payItems.append({i.name, i.field, i.type});
    }
    const SummaryStatement st = Summary::buildStatement(r);
    if (!st.error.isEmpty() || st.selItems.size() != kItems) die(QStringLiteral("summary statement: ") + st.error);
    return st.sql;
}

QString summaryNative(const Work& w) {
    QStringList cols;
    for (const Item& i : w.items) {
        const QString& f = i.field;
        cols << (characterItem(f) ? QStringLiteral("SUM(CAST(CASE %1 WHEN '' THEN '0' ELSE %1 END AS REAL)) AS %1").arg(f)
                                  : QStringLiteral("SUM(%1) AS %1").arg(f));
    }
    return QStringLiteral(
               "SELECT deptment.dept_name, COUNT(*) AS Number, %1 FROM paydata "
               "INNER JOIN deptment ON deptment.dept_id = paydata.dept_id "
               "WHERE pay_year = '%2' AND pay_month = '%3' AND paydata.dept_id IN "
               "(SELECT DISTINCT dept_id FROM deptment WHERE Z = '1' AND stop_date = '99999999') "
               "GROUP BY deptment.dept_name, deptment.dept_code ORDER BY deptment.dept_code")
        .arg(cols.join(QStringLiteral(", ")), w.year, w.month);
}

// A formula as the statistics turn it into SQL: operands that read as numbers stay,
// every other operand becomes "cast(operand as money)" (ours) or a REAL cast (native).
QString formulaSql(const QString& formula, bool native) {
    if (formula.isEmpty()) return QStringLiteral("0");
    QString out, operand;
    for (int i = 0; i <= formula.size(); ++i) {
        const QChar ch = i < formula.size() ? formula[i] : QChar();
        if (i < formula.size() && ch != u'+' && ch != u'-' && ch != u'*' && ch != u'/') {
            operand += ch;
            continue;
        }
        bool number = false;
        operand.trimmed().toDouble(&number);
        out += number ? operand
                      : (native ? QStringLiteral("CAST(%1 AS REAL)") : QStringLiteral("cast(%1 as money)")).arg(operand);
        if (i < formula.size()) out += ch;
        operand.clear();
    }
    return out;
}

const char* const kCreateOurs =
    "SELECT pay_year,pay_month,dept_code,dept_name,pay_code as pay_post,pay_id,pay_code as cell_code,b002 as allpay,"
    "b003 as income,tax INTO tmpYearSum FROM paydata2 a INNER JOIN deptment d ON d.dept_id=a.dept_id WHERE 1=2";
const char* const kCreateNative =
    "CREATE TABLE tmpYearSum AS SELECT pay_year,pay_month,dept_code,dept_name,pay_code as pay_post,pay_id,"
    "pay_code as cell_code,b002 as allpay,b003 as income,tax FROM paydata2 a INNER JOIN deptment d "
    "ON d.dept_id=a.dept_id WHERE 1=2";

QString insertSql(const Work& w, bool native) {
    return QStringLiteral("INSERT INTO tmpYearSum(pay_year,pay_month,dept_code,dept_name,pay_post,pay_id,cell_code,"
                          "allpay,income,tax) SELECT pay_year,pay_month,dept_code,dept_name,pay_post,pay_id,'") +
           QLatin1String(kTable) + QStringLiteral("',") + formulaSql(w.formula[0], native) + QLatin1Char(',') +
           formulaSql(w.formula[1], native) + QLatin1Char(',') + formulaSql(w.formula[2], native) +
           QStringLiteral(" FROM paydata a INNER JOIN deptment d ON d.dept_id=a.dept_id WHERE pay_year='") + w.year +
           QStringLiteral("' and pay_month='") + w.month + QLatin1Char('\'');
}

// The statistics by post, the same text on both sides.
const char* const kPostSql =
    "select pay_post, count(*) as n, sum(allpay) as allpay, sum(income) as income, sum(tax) as tax from tmpPostSum "
    "group by pay_post order by pay_post";

const char* const kWorkRows =
    "select pay_year,pay_month,dept_code,dept_name,pay_post,pay_id,cell_code,allpay,income,tax from tmpYearSum "
    "order by 1,2,3,4,5,6,7,8,9,10";

// The statistics' grouping in the mode 部门+月份 written for SQLite: a temporary table per
// grouping, as the program's #tmpYearSum2.
const char* const kSumsNative = "sum(allpay) as allpay, sum(income) as income, sum(tax) as tax";
QStringList statsNative(const Native& n, const Work& w) {
    const QStringList cells = n.rows(QStringLiteral(
        "select cell_year || '|' || cell_month || '|' || cell_code || '|' || formula1 || '|' || formula2 || '|' || "
        "formula3 from paycell2 where cell_year || cell_month >= '%1' and cell_year || cell_month <= '%2' "
        "order by cell_year, cell_month, cell_code").arg(w.firstPeriod, w.lastPeriod));
    n.exec(QStringLiteral("DROP TABLE IF EXISTS tmpYearSum"));
    n.exec(QString::fromLatin1(kCreateNative));
    for (const QString& line : cells) {
        const QStringList f = line.split(QLatin1Char('|'));
        if (f[3].trimmed().isEmpty() && f[4].trimmed().isEmpty() && f[5].trimmed().isEmpty()) continue;
        n.exec(QStringLiteral("INSERT INTO tmpYearSum(pay_year,pay_month,dept_code,dept_name,pay_post,pay_id,cell_code,"
                              "allpay,income,tax) SELECT pay_year,pay_month,dept_code,dept_name,pay_post,pay_id,'%1',%2,%3,%4 "
                              "FROM paydata a INNER JOIN deptment d ON d.dept_id=a.dept_id WHERE pay_year='%5' and pay_month='%6'")
                   .arg(f[2].trimmed(), formulaSql(f[3].trimmed(), true), formulaSql(f[4].trimmed(), true),
                        formulaSql(f[5].trimmed(), true), f[0].trimmed(), f[1].trimmed()));
    }
    n.exec(QStringLiteral("CREATE TEMP TABLE tmpYearSum2 AS SELECT pay_year, pay_month, dept_code, dept_name, pay_id, %1 "
                          "FROM tmpYearSum GROUP BY pay_year, pay_month, dept_code, dept_name, pay_id").arg(QLatin1String(kSumsNative)));
    QStringList rows = n.rows(QStringLiteral("SELECT pay_year, pay_month, dept_code, dept_name, count(pay_id) as cnt, "
                                             "count(*) as nrows, %1 FROM tmpYearSum2 GROUP BY pay_year, pay_month, dept_code, "
                                             "dept_name ORDER BY dept_code, dept_name, pay_year, pay_month")
                                  .arg(QLatin1String(kSumsNative)), 6);
    n.exec(QStringLiteral("DROP TABLE temp.tmpYearSum2"));
    n.exec(QStringLiteral("CREATE TEMP TABLE tmpYearSum2 AS SELECT dept_code, dept_name, pay_id, %1 FROM tmpYearSum "
                          "GROUP BY dept_code, dept_name, pay_year, pay_month, pay_id").arg(QLatin1String(kSumsNative)));
    rows += n.rows(QStringLiteral("SELECT dept_code, dept_name, count(pay_id) as cnt, count(*) as nrows, %1 FROM tmpYearSum2 "
                                  "GROUP BY dept_code, dept_name ORDER BY dept_code, dept_name").arg(QLatin1String(kSumsNative)), 4);
    n.exec(QStringLiteral("DROP TABLE temp.tmpYearSum2"));
    return rows;
}

// ---- the two sides

QString ourCell(const Value& v, bool fixed) {
    switch (v.kind()) {
        case Value::Kind::Null: return QStringLiteral("NULL");
        case Value::Kind::Decimal: return v.toDecimal().toFixed(4);
        case Value::Kind::Integer: return v.toString() + (fixed ? QStringLiteral(".0000") : QString());
        case Value::Kind::Text: return v.toString();
    }
    return QString();
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// The work table the statistics by post read: made once through the stand-in, so that its
// columns carry SQL Server types as the program's own work table does.
void ensurePostTable(const QString& path, const Work& w) {
    if (!Native(path, false).rows(QStringLiteral("select name from sqlite_master where name = 'tmpPostSum'")).isEmpty())
        return;
    Connection cn;
    if (const DbStatus s = cn.open(QStringLiteral("Provider=SQLite;Data Source=") + path); !s) die(s.error().message);
    const QString work = QStringLiteral("tmpYearSum");
    const QString post = QStringLiteral("tmpPostSum");
    if (const auto made = cn.execute(QString::fromLatin1(kCreateOurs).replace(work, post)); !made)
        die(made.error().message);
    if (const auto filled = cn.execute(insertSql(w, false).replace(work, post)); !filled) die(filled.error().message);
}

double runPostOurs(const QString& path, QStringList* result) {
    Connection cn;
    if (const DbStatus s = cn.open(QStringLiteral("Provider=SQLite;Data Source=") + path); !s)
        die(s.error().message);
    QElapsedTimer t;
    t.start();
    const auto rs = cn.query(QString::fromLatin1(kPostSql));
    const double taken = seconds(t);
    if (!rs) die(rs.error().message);
    if (!result) return taken;
    result->clear();
    for (const RecordSet::Row& row : rs->allRows()) {
        QStringList cells;
        for (int c = 0; c < row.size(); ++c) cells << ourCell(row[c], c >= 2);
        *result << cells.join(QLatin1Char('|'));
    }
    result->sort();
    return taken;
}

double runPostNative(const QString& path, QStringList* result) {
    const Native n(path, false);
    QElapsedTimer t;
    t.start();
    QStringList rows = n.rows(QString::fromLatin1(kPostSql), 2);
    const double taken = seconds(t);
    rows.sort();
    if (result) *result = rows;
    return taken;
}

// One run; returns the seconds the statement took. `result` (when given) receives the
// rows: the summary's, or the work table's after the insert (read untimed).
// The detail and totals rows of the statistics as both sides write them.
void statsRows(const RecordSet& rs, int fixedFrom, QStringList* out) {
    for (const RecordSet::Row& row : rs.allRows()) {
        QStringList cells;
        for (int c = 0; c < row.size(); ++c) cells << ourCell(row[c], c >= fixedFrom);
        *out << cells.join(QLatin1Char('|'));
    }
}

double runOurs(const QString& path, const QString& work, const Work& w, QStringList* result) {
    const bool summary = work == QLatin1String("summary");
    Connection cn;
    if (const DbStatus s = cn.open(QStringLiteral("Provider=SQLite;Data Source=") + path); !s)
        die(s.error().message);
    if (work == QLatin1String("stats")) {
        const std::optional<StatMode> mode = StatMode::fromText(QStringLiteral("部门+月份"));
        QElapsedTimer t;
        t.start();
        // In one transaction that owns the work table, as the program runs it.
        if (const DbStatus owned = cn.beginExclusive(QStringLiteral("tmpYearSum")); !owned) die(owned.error().message);
        const auto detail = YearSum::BuildYearSum(cn, {w.firstPeriod, w.lastPeriod, QStringLiteral("*"), *mode, {}});
        if (!detail) die(detail.error().message);
        const auto totals = YearSum::GetYearSumTotal(cn, *mode);
        if (const DbStatus done = cn.commit(); !done) die(done.error().message);
        const double taken = seconds(t);
        if (!totals) die(totals.error().message);
        if (result) {
            result->clear();
            statsRows(*detail, 6, result);
            statsRows(*totals, 4, result);
        }
        return taken;
    }
    if (summary) {
        const QString sql = summaryOurs(w);
        QElapsedTimer t;
        t.start();
        const auto rs = cn.query(sql);
        const double taken = seconds(t);
        if (!rs) die(rs.error().message);
        if (!result) return taken;
        result->clear();
        for (const RecordSet::Row& row : rs->allRows()) {
            QStringList cells;
            for (int c = 0; c < row.size(); ++c) cells << ourCell(row[c], c >= 2);
            *result << cells.join(QLatin1Char('|'));
        }
        return taken;
    }
    cn.execute(QStringLiteral("DROP TABLE tmpYearSum"));  // missing on the first run: ignored, as the program does
    if (const auto made = cn.execute(QString::fromLatin1(kCreateOurs)); !made) die(made.error().message);
    const QString sql = insertSql(w, false);
    QElapsedTimer t;
    t.start();
    const auto n = cn.execute(sql);
    const double taken = seconds(t);
    if (!n) die(n.error().message);
    cn.close();
    if (result) *result = Native(path, false).rows(QString::fromLatin1(kWorkRows), 7);
    return taken;
}

double runNative(const QString& path, const QString& work, const Work& w, QStringList* result) {
    const bool summary = work == QLatin1String("summary");
    const Native n(path, true);
    if (work == QLatin1String("stats")) {
        QElapsedTimer t;
        t.start();
        const QStringList rows = statsNative(n, w);
        const double taken = seconds(t);
        if (result) *result = rows;
        return taken;
    }
    if (summary) {
        const QString sql = summaryNative(w);
        QElapsedTimer t;
        t.start();
        const QStringList rows = n.rows(sql, 2);
        const double taken = seconds(t);
        if (result) *result = rows;
        return taken;
    }
    n.exec(QStringLiteral("DROP TABLE IF EXISTS tmpYearSum"));
    n.exec(QString::fromLatin1(kCreateNative));
    const QString sql = insertSql(w, true);
    QElapsedTimer t;
    t.start();
    n.exec(sql);
    const double taken = seconds(t);
    if (result) *result = n.rows(QString::fromLatin1(kWorkRows), 7);
    return taken;
}

void showPost(const QString& path) {
    Native n(path, false);
    TsqlSession session(n.db());
    const TsqlSession::Translation t = session.translate(QString::fromLatin1(kPostSql));
    if (!t.error.isEmpty()) die(t.error);
    QTextStream out(stdout);
    out << "-- ours\n" << t.statements.join(QStringLiteral(";\n")) << "\n-- native\n" << kPostSql << "\n";
    for (const QString& sql : {t.statements.join(QStringLiteral(";\n")), QString::fromLatin1(kPostSql)})
        out << "-- plan\n" << n.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql).join(QLatin1Char('\n')) << "\n";
}

void show(const QString& path, const Work& w, bool summary) {
    const QString ours = summary ? summaryOurs(w) : insertSql(w, false);
    const QString native = summary ? summaryNative(w) : insertSql(w, true);
    Native n(path, true);
    if (!summary) {
        n.exec(QStringLiteral("DROP TABLE IF EXISTS tmpYearSum"));
        n.exec(QString::fromLatin1(kCreateNative));
    }
    TsqlSession session(n.db());  // also registers the functions the translation calls
    const TsqlSession::Translation t = session.translate(ours);
    if (!t.error.isEmpty()) die(t.error);
    const QString translated = t.statements.join(QStringLiteral(";\n"));
    QTextStream out(stdout);
    out << "-- ours (T-SQL as the program sends it)\n" << ours << "\n-- ours, as the stand-in gives it to SQLite\n"
        << translated << "\n-- native\n" << native << "\n";
    for (const QString& sql : {translated, native})
        out << "-- plan\n" << n.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql).join(QLatin1Char('\n')) << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int repeat = 5;
    QString outFile;
    bool showOnly = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--repeat") && i + 1 < args.size()) {
            repeat = qMax(1, args[i + 1].toInt());
            args.remove(i, 2);
            --i;
        } else if (args[i] == QLatin1String("--out") && i + 1 < args.size()) {
            outFile = args[i + 1];
            args.remove(i, 2);
            --i;
        } else if (args[i] == QLatin1String("--show")) {
            showOnly = true;
            args.remove(i);
            --i;
        }
    }
    const QStringList works{QStringLiteral("summary"), QStringLiteral("insert"), QStringLiteral("stats"),
                            QStringLiteral("post")};
    if (args.size() != 3 || !works.contains(args[0]) ||
        (args[1] != QLatin1String("ours") && args[1] != QLatin1String("native")))
        die(QStringLiteral("usage: paysum-bench summary|insert|stats|post ours|native DB [--repeat N] [--out FILE] [--show]"));
    const QString work = args[0];
    const bool summary = work == QLatin1String("summary");
    const bool post = work == QLatin1String("post");
    const bool ours = args[1] == QLatin1String("ours");
    const QString path = args[2];
    const Work w = discover(path);
    if (post) ensurePostTable(path, w);
    if (showOnly && post) {
        showPost(path);
        return 0;
    }
    if (showOnly) {
        if (work == QLatin1String("stats")) die(QStringLiteral("--show knows the summary and the insert"));
        show(path, w, summary);
        return 0;
    }

    std::vector<double> runs;
    QStringList result;
    for (int i = 0; i < repeat; ++i) {
        // The rows are kept from the last run only, and only when asked for.
        QStringList* keep = i == repeat - 1 && !outFile.isEmpty() ? &result : nullptr;
        if (post)
            runs.push_back(ours ? runPostOurs(path, keep) : runPostNative(path, keep));
        else
            runs.push_back(ours ? runOurs(path, work, w, keep) : runNative(path, work, w, keep));
    }
    QStringList shown;
    for (double r : runs) shown << QString::number(r, 'f', 3);
    std::printf("runs %s\nbest %.3f s\n", shown.join(QLatin1Char(' ')).toUtf8().constData(),
                *std::min_element(runs.begin(), runs.end()));
    if (!outFile.isEmpty()) {
        QFile f(outFile);
        if (!f.open(QIODevice::WriteOnly)) die(QStringLiteral("cannot write %1").arg(outFile));
        f.write((result.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }
    return 0;
}
