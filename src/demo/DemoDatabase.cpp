#include "demo/DemoDatabase.h"

#include "demo/DemoCatalog.h"
#include "demo/DemoDeptTree.h"
#include "demo/DemoRandom.h"
#include "demo/DemoStaff.h"
#include "demo/SqliteStatement.h"
#include "settings/CellGrid.h"
#include "settings/ItemFormula.h"

#include <sqlite3.h>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

using C = DemoCatalog;
constexpr std::int64_t U = DemoStaff::kUnit;

struct Period {
    char year[12];
    char month[12];
    int y;
    int m;
};

std::vector<Period> periodsEndingLast(int count) {
    std::vector<Period> list;
    const int last = DemoDatabase::kLastYear * 12 + (DemoDatabase::kLastMonth - 1);
    for (int i = last - count + 1; i <= last; ++i) {
        Period p{};
        p.y = i / 12;
        p.m = i % 12 + 1;
        std::snprintf(p.year, sizeof p.year, "%04d", p.y);
        std::snprintf(p.month, sizeof p.month, "%02d", p.m);
        list.push_back(p);
    }
    return list;
}

// An amount as the platform writes a number: no padding, at most four decimals,
// trailing zeros dropped ("5234.5", "0.0125", "-3", "0").
int formatUnits(std::int64_t v, char* out) {
    char* p = out;
    if (v < 0) {
        *p++ = '-';
        v = -v;
    }
    char digits[24];
    int n = 0;
    for (std::int64_t whole = v / U; n == 0 || whole > 0; whole /= 10) digits[n++] = char('0' + whole % 10);
    while (n > 0) *p++ = digits[--n];
    int frac = int(v % U);
    if (frac) {
        *p++ = '.';
        for (int d = 1000; d > 0 && frac; d /= 10) {
            *p++ = char('0' + frac / d);
            frac %= d;
        }
    }
    *p = '\0';
    return int(p - out);
}

bool isIndex(const QString& statement) {
    static const QRegularExpression re(QStringLiteral("^create\\s+(unique\\s+)?index\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(statement).hasMatch();
}

QString writeSettings(sqlite3* db, const Period& last) {
    SqliteStatement ini(db, "insert into ini (ini_t, ini_n, ini_v) values (?, ?, ?)");
    const std::string month = std::string(last.year) + last.month;
    ini.text("SYS").text("处理月份").text(month).run();
    ini.text("SYS").text("单位名称").text("华兴机械制造有限公司").run();
    ini.text("SYS").text("个税起征点").text("5000").run();
    if (!ini.ok()) return ini.error();

    SqliteStatement log(db,
                        "insert into oper_rec (op_name, start_time, stop_time, op_module, error_des) "
                        "values (?, ?, ?, ?, ?)");
    log.text("张会计").text("20261130090512").text("20261130091733").text("工资汇总表").text(" ").run();
    log.text(DemoDatabase::kOperator)
        .text(DemoDatabase::kOperatorStart)
        .null()
        .text("工资汇总表")
        .null()
        .run();
    return log.error();
}

QString writeDepartments(sqlite3* db, const DemoDeptTree& tree) {
    SqliteStatement ins(
        db,
        "insert into deptment (dept_id, dept_code, dept_name, long_name, dept_level, stop_date, Z, Y) "
        "values (?, ?, ?, ?, ?, ?, ?, ?)");
    for (const DemoDeptTree::Dept& d : tree.depts()) {
        ins.text(d.id).text(d.code).text(d.name).text(d.longName).integer(d.level).text(d.stopDate);
        ins.text(&d.z, 1).text(&d.y, 1).run();
    }
    return ins.error();
}

QString writeItems(sqlite3* db, const std::vector<Period>& periods, int tables) {
    SqliteStatement item(
        db, "insert into payitem (item_field, item_name, item_type, item_Dec) values (?, ?, ?, ?)");
    for (const C::Item& i : C::items())
        item.text(i.column).text(i.name).text(&i.type, 1).integer(i.decimals).run();
    if (!item.ok()) return item.error();

    SqliteStatement cell(
        db,
        "insert into paycell (cell_year, cell_month, cell_code, cell_name, item_code, item_field) "
        "values (?, ?, ?, ?, ?, ?)");
    SqliteStatement formula(
        db,
        "insert into paycell2 (cell_year, cell_month, cell_code, formula1, formula2, formula3) "
        "values (?, ?, ?, ?, ?, ?)");
    for (const Period& p : periods) {
        for (int t = 0; t < tables; ++t) {
            if (!C::tableInMonth(t, p.m)) continue;
            const C::Table& table = C::tables()[std::size_t(t)];
            int position = 0;
            for (C::Field f : table.layout) {
                if (!C::fieldInMonth(f, p.m)) continue;
                cell.text(p.year).text(p.month).text(table.code).text(table.name).integer(++position);
                cell.text(C::item(f).column).run();
            }
            formula.text(p.year).text(p.month).text(table.code);
            // The formulas go in as the income item settings store them: checked against the
            // items the grid offers for this table and month, in their stored form.
            FormulaItemList offered;
            static const QRegularExpression formulaField(QStringLiteral("^c[0-2][0-9][0-9]$"));
            for (C::Field f : table.layout) {
                const C::Item& i = C::item(f);
                if (C::fieldInMonth(f, p.m) && formulaField.match(QLatin1String(i.column)).hasMatch() &&
                    (i.type == '2' || i.type == '7' || i.type == '8'))
                    offered.append({QString::fromLatin1(i.column), QString::fromUtf8(i.name)});
            }
            const char* const typed[] = {table.formula1, table.formula2, table.formula3};
            std::string stored[3];  // bound by reference until run()
            for (int k = 0; k < 3; ++k) {
                const ItemFormula::Check check =
                    ItemFormula::CheckFormula(QString::fromUtf8(typed[k]), offered, CellGrid::title(k), true);
                if (check.outcome != ItemFormula::Outcome::Ok)
                    return QStringLiteral("演示公式“%1”没有通过检查：%2").arg(QString::fromUtf8(typed[k]), check.message);
                stored[k] = check.stored.toStdString();
                formula.text(stored[k]);
            }
            formula.run();
        }
    }
    return cell.ok() ? formula.error() : cell.error();
}

std::string payInsert() {
    std::string columns = "pay_year, pay_month, dept_id, pay_id, pay_name, pay_post";
    std::string marks = "?, ?, ?, ?, ?, ?";
    for (const C::Item& i : C::items()) {
        columns += ", ";
        columns += i.column;
        marks += ", ?";
    }
    return "insert into paydata (" + columns + ") values (" + marks + ")";
}

QString writePayRows(sqlite3* db, const std::vector<Period>& periods, const DemoDeptTree& tree,
                     const DemoDatabase::Options& options, DemoRandom& rng, DemoDatabase::Summary& summary,
                     const DemoDatabase::ProgressFn& progress) {
    SqliteStatement ins(db, payInsert().c_str());
    if (!ins.ok()) return ins.error();
    DemoStaff staff(tree, options.employees, periods.front().y, periods.front().m, options.tables >= 2, rng);
    const std::vector<C::Item>& items = C::items();
    char buffer[C::FieldCount * 24];
    for (std::size_t i = 0; i < periods.size(); ++i) {
        const Period& p = periods[i];
        if (i > 0) staff.nextPeriod(p.y, p.m);
        const bool bonus = options.tables >= 3 && C::tableInMonth(2, p.m);
        const qint64 before = summary.payRows;
        if (progress)
            progress(QStringLiteral("工资数据 %1-%2（第 %3/%4 期）")
                         .arg(QString::fromLatin1(p.year), QString::fromLatin1(p.month))
                         .arg(i + 1)
                         .arg(periods.size()),
                     -1);
        staff.payRows(p.y, p.m, bonus, [&](const DemoStaff::Row& row) {
            const DemoStaff::Employee& e = *row.who;
            ins.text(p.year, 4).text(p.month, 2).text(tree.depts()[std::size_t(e.dept)].id).text(e.payId);
            ins.text(e.name).text(C::post(e.post).name);
            char* at = buffer;
            for (const C::Item& item : items) {
                const std::int64_t v = row.amount[item.field];
                switch (item.storage) {
                    case C::Storage::Text:
                        ins.text(row.text[item.field]);
                        break;
                    case C::Storage::NumberText:
                        if (v == DemoStaff::kEmpty) {
                            ins.text("", 0);
                        } else {
                            const int n = formatUnits(v, at);
                            ins.text(at, n);
                            at += n + 1;
                        }
                        break;
                    case C::Storage::Money:  // what a numeric column makes of the number's text
                        if (v % U == 0)
                            ins.integer(v / U);
                        else
                            ins.real(double(v) / double(U));
                        break;
                }
            }
            ins.run();
            if ((++summary.payRows & 4095) == 0 && progress) progress(QString(), summary.payRows - before);
        });
        if (!ins.ok()) return ins.error();
    }
    summary.people = staff.hired();
    return QString();
}

QString fill(sqlite3* db, const DemoDatabase::Options& options, DemoDatabase::Summary& summary,
             const DemoDatabase::ProgressFn& progress) {
    auto step = [&progress](const QString& what) {
        if (progress) progress(what, -1);
    };
    // A new file that nobody else reads until it is renamed into place: no journal needed.
    for (const char* pragma :
         {"PRAGMA journal_mode=OFF", "PRAGMA synchronous=OFF", "PRAGMA locking_mode=EXCLUSIVE",
          "PRAGMA cache_size=-65536", "PRAGMA temp_store=MEMORY"})
        if (QString e = SqliteStatement::exec(db, pragma); !e.isEmpty()) return e;
    if (QString e = SqliteStatement::exec(db, "BEGIN"); !e.isEmpty()) return e;

    step(QStringLiteral("表结构"));
    // Indexes come after the rows: building them once is far quicker than keeping them up.
    QStringList indexes;
    for (const QString& s : DemoDatabase::schemaStatements()) {
        if (isIndex(s)) {
            indexes << s;
        } else if (QString e = SqliteStatement::exec(db, s.toUtf8().constData()); !e.isEmpty()) {
            return e;
        }
    }

    DemoRandom rng(options.seed);
    const std::vector<Period> periods = periodsEndingLast(options.periods);
    const DemoDeptTree tree(options.employees);
    summary.departments = int(tree.depts().size());
    summary.firstPeriod =
        QString::fromLatin1(periods.front().year) + QString::fromLatin1(periods.front().month);
    summary.lastPeriod = QString::fromLatin1(periods.back().year) + QString::fromLatin1(periods.back().month);

    step(QStringLiteral("部门和工资项目"));
    if (QString e = writeSettings(db, periods.back()); !e.isEmpty()) return e;
    if (QString e = writeDepartments(db, tree); !e.isEmpty()) return e;
    if (QString e = writeItems(db, periods, options.tables); !e.isEmpty()) return e;
    if (QString e = writePayRows(db, periods, tree, options, rng, summary, progress); !e.isEmpty()) return e;
    step(QStringLiteral("索引"));
    for (const QString& s : indexes)
        if (QString e = SqliteStatement::exec(db, s.toUtf8().constData()); !e.isEmpty()) return e;
    return SqliteStatement::exec(db, "COMMIT");
}

std::filesystem::path fsPath(const QString& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

}  // namespace

QString DemoDatabase::schemaSql() {
    QFile f(QStringLiteral(":/demo/schema.sql"));
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}

QStringList DemoDatabase::schemaStatements() {
    QString script = schemaSql();
    static const QRegularExpression comment(QStringLiteral("--[^\\n]*"));  // the script quotes no "--"
    script.remove(comment);
    QStringList statements;
    for (const QString& s : script.split(QLatin1Char(';')))
        if (!s.trimmed().isEmpty()) statements << s.trimmed();
    return statements;
}

QString DemoDatabase::create(const QString& path, const Options& options, Summary* summary,
                             const ProgressFn& progress) {
    if (options.employees < 1 || options.employees > kMaxEmployees)
        return QStringLiteral("职工人数应为 1 至 %1").arg(kMaxEmployees);
    if (options.periods < 1 || options.periods > kMaxPeriods)
        return QStringLiteral("期间数应为 1 至 %1").arg(kMaxPeriods);
    if (options.tables < 1 || options.tables > kMaxTables)
        return QStringLiteral("工资表数应为 1 至 %1").arg(kMaxTables);
    if (path.isEmpty()) return QStringLiteral("没有给出数据库文件的路径");
    if (QFileInfo(path).isDir()) return QStringLiteral("无法写入 %1：这是一个文件夹").arg(path);

    // Built beside the target and renamed over it, so that nobody opens half a database.
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(part.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString e = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        QFile::remove(part);
        return QStringLiteral("无法写入 %1：%2").arg(path, e);
    }
    Summary local;
    QString error = fill(db, options, local, progress);
    if (sqlite3_close(db) != SQLITE_OK && error.isEmpty())
        error = QStringLiteral("无法关闭数据库");
    if (error.isEmpty()) {
        std::error_code ec;
        std::filesystem::rename(fsPath(part), fsPath(path), ec);
        if (ec) error = QStringLiteral("无法写入 %1：%2").arg(path, QString::fromStdString(ec.message()));
    } else {
        error = QStringLiteral("无法写入 %1：%2").arg(path, error);
    }
    if (!error.isEmpty()) {
        QFile::remove(part);
        return error;
    }
    if (summary) *summary = local;
    return QString();
}
