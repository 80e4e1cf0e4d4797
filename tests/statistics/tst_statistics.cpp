/*
 * Exercises the wage statistics end to end on a SQLite database rebuilt from the statistics.sql
 * fixture before each test. Formula text is checked against paydata's columns and turned into SQL,
 * and insert statements fill the work table tmpYearSum. StatRun::run then groups that table into
 * report pages, each written as a .pg header and a .dat of rows, with a .end file closing the set.
 * The helpers read those files back into header lines and pipe-joined rows, so tests compare whole
 * pages. Failure cases block the work table from a second connection or make the database
 * read-only, and one test runs two statistics on two threads.
 */
#include "data/Connection.h"
#include "data/RowsetXml.h"
#include "data/SqliteBackend.h"
#include "platform/GbkText.h"
#include "statistics/FormulaToSql.h"
#include "statistics/StatPageRows.h"
#include "statistics/StatReport.h"
#include "statistics/StatRun.h"
#include "statistics/YearSum.h"
#include "statistics/YearSumStatements.h"
#include "support/LockWaitProbe.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <condition_variable>
#include <mutex>
#include <sqlite3.h>
#include <thread>

// The wage statistics on the embedded database: formulas turned into SQL and checked, the
// work table and its grouping, and the report pages on disk for every mode.
class TestStatistics : public QObject {
    Q_OBJECT

private:
    // Holds pay.db and the report directories; QTemporaryDir removes it with the test object.
    QTemporaryDir dir_;
    // Kept so a second connection, in blockWorkTable or on the second thread, can open the same
    // file.
    QString dbPath_;
    // The main connection: most runs use it, and workRows reads the work table through it.
    Connection cn_;

    // One page as written: its header lines 3 to 12 and its data rows, fields joined by "|".
    struct Page {
        QStringList header;
        QStringList rows;
    };

    static QString fixture() {
        // Gives an empty text if the fixture cannot be read.
        QFile f(TestPaths::fixture(QStringLiteral("statistics.sql")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The default report directory; init removes it so each test sees only its own files.
    QString outDir() const { return dir_.filePath(QStringLiteral("dhget")); }
    QString connectString() const { return QStringLiteral("Provider=SQLite;Data Source=") + dbPath_; }
    // Defaults to 2025-12 through 2026-01, all departments (*) and the default report directory.
    StatRunInput input(const QString& mode, const QString& from = QStringLiteral("202512"),
                       const QString& to = QStringLiteral("202601"), const QString& depts = QStringLiteral("*"),
                       const QString& reportDir = QString()) {
        StatRunInput in;
        in.periodFrom = from;
        in.periodTo = to;
        in.deptRange = depts;
        in.modeText = mode;
        in.reportDir = reportDir.isEmpty() ? outDir() : reportDir;
        // A fixed random value, which gives the set id "42" that pagesOfEveryMode checks.
        in.random = [] { return 0.000042; };
        return in;
    }
    static QStringList dataRows(const QString& path) {
        // Loads a .dat as a rowset. A load failure returns a one-item list holding the error, so
        // the row comparison shows it. Each row's values are joined with '|' in field order.
        QString error;
        auto rs = RowsetXml::loadFile(path, &error);
        if (!rs) return {error};
        QStringList rows;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int f = 0; f < rs->fieldCount(); ++f) cells << rs->value(f).toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    QList<Page> pages(const QString& setId, const QString& dir = QString()) const {
        QList<Page> out;
        const QDir d(dir.isEmpty() ? outDir() : dir);
        for (int n = 1;; ++n) {
            // The stem is the set id followed by a five-digit page number from 1, so set 42's
            // first page is 4200001.pg with 4200001.dat. Reading stops at the first page with no
            // .pg.
            const QString stem = setId + QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
            QFile pg(d.filePath(stem + QStringLiteral(".pg")));
            if (!pg.open(QIODevice::ReadOnly)) break;
            // The .pg text is GBK with CRLF line ends.
            const QStringList lines = GbkText::decode(pg.readAll()).split(QStringLiteral("\r\n"));
            out.append({lines.mid(2, 10), dataRows(d.filePath(stem + QStringLiteral(".dat")))});
            // A page must be 17 lines with the last five empty. Anything else prepends a "bad
            // shape" line to the header, so the header comparison fails and shows the line count.
            if (lines.size() != 17 || !lines.mid(12, 5).join(QString()).isEmpty())
                out.last().header.prepend(QStringLiteral("bad shape: %1 lines").arg(lines.size()));
        }
        return out;
    }
    qint64 workRows() {
        auto rs = cn_.query(QStringLiteral("select count(*) as n from tmpYearSum"));
        // Gives -1 when the query yields no row, which is told apart from an empty table's 0.
        return rs && !rs->eof() ? rs->value(0).toInteger() : -1;
    }
    // Writes on the connection fail as on a database file that is read-only.
    static void makeReadOnly(Connection& cn) {
        // Only a SQLite backend gives the raw handle, so any other backend fails the check.
        // query_only makes every write on this handle fail.
        auto* b = dynamic_cast<SqliteBackend*>(cn.backend());
        QVERIFY(b && sqlite3_exec(b->handle(), "PRAGMA query_only = 1", nullptr, nullptr, nullptr) == SQLITE_OK);
    }
    // How a run or a build finds the database in a failure case: another connection holding
    // it (returned, to be rolled back), or the database read-only for the run's connection.
    std::unique_ptr<Connection> blockWorkTable(const QString& how, Connection& run) {
        // Read-only needs no second connection, so it returns null.
        if (how == QLatin1String("read-only")) {
            makeReadOnly(run);
            return nullptr;
        }
        auto other = std::make_unique<Connection>();
        if (!other->open(connectString()).ok()) return nullptr;
        // "another run" takes the work table with beginExclusive, and "another writer" opens a
        // plain transaction. The no-op update on ini then makes either transaction a writer that
        // holds its lock until rollback.
        const DbStatus s = how == QLatin1String("another run") ? other->beginExclusive(YearSumSql::workTable()) : other->begin();
        // Any setup failure returns null. Callers expect null only for read-only, so a failed
        // setup fails the test.
        if (!s || !other->execute(QStringLiteral("update ini set ini_v = ini_v")).ok()) return nullptr;
        return other;
    }

private Q_SLOTS:
    void init() {
        // Closed before the file it uses is rebuilt.
        cn_.close();
        QDir(outDir()).removeRecursively();
        dbPath_ = dir_.filePath(QStringLiteral("pay.db"));
        QCOMPARE(TestPaths::makeDatabase(dbPath_, fixture()), QString());
        QVERIFY(cn_.open(QStringLiteral("Provider=SQLite;Data Source=") + dbPath_).ok());
    }

    void formulaToSql_data() {
        // An operand between + - * / that is not a number is wrapped as cast(... as money), blanks
        // included; numbers such as .5 stay bare. A trailing operator wraps an empty operand, and
        // 1,000 is not a number, so it is cast.
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("sql");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("one item") << "c001" << "cast(c001 as money)";
        QTest::newRow("one number") << "100" << "100";
        QTest::newRow("item by number") << "c001/2" << "cast(c001 as money)/2";
        QTest::newRow("the example") << "c001+c002*0.5" << "cast(c001 as money)+cast(c002 as money)*0.5";
        QTest::newRow("all four operators") << "c001-c002*3/b001+.5" << "cast(c001 as money)-cast(c002 as money)*3/cast(b001 as money)+.5";
        // " c001 + 12 " splits into " c001 " and " 12 ": the first is cast with its blanks, and
        // the second is a number kept as written.
        QTest::newRow("blanks stay in the operand") << " c001 + 12 " << "cast( c001  as money)+ 12 ";
        QTest::newRow("a trailing operator wraps nothing") << "c001-" << "cast(c001 as money)-cast( as money)";
        QTest::newRow("thousands separator is no number") << "1,000" << "cast(1,000 as money)";
    }
    void formulaToSql() {
        QFETCH(QString, formula);
        QFETCH(QString, sql);
        QCOMPARE(FormulaSql::FormulaToSql(formula), sql);
    }

    // Only numbers and paydata's own column names reach a statement.
    void formulaCheck_data() {
        // badOperand gives nothing when the formula passes. Otherwise it gives the first operand
        // that is neither a number nor a listed column, and an empty operand is reported as the
        // empty string.
        QTest::addColumn<QString>("formula");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QString>("operand");
        QTest::newRow("items and numbers") << "c001+c002*0.5-100" << true << "";
        QTest::newRow("letter case as the server") << "C001+B001" << true << "";
        QTest::newRow("blanks around") << " c001 + 2 " << true << "";
        QTest::newRow("no such column") << "c001+c003" << false << "c003";
        QTest::newRow("two words") << "c001+x y" << false << "x y";
        // The formula splits at '-' too, so "c001);drop table paydata--" yields "c001);drop table
        // paydata" as its first bad operand.
        QTest::newRow("statement text") << "c001);drop table paydata--" << false << "c001);drop table paydata";
        QTest::newRow("quote") << "c001+'1'" << false << "'1'";
        QTest::newRow("bracketed name") << "[c001]" << false << "[c001]";
        QTest::newRow("sign or exponent") << "1e3" << false << "1e3";
        QTest::newRow("thousands separator") << "1,000" << false << "1,000";
        QTest::newRow("empty operand") << "c001+" << false << "";
        QTest::newRow("two operators") << "c001+*2" << false << "";
    }
    void formulaCheck() {
        QFETCH(QString, formula);
        QFETCH(bool, passes);
        QFETCH(QString, operand);
        // Column names match regardless of letter case, as the C001+B001 row shows.
        const QSet<QString> columns{"pay_year", "pay_id", "c001", "c002", "b001"};
        const auto bad = FormulaSql::badOperand(formula, columns);
        QCOMPARE(!bad.has_value(), passes);
        if (bad) QCOMPARE(*bad, operand);
    }

    void statements() {
        // An empty range or * adds no department condition. Otherwise each code is quoted, with
        // embedded quotes doubled: 0'2 gives '0''2'.
        QCOMPARE(YearSumSql::deptClause(QString()), QString());
        QCOMPARE(YearSumSql::deptClause(QStringLiteral("*")), QString());
        QCOMPARE(YearSumSql::deptClause(QStringLiteral("01")), QStringLiteral("and d.dept_code in ('01') "));
        QCOMPARE(YearSumSql::deptClause(QStringLiteral("01,0'2")), QStringLiteral("and d.dept_code in ('01','0''2') "));
        // Here the income part is the literal 0 and the other two are cast formulas. The expected
        // statement shows each value's place in the insert, with the department clause joined to
        // the deptment join.
        YearSumSql::InsertInput in{QStringLiteral("2005"), QStringLiteral("01"), QStringLiteral("01"),
                                   FormulaSql::FormulaToSql(QStringLiteral("c001+c002*0.5")), QStringLiteral("0"),
                                   FormulaSql::FormulaToSql(QStringLiteral("c010")), YearSumSql::deptClause(QStringLiteral("0101,0102"))};
        QCOMPARE(YearSumSql::insertRows(in),
                 QStringLiteral("INSERT INTO tmpYearSum(pay_year,pay_month,dept_code,dept_name,pay_post,pay_id,cell_code,allpay,"
                                "income,tax) SELECT pay_year,pay_month,dept_code,dept_name,pay_post,pay_id,'01',cast(c001 as "
                                "money)+cast(c002 as money)*0.5,0,cast(c010 as money) FROM paydata a INNER JOIN deptment d ON "
                                "d.dept_id=a.dept_id and d.dept_code in ('0101','0102') WHERE pay_year='2005' and pay_month='01'"));
        // Quotes in the code and the year are doubled too, so they stay inside their literals.
        in.code = QStringLiteral("0'1");
        in.year = QStringLiteral("20'05");
        QVERIFY(YearSumSql::insertRows(in).contains(QStringLiteral("'0''1',")));
        QVERIFY(YearSumSql::insertRows(in).contains(QStringLiteral("pay_year='20''05'")));
    }

    void average_data() {
        // The sum is divided by the count and written with two decimals, halves rounded away from
        // zero. 4850.5 / 4 = 1212.625 gives 1212.63, -0.01 / 2 = -0.005 gives -0.01, and 0.0049 /
        // 1 gives 0.00.
        QTest::addColumn<QString>("sum");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("a third") << "1000" << qint64(3) << "333.33";
        QTest::newRow("half rounds up") << "4850.5" << qint64(4) << "1212.63";
        QTest::newRow("negative half away from zero") << "-0.01" << qint64(2) << "-0.01";
        QTest::newRow("whole") << "3160" << qint64(2) << "1580.00";
        QTest::newRow("four decimals") << "0.0049" << qint64(1) << "0.00";
    }
    void average() {
        QFETCH(QString, sum);
        QFETCH(qint64, count);
        QFETCH(QString, text);
        QCOMPARE(StatPageRows::average(Value(*Decimal::parse(sum)), Value(count)), text);
        // A null sum averages to 0.00 whatever the count.
        QCOMPARE(StatPageRows::average(Value(), Value(count)), QStringLiteral("0.00"));
    }

    // Every mode over the year end: row order, the detail sums as the server gives them,
    // the 小计 row from the totals (E3, paid under two posts in 2025-12, counts once there).
    void pagesOfEveryMode_data() {
        // Plain modes give one page with an empty sub-title, a row per post or department and the
        // 小计 last. Month modes give one page per post or department, with a row per month.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("reportId");
        QTest::addColumn<QString>("titles");
        QTest::addColumn<QStringList>("subTitles");
        QTest::addColumn<QList<QStringList>>("rows");
        const QString monthTitles = QStringLiteral("期间,人数,工资总额,期间平均工资");
        // 小计 for 职务: 4850.5 + 3160 + 500 + 300 = 8810.50 for 7 people, 8810.50 / 7 = 1258.64,
        // though the detail counts add up to 8.
        QTest::newRow("职务") << "职务" << "LUD515.N02.V01" << "职务,人数,工资总额,期间平均工资" << QStringList{""}
                            << QList<QStringList>{{"出纳|4|4850.5|1212.63", "工人|2|3160|1580.00", "组长|1|500|500.00",
                                                   "组长'二|1|300|300.00", "小计|7|8810.50|1258.64"}};
        QTest::newRow("部门") << "部门" << "LUD515.N03.V01" << "部门,人数,工资总额,期间平均工资" << QStringList{""}
                            << QList<QStringList>{{"01 财务部|2|2150.5|1075.25", "0101 会计科|1|2000|2000.00",
                                                   "02 生产部|3|3960|1320.00", "04 审计科|1|700|700.00",
                                                   "小计|7|8810.50|1258.64"}};
        QTest::newRow("职务+月份") << "职务+月份" << "LUD515.N04.V01" << monthTitles
                                << QStringList{"职务: 出纳", "职务: 工人", "职务: 组长", "职务: 组长'二"}
                                << QList<QStringList>{{"2025-12|2|3150|1575.00", "2026-01|2|1700.5|850.25", "小计|4|4850.50|1212.63"},
                                                      {"2025-12|1|1560|1560.00", "2026-01|1|1600|1600.00", "小计|2|3160.00|1580.00"},
                                                      {"2025-12|1|500|500.00", "小计|1|500.00|500.00"},
                                                      {"2026-01|1|300|300.00", "小计|1|300.00|300.00"}};
        QTest::newRow("部门+月份") << "部门+月份" << "LUD515.N05.V01" << monthTitles
                                << QStringList{"部门: 01 财务部", "部门: 0101 会计科", "部门: 02 生产部", "部门: 04 审计科"}
                                << QList<QStringList>{{"2025-12|1|1150|1150.00", "2026-01|1|1000.5|1000.50", "小计|2|2150.50|1075.25"},
                                                      {"2025-12|1|2000|2000.00", "小计|1|2000.00|2000.00"},
                                                      {"2025-12|1|2060|2060.00", "2026-01|2|1900|950.00", "小计|3|3960.00|1320.00"},
                                                      {"2026-01|1|700|700.00", "小计|1|700.00|700.00"}};
    }
    void pagesOfEveryMode() {
        QFETCH(QString, mode);
        QFETCH(QString, reportId);
        QFETCH(QString, titles);
        QFETCH(QStringList, subTitles);
        QFETCH(QList<QStringList>, rows);
        QStringList viewed;
        StatRunInput in = input(mode);
        // Records the set id and how many .dat files exist when the viewer is called, and returns
        // true.
        in.viewer = [&](const QString& id, QString*) {
            viewed << id + QStringLiteral(":") + QString::number(QDir(outDir()).entryList({QStringLiteral("*.dat")}, QDir::Files).size());
            return true;
        };
        const StatRunOutcome r = StatRun::run(cn_, in);
        QVERIFY2(r.kind == StatRunOutcome::Kind::Written, qPrintable(r.message));
        QCOMPARE(r.setId, QStringLiteral("42"));
        QCOMPARE(viewed, QStringList{"42:1"});  // once, after page 1
        const QList<Page> written = pages(r.setId);
        QCOMPARE(written.size(), rows.size());
        for (int p = 0; p < written.size(); ++p) {
            QCOMPARE(written[p].header,
                     (QStringList{reportId, "工资总额按" + mode + "统计表", titles, titles, "1500,1500,1500,1500", "1344",
                                  "1111", "0010", subTitles[p], "期间范围: 2025.12 - 2026.01"}));
            QCOMPARE(written[p].rows, rows[p]);
        }
        QVERIFY(QFile::exists(QDir(outDir()).filePath(QStringLiteral("42.end"))));
        // Two files per page plus 42.end, so four month pages make nine files.
        QCOMPARE(QDir(outDir()).entryList(QDir::Files).size(), 2 * rows.size() + 1);
    }

    // The month pages hold what the database grouped, whatever its rule for equal texts: a
    // binary one keeps case apart, a case-insensitive one joins it; a detail row may count no
    // id (NULL) and still belong to its page. Detail and totals that do not add up (the work
    // table changed between the reads) write no page at all.
    void pagesCutByTheDatabasesCounts_data() {
        QTest::addColumn<QStringList>("detail");  // pay_post|pay_year|pay_month|cnt|nrows|allpay
        QTest::addColumn<QStringList>("totals");  // pay_post|cnt|nrows|allpay
        QTest::addColumn<QList<QStringList>>("pages");  // none: the detail cannot be cut
        // Binary: Driver and driver are separate totals rows, so each gets its own page with one
        // month. Case-insensitive: the DRIVER totals (2 rows, 150.5) take both spellings' months,
        // and 150.5 / 2 = 75.25.
        QTest::newRow("binary server keeps case apart")
            << QStringList{"Driver|2025|12|1|1|100", "driver|2026|01|1|1|50.5"}
            << QStringList{"Driver|1|1|100", "driver|1|1|50.5"}
            << QList<QStringList>{{"2025-12|1|100|100.00", "小计|1|100.00|100.00"},
                                  {"2026-01|1|50.5|50.50", "小计|1|50.50|50.50"}};
        QTest::newRow("case-insensitive server joins it")
            << QStringList{"Driver|2025|12|1|1|100", "driver|2026|01|1|1|50.5", "组长'二|2026|01|2|2|10"}
            << QStringList{"DRIVER|2|2|150.5", "组长'二|2|2|10"}
            << QList<QStringList>{{"2025-12|1|100|100.00", "2026-01|1|50.5|50.50", "小计|2|150.50|75.25"},
                                  {"2026-01|2|10|5.00", "小计|2|10.00|5.00"}};
        // A month with no id counts no head and has no pay. It shows as 0|0|0.00 and still sits on
        // the IT page, whose 小计 comes from the totals.
        QTest::newRow("a month of no id")
            << QStringList{"IT|2025|12|1|1|100", "IT|2026|01|0|1|", "工人|2026|01|2|2|300"}
            << QStringList{"IT|1|2|100", "工人|2|2|300"}
            << QList<QStringList>{{"2025-12|1|100|100.00", "2026-01|0|0|0.00", "小计|1|100.00|100.00"},
                                  {"2026-01|2|300|150.00", "小计|2|300.00|150.00"}};
        // The last three rows cannot be cut. The totals claim more rows than the detail has, a
        // detail post has no totals row, or the head counts disagree; each expects no page.
        QTest::newRow("totals count more") << QStringList{"IT|2025|12|1|1|100"} << QStringList{"IT|2|2|100"}
                                           << QList<QStringList>{};
        QTest::newRow("detail left over") << QStringList{"IT|2025|12|1|1|100", "工人|2026|01|1|1|5"}
                                          << QStringList{"IT|1|1|100"} << QList<QStringList>{};
        QTest::newRow("head counts differ") << QStringList{"IT|2025|12|1|1|100", "IT|2026|01|1|1|5"}
                                            << QStringList{"IT|1|2|105"} << QList<QStringList>{};
    }
    void pagesCutByTheDatabasesCounts() {
        QFETCH(QStringList, detail);
        QFETCH(QStringList, totals);
        QFETCH(QList<QStringList>, pages);
        // Builds an in-memory rowset of text fields from pipe-joined rows and leaves it on its
        // first row. cnt and nrows become integers, and an empty cell becomes a null value.
        const auto set = [](const QStringList& names, const QStringList& rows) {
            RecordSet rs;
            for (const QString& name : names) rs.appendField(name, FieldType::Text, 20);
            for (const QString& row : rows) {
                rs.addNew();
                const QStringList cells = row.split(QLatin1Char('|'));
                for (int f = 0; f < cells.size(); ++f) {
                    const bool count = names[f] == QLatin1String("cnt") || names[f] == QLatin1String("nrows");
                    rs.setValue(f, count ? Value(qint64(cells[f].toInt())) : cells[f].isEmpty() ? Value() : Value(cells[f]));
                }
            }
            rs.moveFirst();
            return rs;
        };
        RecordSet payRS = set({"pay_post", "pay_year", "pay_month", "cnt", "nrows", "allpay"}, detail);
        RecordSet sumRS = set({"pay_post", "cnt", "nrows", "allpay"}, totals);
        const StatMode byMonth = *StatMode::fromText(QStringLiteral("职务+月份"));
        const StatPageRows::PageRows cut(payRS, sumRS, byMonth);
        // Cutting by month reports an error exactly when no pages are expected.
        QCOMPARE(cut.error().isEmpty(), !pages.isEmpty());
        for (int p = 0; p < pages.size(); ++p) {
            // Positions are 1-based, so page p is cut for totals row p + 1.
            QVERIFY(sumRS.setAbsolutePosition(p + 1));
            RecordSet page = cut.Query_New(sumRS);
            QStringList lines;
            for (page.moveFirst(); !page.eof(); page.moveNext())
                lines << QStringList{page.value(0).toString(), page.value(1).toString(), page.value(2).toString(), page.value(3).toString()}.join(QLatin1Char('|'));
            QCOMPARE(lines, pages[p]);
        }
        // The plain modes put every detail row on their one page.
        const StatPageRows::PageRows plain(payRS, sumRS, *StatMode::fromText(QStringLiteral("职务")));
        QVERIFY(plain.error().isEmpty());
        // The one extra row is the 小计.
        QCOMPARE(plain.Query_New(sumRS).recordCount(), detail.size() + 1);

        ReportFileSet files(outDir());
        QString error;
        // Prepared with the same fixed random source the runs use.
        QVERIFY(files.prepare([] { return 0.000042; }, &error));
        const SetOutcome written = StatReport::writePages(payRS, sumRS, byMonth, QStringLiteral("202512"),
                                                          QStringLiteral("202601"), files, {});
        QCOMPARE(written.ok(), !pages.isEmpty());
        if (pages.isEmpty()) {
            QVERIFY2(written.error.contains(QStringLiteral("统计明细与合计对不上")), qPrintable(written.error));
            // A set that cannot be cut leaves the directory empty, hidden files included.
            QCOMPARE(QDir(outDir()).entryList(QDir::Files | QDir::Hidden), QStringList());
        } else {
            QCOMPARE(QDir(outDir()).entryList({QStringLiteral("*.dat")}, QDir::Files).size(), pages.size());
        }
    }

    // Variants of one post or department across the months, on the stand-in: the pages are
    // the groups the server's collation formed (case, width and trailing blanks ignored; a
    // leading blank and an accent count), every month of a group on its page, the month rows
    // adding up to its 小计. A sub-title shows whichever variant the server gave the group.
    void pagesGroupAsTheDatabaseGrouped_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("pay");  // yyyymm|dept_id|pay_id|pay_post|c001
        QTest::addColumn<QList<QStringList>>("subTitles");  // each page's: any one of these
        QTest::addColumn<QList<QStringList>>("pages");
        // ＩＴ and IT in 2025-12 are one group: 2 heads, 100 + 1 = 101, average 50.50. The 小计 has 4
        // heads over 601, and 601 / 4 = 150.25.
        QTest::newRow("full-width post")
            << "职务+月份" << QStringList{"202512|1|E1|IT|100", "202512|1|E4|ＩＴ|1", "202601|1|E2|IT|200", "202602|3|E3|ＩＴ|300"}
            << QList<QStringList>{{"职务: IT", "职务: ＩＴ"}}
            << QList<QStringList>{{"2025-12|2|101|50.50", "2026-01|1|200|200.00", "2026-02|1|300|300.00", "小计|4|601.00|150.25"}};
        QTest::newRow("letter case and trailing blanks")
            << "职务+月份"
            << QStringList{"202512|1|E1|Driver|100", "202512|3|E2|DRIVER|50", "202601|1|E1|driver |200", "202602|1|E1|Ｄｒｉｖｅｒ|10"}
            << QList<QStringList>{{"职务: Driver", "职务: DRIVER", "职务: driver", "职务: Ｄｒｉｖｅｒ"}}
            << QList<QStringList>{{"2025-12|2|150|75.00", "2026-01|1|200|200.00", "2026-02|1|10|10.00", "小计|4|360.00|90.00"}};
        // " IT" with its leading blank and "IT" form separate pages, as do Café and Cafe. Each
        // accent page may carry either sub-title.
        QTest::newRow("a leading blank and an accent keep posts apart")  // which of the two accents first is the collation's
            << "职务+月份" << QStringList{"202512|1|E1| IT|100", "202601|1|E1|IT|200", "202602|1|E2|Café|300", "202602|1|E3|Cafe|300"}
            << QList<QStringList>{{"职务: IT"}, {"职务: Cafe", "职务: Café"}, {"职务: Cafe", "职务: Café"}, {"职务: IT"}}
            << QList<QStringList>{{"2025-12|1|100|100.00", "小计|1|100.00|100.00"},
                                  {"2026-02|1|300|300.00", "小计|1|300.00|300.00"},
                                  {"2026-02|1|300|300.00", "小计|1|300.00|300.00"},
                                  {"2026-01|1|200|200.00", "小计|1|200.00|200.00"}};
        // Departments 5 and 6 have codes Ａ1 and a1 and names that differ by a trailing blank, so
        // they make one page.
        QTest::newRow("department code by width, name by trailing blank")
            << "部门+月份" << QStringList{"202512|5|E1|x|100", "202601|6|E2|x|200", "202602|5|E1|x|300"}
            << QList<QStringList>{{"部门: Ａ1 仓库", "部门: a1 仓库"}}
            << QList<QStringList>{{"2025-12|1|100|100.00", "2026-01|1|200|200.00", "2026-02|1|300|300.00", "小计|3|600.00|200.00"}};
        // Departments 7 and 8 share code 05 under two names. They give two pages: E1's two months
        // on one, E2's month on the other.
        QTest::newRow("one code, two names")
            << "部门+月份" << QStringList{"202512|7|E1|x|100", "202601|8|E2|x|200", "202602|7|E1|x|300"}
            << QList<QStringList>{{"部门: 05 市场部"}, {"部门: 05 销售部"}}
            << QList<QStringList>{{"2026-01|1|200|200.00", "小计|1|200.00|200.00"},
                                  {"2025-12|1|100|100.00", "2026-02|1|300|300.00", "小计|2|400.00|200.00"}};
    }
    void pagesGroupAsTheDatabaseGrouped() {
        QFETCH(QString, mode);
        QFETCH(QStringList, pay);
        QFETCH(QList<QStringList>, subTitles);
        QFETCH(QList<QStringList>, pages);
        // Replaces the pay and table data. Table 01 in each of the three months gets a total-pay
        // formula of c001, and departments 5 to 8 are added for the department rows.
        QStringList setup{
            "delete from paycell2", "delete from paydata",
            "insert into paycell2 values ('2025', '12', '01', 'c001', '', '')",
            "insert into paycell2 values ('2026', '01', '01', 'c001', '', '')",
            "insert into paycell2 values ('2026', '02', '01', 'c001', '', '')",
            "insert into deptment values ('5', 'Ａ1', '仓库', '仓库', 0, '99999999', '1')",
            "insert into deptment values ('6', 'a1', '仓库 ', '仓库', 0, '99999999', '1')",
            "insert into deptment values ('7', '05', '销售部', '销售部', 0, '99999999', '1')",
            "insert into deptment values ('8', '05', '市场部', '市场部', 0, '99999999', '1')"};
        for (const QString& row : pay) {
            const QStringList f = row.split(QLatin1Char('|'));
            // A yyyymm of 202512 splits into year 2025 and month 12.
            setup << QStringLiteral("insert into paydata values ('%1', '%2', '%3', '%4', '%5', '%6', '', 0)")
                         .arg(f[0].left(4), f[0].mid(4), f[1], f[2], f[3], f[4]);
        }
        for (const QString& sql : setup) QVERIFY2(cn_.execute(sql).ok(), qPrintable(sql));
        const StatRunOutcome r = StatRun::run(cn_, input(mode, QStringLiteral("202512"), QStringLiteral("202602")));
        QVERIFY2(r.kind == StatRunOutcome::Kind::Written, qPrintable(r.message));
        const QList<Page> written = this->pages(r.setId);
        QCOMPARE(written.size(), pages.size());
        for (int p = 0; p < written.size(); ++p) {
            QVERIFY2(subTitles[p].contains(written[p].header.value(8)), qPrintable(written[p].header.value(8)));
            QCOMPARE(written[p].rows, pages[p]);
        }
    }

    // One insert per period and payroll table with a formula: an empty formula gives 0, a
    // table with only its taxable-income formula gives rows with income alone.
    void workTable() {
        QVERIFY(StatRun::run(cn_, input(QStringLiteral("职务"))).kind == StatRunOutcome::Kind::Written);
        // The key joins year, month, table code and post, and rows come in period and table order.
        auto rs = cn_.query(QStringLiteral("select pay_year+pay_month+' '+cell_code+' '+pay_post as k,allpay,income,tax "
                                           "from tmpYearSum where pay_id='E1' order by pay_year,pay_month,cell_code"));
        QVERIFY(rs.ok());
        QStringList got;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            got << QStringLiteral("%1|%2|%3|%4").arg(rs->text("k"), rs->text("allpay"), rs->text("income"), rs->text("tax"));
        QCOMPARE(got, (QStringList{"202512 01 出纳|1100|0|50", "202512 02 出纳|50|900|0", "202601 01 出纳|1000.5|0|0",
                                   "202601 03 出纳|0|30|0"}));
        // Sixteen rows in all; later tests compare with this count to see the last run's table
        // left as it was.
        QCOMPARE(workRows(), qint64(4 + 4 + 4 + 4));
    }

    // Two pays of 999 999 999 999.9999 (more digits than a double holds) in the work table,
    // the detail sums and the 小计 exact: the 小计 keeps its four decimals rather than round to
    // the "0.00" it is written with otherwise (1999999999999.9998, never 2000000000000.00).
    void bigPaysSumExactly() {
        // E3 and E4 get the big pay in 2026.
        QVERIFY(cn_.execute(QStringLiteral("update paydata set c001 = '999999999999.9999' "
                                           "where pay_year = '2026' and pay_id in ('E3', 'E4')"))
                    .ok());
        const StatRunOutcome r = StatRun::run(cn_, input(QStringLiteral("部门"), "202601", "202601"));
        QVERIFY2(r.kind == StatRunOutcome::Kind::Written, qPrintable(r.message));
        // 02 生产部: 1999999999999.9998 / 2 = 999999999999.9999, written as 1000000000000.00. 小计:
        // 1000.5 + 1999999999999.9998 + 700 = 2000000001700.4998, and / 4 = 500000000425.12495,
        // written as 500000000425.12.
        QCOMPARE(pages(r.setId).value(0).rows,
                 (QStringList{"01 财务部|1|1000.5|1000.50", "02 生产部|2|1999999999999.9998|1000000000000.00",
                              "04 审计科|1|700|700.00", "小计|4|2000000001700.4998|500000000425.12"}));
        auto rs = cn_.query(QStringLiteral("select allpay from tmpYearSum where pay_id = 'E3'"));
        QVERIFY(rs.ok());
        // The work table keeps E3's pay with all four decimals.
        QCOMPARE(rs->text(QStringLiteral("allpay")), QStringLiteral("999999999999.9999"));
    }

    void departmentRange() {
        // Codes 0101 and 02 select those departments alone; 01 is left out though 0101 begins with
        // it.
        StatRunOutcome r = StatRun::run(cn_, input(QStringLiteral("部门"), "202512", "202601", QStringLiteral("0101,02")));
        QVERIFY2(r.kind == StatRunOutcome::Kind::Written, qPrintable(r.message));
        QCOMPARE(pages(r.setId).value(0).rows,
                 (QStringList{"0101 会计科|1|2000|2000.00", "02 生产部|3|3960|1320.00", "小计|4|5960.00|1490.00"}));
        QDir(outDir()).removeRecursively();
        // A range is codes, never statement text.
        r = StatRun::run(cn_, input(QStringLiteral("部门"), "202512", "202601", QStringLiteral("01') or ('1'='1")));
        QCOMPARE(int(r.kind), int(StatRunOutcome::Kind::NoRows));
        QCOMPARE(workRows(), qint64(0));
    }

    // Nothing in the range, or a range that runs backwards: the message, no file at all,
    // files of earlier sets left alone.
    void noData_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("reversed") << "202601" << "202512";
        QTest::newRow("no formulas") << "202602" << "202612";
        QTest::newRow("only empty formulas") << "202601" << "202601";
    }
    void noData() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        // Only this row empties 2026's formulas first, so the one-month range has nothing to
        // insert.
        if (QTest::currentDataTag() == QLatin1String("only empty formulas")) {
            QVERIFY(cn_.execute(QStringLiteral("update paycell2 set formula1='',formula2='',formula3='' "
                                               "where cell_year='2026'")).ok());
        }
        // An .end file from an earlier set, which the run must leave as the only file.
        QVERIFY(QDir().mkpath(outDir()));
        QFile old(QDir(outDir()).filePath(QStringLiteral("7.end")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        const StatRunOutcome r = StatRun::run(cn_, input(QStringLiteral("部门+月份"), from, to));
        QCOMPARE(int(r.kind), int(StatRunOutcome::Kind::NoRows));
        QCOMPARE(r.message, QStringLiteral("没有查询到相关数据！\r\n请重新设定查询条件！"));
        QCOMPARE(QDir(outDir()).entryList(QDir::Files), QStringList{"7.end"});
        QCOMPARE(workRows(), qint64(0));
    }

    // A formula that is no formula stops the run before the work table is touched; one the
    // server cannot compute stops it at its statement, with the server's text.
    void failingFormula() {
        QVERIFY(StatRun::run(cn_, input(QStringLiteral("职务"))).kind == StatRunOutcome::Kind::Written);
        QDir(outDir()).removeRecursively();
        // Split at '-', the second operand is "5000;delete from paydata". The message names it
        // beside the period, the table code, the column and the whole formula.
        QVERIFY(cn_.execute(QStringLiteral("update paycell2 set formula2='c001-5000;delete from paydata' "
                                           "where cell_year='2025' and cell_month='12' and cell_code='02'")).ok());
        StatRunOutcome r = StatRun::run(cn_, input(QStringLiteral("职务")));
        QCOMPARE(int(r.kind), int(StatRunOutcome::Kind::Error));
        for (const char* part : {"2025年12月", "“02”", "应纳税所得额", "c001-5000;delete from paydata", "5000;delete from paydata"})
            QVERIFY2(r.message.contains(QString::fromUtf8(part)), qPrintable(r.message));
        QCOMPARE(workRows(), qint64(16));  // the last run's table, untouched
        QVERIFY(!QDir(outDir()).exists());

        // pay_post passes the check as a paydata column. The statement holding cast(pay_post as
        // money) fails on the server, and that statement is in the message.
        QVERIFY(cn_.execute(QStringLiteral("update paycell2 set formula2='pay_post' "
                                           "where cell_year='2025' and cell_month='12' and cell_code='02'")).ok());
        r = StatRun::run(cn_, input(QStringLiteral("职务")));
        QCOMPARE(int(r.kind), int(StatRunOutcome::Kind::Error));
        QVERIFY2(r.message.contains(QStringLiteral("cast(pay_post as money)")), qPrintable(r.message));
        QCOMPARE(workRows(), qint64(16));  // a failed run is undone: the last run's table again
        QVERIFY(!QDir(outDir()).exists());
    }

    // A temporary table left by a run that stopped half-way, an unknown mode, a viewer
    // closed while later pages are written.
    void leftoversModesAndCancel() {
        // A leftover temporary table does not stop the month run.
        QVERIFY(cn_.execute(QStringLiteral("SELECT pay_id INTO #tmpYearSum2 FROM paydata")).ok());
        StatRunOutcome r = StatRun::run(cn_, input(QStringLiteral("职务+月份")));
        QVERIFY2(r.kind == StatRunOutcome::Kind::Written, qPrintable(r.message));

        // 月份 alone is not a mode, so the run is refused and the message lists the four modes.
        r = StatRun::run(cn_, input(QStringLiteral("月份")));
        QCOMPARE(int(r.kind), int(StatRunOutcome::Kind::Refused));
        QCOMPARE(r.message, QStringLiteral("统计方式“月份”不是可选的统计方式（职务、职务+月份、部门、部门+月份）。"));

        QDir(outDir()).removeRecursively();
        StatRunInput in = input(QStringLiteral("部门+月份"));
        // The viewer removes page 1's .pg and returns the result of that removal. The run then
        // ends as cancelled and leaves no file of the set.
        in.viewer = [&](const QString& id, QString*) { return QFile::remove(QDir(outDir()).filePath(id + "00001.pg")); };
        r = StatRun::run(cn_, in);
        QCOMPARE(int(r.kind), int(StatRunOutcome::Kind::Cancelled));
        QCOMPARE(QDir(outDir()).entryList(QDir::Files), QStringList());
    }

    // Two runs on one database at the same time take turns on the work table: the second,
    // started while the first owns it, waits (as the database sees it, nothing is timed) and
    // does its work after the first has read its rows; each report is the one it gives alone.
    void twoRunsTakeTurns() {
#ifdef Q_OS_WIN
        // Under Wine the second run's thread now and then dies of an access violation (about one
        // run in ten, with or without the grouping and cache changes); the offices run each
        // operator's statistics in a process of its own, which this test does not. Open.
        QSKIP("two runs on two threads of one process crash now and then under Wine; see the note in the README");
#endif
        // Each run first runs alone into its own -alone directory, giving the pages the shared
        // runs must match.
        const QString firstDir = dir_.filePath(QStringLiteral("first")), secondDir = dir_.filePath(QStringLiteral("second"));
        const auto firstInput = [&](const QString& dir) { return input(QStringLiteral("部门+月份"), "202512", "202601", "*", dir); };
        const auto secondInput = [&](const QString& dir) {
            return input(QStringLiteral("职务+月份"), "202512", "202601", QStringLiteral("0101,02"), dir);
        };
        const StatRunOutcome firstAlone = StatRun::run(cn_, firstInput(firstDir + QStringLiteral("-alone")));
        const StatRunOutcome secondAlone = StatRun::run(cn_, secondInput(secondDir + QStringLiteral("-alone")));
        QVERIFY2(firstAlone.kind == StatRunOutcome::Kind::Written, qPrintable(firstAlone.message));
        QVERIFY2(secondAlone.kind == StatRunOutcome::Kind::Written, qPrintable(secondAlone.message));

        // m guards events, secondWaited and secondDone; changed wakes the first thread when any of
        // them changes.
        std::mutex m;
        std::condition_variable changed;
        QStringList events;  // in the order they happened
        bool secondWaited = false, secondDone = false;
        const auto note = [&](const QString& e) {
            const std::lock_guard<std::mutex> l(m);
            events << e;
            changed.notify_all();
        };
        StatRunOutcome second;
        std::thread secondThread;
        StatRunInput first = firstInput(firstDir);
        // Runs on the first run's thread at each step. It notes the step and, at 计算小计, starts the
        // second run.
        first.progress = [&](const QString& step, int, int) {
            note(QStringLiteral("first: ") + step);
            // joinable is true once the thread has started, so a later 计算小计 step starts nothing
            // more.
            if (step != QStringLiteral("计算小计") || secondThread.joinable()) return;
            // The first has built its table and is about to read its totals: the second starts
            // now, and the first goes on once the second waits (or, if it does not, has ended).
            secondThread = std::thread([&] {
                // The second run has its own connection on its own thread.
                Connection cn;
                if (cn.open(connectString()).ok()) {
                    // The probe's callback runs when this connection has to wait for a lock; only
                    // the first wait is recorded.
                    LockWaitProbe probe(cn, [&] {
                        const std::lock_guard<std::mutex> l(m);
                        if (secondWaited) return;
                        secondWaited = true;
                        events << QStringLiteral("second waits");
                        changed.notify_all();
                    });
                    StatRunInput in = secondInput(secondDir);
                    in.progress = [&](const QString& what, int, int) { note(QStringLiteral("second: ") + what); };
                    second = StatRun::run(cn, in);
                }
                const std::lock_guard<std::mutex> l(m);
                secondDone = true;
                changed.notify_all();
            });
            // The wait releases m while blocked, so the second thread can note its events. The 60
            // seconds cap it if neither wait nor end happens.
            std::unique_lock<std::mutex> l(m);
            changed.wait_for(l, std::chrono::seconds(60), [&] { return secondWaited || secondDone; });
        };
        const StatRunOutcome firstOut = StatRun::run(cn_, first);
        // Joined after the first run ends, so second is written before it is read.
        if (secondThread.joinable()) secondThread.join();

        QVERIFY2(firstOut.kind == StatRunOutcome::Kind::Written, qPrintable(firstOut.message));
        QVERIFY2(second.kind == StatRunOutcome::Kind::Written, qPrintable(second.message));
        QVERIFY2(secondWaited, qPrintable(events.join(QLatin1String(", "))));
        // The second builds its work table only after the first has reached its totals step.
        const int firstTotals = int(events.indexOf(QStringLiteral("first: 计算小计")));
        const int secondWork = int(events.indexOf(QStringLiteral("second: 生成统计工作表")));
        QVERIFY2(firstTotals >= 0 && secondWork > firstTotals, qPrintable(events.join(QLatin1String(", "))));
        // Each shared run's pages must equal those of the same run alone, row for row.
        const QList<Page> firstPages = pages(firstOut.setId, firstDir), secondPages = pages(second.setId, secondDir);
        QCOMPARE(firstPages.size(), pages(firstAlone.setId, firstDir + QStringLiteral("-alone")).size());
        for (int p = 0; p < firstPages.size(); ++p)
            QCOMPARE(firstPages[p].rows, pages(firstAlone.setId, firstDir + QStringLiteral("-alone"))[p].rows);
        QCOMPARE(secondPages.size(), pages(secondAlone.setId, secondDir + QStringLiteral("-alone")).size());
        for (int p = 0; p < secondPages.size(); ++p)
            QCOMPARE(secondPages[p].rows, pages(secondAlone.setId, secondDir + QStringLiteral("-alone"))[p].rows);
    }

    // A run that cannot have the work table to itself says why and writes nothing; the table
    // keeps what the last run left. A run waits for another one only up to the statement
    // time-out (one second here).
    void runWithoutTheWorkTable_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");
        // The one second in this reason matches the time-out that the run's connection is opened
        // with.
        QTest::newRow("another run owns it") << "another run" << "'tmpYearSum' 正被另一个连接使用（数据库正被另一个连接写入），等了 1 秒仍没有释放。";
        QTest::newRow("another connection writes") << "another writer" << "'tmpYearSum' 正被另一个连接使用";
        QTest::newRow("read-only database") << "read-only" << "数据库文件是只读的，不能写入。";
    }
    void runWithoutTheWorkTable() {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        // A first run leaves the 16-row table that must survive the failure.
        QVERIFY(StatRun::run(cn_, input(QStringLiteral("职务"))).kind == StatRunOutcome::Kind::Written);
        QDir(outDir()).removeRecursively();

        Connection run;
        Connection::Options options;
        // The run's connection waits at most one second per statement.
        options.commandTimeoutSeconds = 1;
        QVERIFY(run.open(connectString(), options).ok());
        const std::unique_ptr<Connection> other = blockWorkTable(how, run);
        // Only the read-only case has no second connection.
        QCOMPARE(!other, how == QLatin1String("read-only"));
        const StatRunOutcome r = StatRun::run(run, input(QStringLiteral("部门+月份")));
        QCOMPARE(int(r.kind), int(StatRunOutcome::Kind::Error));
        // The message is the fixed explanation followed by the cause.
        QVERIFY2(r.message.startsWith(StatRun::workTableNotTakenMessage() + reason), qPrintable(r.message));
        QVERIFY(!QDir(outDir()).exists());
        // Rolled back before the table is counted on cn_, so the other connection no longer holds
        // it.
        if (other) QVERIFY(other->rollback().ok());
        QCOMPARE(workRows(), qint64(16));
    }

    // The work table's drop is let pass only when the table is not there: a drop that fails
    // for another reason ends the build with its own message, not with the creation's
    // "already there" that follows it.
    void workTableDropFailureTellsItsCause_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");
        QTest::newRow("locked by another writer") << "another writer" << "数据库文件正被另一个连接锁定";
        QTest::newRow("read-only database") << "read-only" << "数据库文件是只读的，不能写入。";
    }
    void workTableDropFailureTellsItsCause() {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        // A first run makes sure the work table exists, so the build's drop has a table to drop.
        QVERIFY(StatRun::run(cn_, input(QStringLiteral("职务"))).kind == StatRunOutcome::Kind::Written);
        Connection run;
        Connection::Options options;
        options.commandTimeoutSeconds = 1;
        QVERIFY(run.open(connectString(), options).ok());
        const std::unique_ptr<Connection> other = blockWorkTable(how, run);
        // Building the work table alone shows which statement failed: the drop, with a message
        // that begins with its cause.
        const auto built = YearSum::BuildYearSum(run, {QStringLiteral("202512"), QStringLiteral("202601"), QStringLiteral("*"),
                                                       *StatMode::fromText(QStringLiteral("职务")), {}});
        QVERIFY(!built.ok());
        QVERIFY2(built.error().message.startsWith(reason), qPrintable(built.error().text()));
        QCOMPARE(built.error().statement, YearSumSql::dropWorkTable());
        if (other) QVERIFY(other->rollback().ok());
    }
};

// Runs with a core application and no widgets.
QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
