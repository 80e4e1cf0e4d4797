#include "data/Connection.h"
#include "data/RowsetXml.h"
#include "platform/GbkText.h"
#include "statistics/FormulaToSql.h"
#include "statistics/StatPageRows.h"
#include "statistics/StatRun.h"
#include "statistics/YearSumStatements.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The wage statistics on the embedded database: formulas turned into SQL and checked, the
// work table and its grouping, and the report pages on disk for every mode.
class TestStatistics : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString dbPath_;
    Connection cn_;

    // One page as written: its header lines 3 to 12 and its data rows, fields joined by "|".
    struct Page {
        QStringList header;
        QStringList rows;
    };

    static QString fixture() {
        QFile f(TestPaths::fixture(QStringLiteral("statistics.sql")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString outDir() const { return dir_.filePath(QStringLiteral("dhget")); }
    StatRunInput input(const QString& mode, const QString& from = QStringLiteral("202512"),
                       const QString& to = QStringLiteral("202601"), const QString& depts = QStringLiteral("*")) {
        StatRunInput in;
        in.periodFrom = from;
        in.periodTo = to;
        in.deptRange = depts;
        in.modeText = mode;
        in.reportDir = outDir();
        in.random = [] { return 0.000042; };
        return in;
    }
    static QStringList dataRows(const QString& path) {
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
    QList<Page> pages(const QString& setId) const {
        QList<Page> out;
        const QDir d(outDir());
        for (int n = 1;; ++n) {
            const QString stem = setId + QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
            QFile pg(d.filePath(stem + QStringLiteral(".pg")));
            if (!pg.open(QIODevice::ReadOnly)) break;
            const QStringList lines = GbkText::decode(pg.readAll()).split(QStringLiteral("\r\n"));
            out.append({lines.mid(2, 10), dataRows(d.filePath(stem + QStringLiteral(".dat")))});
            if (lines.size() != 17 || !lines.mid(12, 5).join(QString()).isEmpty())
                out.last().header.prepend(QStringLiteral("bad shape: %1 lines").arg(lines.size()));
        }
        return out;
    }
    qint64 workRows() {
        auto rs = cn_.query(QStringLiteral("select count(*) as n from tmpYearSum"));
        return rs && !rs->eof() ? rs->value(0).toInteger() : -1;
    }

private Q_SLOTS:
    void init() {
        cn_.close();
        QDir(outDir()).removeRecursively();
        dbPath_ = dir_.filePath(QStringLiteral("pay.db"));
        QCOMPARE(TestPaths::makeDatabase(dbPath_, fixture()), QString());
        QVERIFY(cn_.open(QStringLiteral("Provider=SQLite;Data Source=") + dbPath_).ok());
    }

    void formulaToSql_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("sql");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("one item") << "c001" << "cast(c001 as money)";
        QTest::newRow("one number") << "100" << "100";
        QTest::newRow("item by number") << "c001/2" << "cast(c001 as money)/2";
        QTest::newRow("the example") << "c001+c002*0.5" << "cast(c001 as money)+cast(c002 as money)*0.5";
        QTest::newRow("all four operators") << "c001-c002*3/b001+.5" << "cast(c001 as money)-cast(c002 as money)*3/cast(b001 as money)+.5";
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
        QTest::addColumn<QString>("formula");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QString>("operand");
        QTest::newRow("items and numbers") << "c001+c002*0.5-100" << true << "";
        QTest::newRow("letter case as the server") << "C001+B001" << true << "";
        QTest::newRow("blanks around") << " c001 + 2 " << true << "";
        QTest::newRow("no such column") << "c001+c003" << false << "c003";
        QTest::newRow("two words") << "c001+x y" << false << "x y";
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
        const QSet<QString> columns{"pay_year", "pay_id", "c001", "c002", "b001"};
        const auto bad = FormulaSql::badOperand(formula, columns);
        QCOMPARE(!bad.has_value(), passes);
        if (bad) QCOMPARE(*bad, operand);
    }

    void statements() {
        QCOMPARE(YearSumSql::deptClause(QString()), QString());
        QCOMPARE(YearSumSql::deptClause(QStringLiteral("*")), QString());
        QCOMPARE(YearSumSql::deptClause(QStringLiteral("01")), QStringLiteral("and d.dept_code in ('01') "));
        QCOMPARE(YearSumSql::deptClause(QStringLiteral("01,0'2")), QStringLiteral("and d.dept_code in ('01','0''2') "));
        YearSumSql::InsertInput in{QStringLiteral("2005"), QStringLiteral("01"), QStringLiteral("01"),
                                   FormulaSql::FormulaToSql(QStringLiteral("c001+c002*0.5")), QStringLiteral("0"),
                                   FormulaSql::FormulaToSql(QStringLiteral("c010")), YearSumSql::deptClause(QStringLiteral("0101,0102"))};
        QCOMPARE(YearSumSql::insertRows(in),
                 QStringLiteral("INSERT INTO tmpYearSum(pay_year,pay_month,dept_code,dept_name,pay_post,pay_id,cell_code,allpay,"
                                "income,tax) SELECT pay_year,pay_month,dept_code,dept_name,pay_post,pay_id,'01',cast(c001 as "
                                "money)+cast(c002 as money)*0.5,0,cast(c010 as money) FROM paydata a INNER JOIN deptment d ON "
                                "d.dept_id=a.dept_id and d.dept_code in ('0101','0102') WHERE pay_year='2005' and pay_month='01'"));
        in.code = QStringLiteral("0'1");
        in.year = QStringLiteral("20'05");
        QVERIFY(YearSumSql::insertRows(in).contains(QStringLiteral("'0''1',")));
        QVERIFY(YearSumSql::insertRows(in).contains(QStringLiteral("pay_year='20''05'")));
    }

    void average_data() {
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
        QCOMPARE(StatPageRows::average(Value(), Value(count)), QStringLiteral("0.00"));
    }

    // Every mode over the year end: row order, the detail sums as the server gives them,
    // the 小计 row from the totals (E3, paid under two posts in 2025-12, counts once there).
    void pagesOfEveryMode_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("reportId");
        QTest::addColumn<QString>("titles");
        QTest::addColumn<QStringList>("subTitles");
        QTest::addColumn<QList<QStringList>>("rows");
        const QString monthTitles = QStringLiteral("期间,人数,工资总额,期间平均工资");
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
        QCOMPARE(QDir(outDir()).entryList(QDir::Files).size(), 2 * rows.size() + 1);
    }

    // A month page takes the detail rows of its group as the server grouped them: letter case
    // and trailing blanks do not split a post, a quote is just a character, and the rows keep
    // their order; the plain modes put every detail row on their one page.
    void pageRowsByGroup() {
        RecordSet detail;
        for (const char* name : {"pay_post", "pay_year", "pay_month", "cnt", "allpay"})
            detail.appendField(QString::fromLatin1(name), FieldType::Text, 20);
        const QList<QStringList> rows{{"Driver", "2025", "12", "1", "100"},
                                      {"工人", "2025", "12", "2", "300"},
                                      {"driver ", "2026", "01", "1", "50.5"},
                                      {"组长'二", "2026", "01", "1", "10"}};
        for (const QStringList& r : rows) {
            detail.addNew();
            for (int f = 0; f < r.size(); ++f) detail.setValue(f, f == 3 ? Value(r[f].toInt()) : Value(r[f]));
        }
        const auto pageOf = [&](const StatPageRows::PageRows& pages, const QString& post) {
            RecordSet total;
            for (const char* name : {"pay_post", "cnt", "allpay"}) total.appendField(QString::fromLatin1(name), FieldType::Text, 20);
            total.addNew();
            total.setValue(0, post);
            total.setValue(1, Value(2));
            total.setValue(2, Value(QStringLiteral("150.5")));
            QStringList lines;
            RecordSet page = pages.Query_New(total);
            for (page.moveFirst(); !page.eof(); page.moveNext())
                lines << QStringList{page.value(0).toString(), page.value(1).toString(), page.value(2).toString(), page.value(3).toString()}.join(QLatin1Char('|'));
            return lines;
        };
        const StatPageRows::PageRows byMonth(detail, *StatMode::fromText(QStringLiteral("职务+月份")));
        QCOMPARE(pageOf(byMonth, QStringLiteral("DRIVER")),
                 (QStringList{"2025-12|1|100|100.00", "2026-01|1|50.5|50.50", "小计|2|150.50|75.25"}));
        QCOMPARE(pageOf(byMonth, QStringLiteral("组长'二")), (QStringList{"2026-01|1|10|10.00", "小计|2|150.50|75.25"}));
        QCOMPARE(pageOf(byMonth, QStringLiteral("会计")), QStringList{"小计|2|150.50|75.25"});
        const StatPageRows::PageRows plain(detail, *StatMode::fromText(QStringLiteral("职务")));
        QCOMPARE(pageOf(plain, QString()).size(), rows.size() + 1);
    }

    // One insert per period and payroll table with a formula: an empty formula gives 0, a
    // table with only its taxable-income formula gives rows with income alone.
    void workTable() {
        QVERIFY(StatRun::run(cn_, input(QStringLiteral("职务"))).kind == StatRunOutcome::Kind::Written);
        auto rs = cn_.query(QStringLiteral("select pay_year+pay_month+' '+cell_code+' '+pay_post as k,allpay,income,tax "
                                           "from tmpYearSum where pay_id='E1' order by pay_year,pay_month,cell_code"));
        QVERIFY(rs.ok());
        QStringList got;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            got << QStringLiteral("%1|%2|%3|%4").arg(rs->text("k"), rs->text("allpay"), rs->text("income"), rs->text("tax"));
        QCOMPARE(got, (QStringList{"202512 01 出纳|1100|0|50", "202512 02 出纳|50|900|0", "202601 01 出纳|1000.5|0|0",
                                   "202601 03 出纳|0|30|0"}));
        QCOMPARE(workRows(), qint64(4 + 4 + 4 + 4));
    }

    // Two pays of 999 999 999 999.9999 (more digits than a double holds) in the work table,
    // the detail sums and the 小计 exact: the 小计 keeps its four decimals rather than round to
    // the "0.00" it is written with otherwise (1999999999999.9998, never 2000000000000.00).
    void bigPaysSumExactly() {
        QVERIFY(cn_.execute(QStringLiteral("update paydata set c001 = '999999999999.9999' "
                                           "where pay_year = '2026' and pay_id in ('E3', 'E4')"))
                    .ok());
        const StatRunOutcome r = StatRun::run(cn_, input(QStringLiteral("部门"), "202601", "202601"));
        QVERIFY2(r.kind == StatRunOutcome::Kind::Written, qPrintable(r.message));
        QCOMPARE(pages(r.setId).value(0).rows,
                 (QStringList{"01 财务部|1|1000.5|1000.50", "02 生产部|2|1999999999999.9998|1000000000000.00",
                              "04 审计科|1|700|700.00", "小计|4|2000000001700.4998|500000000425.12"}));
        auto rs = cn_.query(QStringLiteral("select allpay from tmpYearSum where pay_id = 'E3'"));
        QVERIFY(rs.ok());
        QCOMPARE(rs->text(QStringLiteral("allpay")), QStringLiteral("999999999999.9999"));
    }

    void departmentRange() {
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
        if (QTest::currentDataTag() == QLatin1String("only empty formulas")) {
            QVERIFY(cn_.execute(QStringLiteral("update paycell2 set formula1='',formula2='',formula3='' "
                                               "where cell_year='2026'")).ok());
        }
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
        QVERIFY(cn_.execute(QStringLiteral("update paycell2 set formula2='c001-5000;delete from paydata' "
                                           "where cell_year='2025' and cell_month='12' and cell_code='02'")).ok());
        StatRunOutcome r = StatRun::run(cn_, input(QStringLiteral("职务")));
        QCOMPARE(int(r.kind), int(StatRunOutcome::Kind::Error));
        for (const char* part : {"2025年12月", "“02”", "应纳税所得额", "c001-5000;delete from paydata", "5000;delete from paydata"})
            QVERIFY2(r.message.contains(QString::fromUtf8(part)), qPrintable(r.message));
        QCOMPARE(workRows(), qint64(16));  // the last run's table, untouched
        QVERIFY(!QDir(outDir()).exists());

        QVERIFY(cn_.execute(QStringLiteral("update paycell2 set formula2='pay_post' "
                                           "where cell_year='2025' and cell_month='12' and cell_code='02'")).ok());
        r = StatRun::run(cn_, input(QStringLiteral("职务")));
        QCOMPARE(int(r.kind), int(StatRunOutcome::Kind::Error));
        QVERIFY2(r.message.contains(QStringLiteral("cast(pay_post as money)")), qPrintable(r.message));
        QCOMPARE(workRows(), qint64(4));  // the rows of the insert before the failing one
        QVERIFY(!QDir(outDir()).exists());
    }

    // A temporary table left by a run that stopped half-way, an unknown mode, a viewer
    // closed while later pages are written.
    void leftoversModesAndCancel() {
        QVERIFY(cn_.execute(QStringLiteral("SELECT pay_id INTO #tmpYearSum2 FROM paydata")).ok());
        StatRunOutcome r = StatRun::run(cn_, input(QStringLiteral("职务+月份")));
        QVERIFY2(r.kind == StatRunOutcome::Kind::Written, qPrintable(r.message));

        r = StatRun::run(cn_, input(QStringLiteral("月份")));
        QCOMPARE(int(r.kind), int(StatRunOutcome::Kind::Refused));
        QCOMPARE(r.message, QStringLiteral("统计方式“月份”不是可选的统计方式（职务、职务+月份、部门、部门+月份）。"));

        QDir(outDir()).removeRecursively();
        StatRunInput in = input(QStringLiteral("部门+月份"));
        in.viewer = [&](const QString& id, QString*) { return QFile::remove(QDir(outDir()).filePath(id + "00001.pg")); };
        r = StatRun::run(cn_, in);
        QCOMPARE(int(r.kind), int(StatRunOutcome::Kind::Cancelled));
        QCOMPARE(QDir(outDir()).entryList(QDir::Files), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
