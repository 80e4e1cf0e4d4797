#include "data/Connection.h"
#include "PayrollFixture.h"
#include "tsql/TsqlSession.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sqlite3.h>

// The fused forms of the stand-in: SUM/AVG(CAST(x AS money)) as one aggregate, a tree of
// money operations as one tsql_mcalc call, and the fast reading of plain decimal text. Each
// must give exactly what the general form gives (nested tsql_money and tsql_madd/... calls,
// tsql_sum_4): the same values to 1/10000, NULL, '' as 0, and the same error, naming the
// value, in the same order. Every case runs both forms on the same rows and compares them.
class TestTsqlFused : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<TsqlSession> session_;  // registers the runtime functions on db_

    PayrollFixture fixture() const { return PayrollFixture(path_); }

    // Rows as "a|b" lines (SQLite's own text of each value), or "ERROR: message".
    QString raw(const QString& sql) const {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            return QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(db_));
        QStringList out;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList cells;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                cells << (sqlite3_column_type(st, c) == SQLITE_NULL
                              ? QStringLiteral("NULL")
                              : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
            out << cells.join(QLatin1Char('|'));
        }
        const QString error = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(st);
        return error.isEmpty() ? out.join(QLatin1Char('\n')) : QStringLiteral("ERROR: ") + error;
    }

    QString translated(const QString& tsql) const {
        const TsqlSession::Translation t = session_->translate(tsql);
        return t.error.isEmpty() && t.statements.size() == 1 ? t.statements.front() : QStringLiteral("ERROR: ") + t.error;
    }

    // Puts the rows into vals: each row "k, g, a, b, c, m, n" as SQL literals.
    void fill(const QStringList& rows) const {
        QCOMPARE(raw(QStringLiteral("delete from vals")), QString());
        for (const QString& row : rows)
            QCOMPARE(raw(QStringLiteral("insert into vals (k, g, a, b, c, m, n) values (%1)").arg(row)), QString());
    }

    // Puts the values (SQL literals) into vals.a, one row each; the row tagged "100 000 ..."
    // gets 100 000 rows of '0.01' more.
    void fillA(const QStringList& values) const {
        QStringList rows;
        for (int i = 0; i < values.size(); ++i) rows << QStringLiteral("%1, '', %2, '', '', NULL, NULL").arg(i).arg(values[i]);
        fill(rows);
        if (QByteArray(QTest::currentDataTag()).startsWith("100 000"))
            QCOMPARE(raw(QStringLiteral("with recursive k(i) as (select 1 union all select i + 1 from k where i < 100000) "
                                        "insert into vals (k, a) select i, '0.01' from k")),
                     QString());
    }

    // The statement through Connection, as the program sees it: "a|b" rows or "ERROR: message".
    QString viaConnection(const QString& tsql) const {
        Connection cn;
        if (!cn.open(fixture().connectString()).ok()) return QStringLiteral("cannot open");
        const auto r = cn.query(tsql);
        if (!r) return QStringLiteral("ERROR: ") + r.error().message;
        const QString text = PayrollFixture::text(*r);
        const int header = int(text.indexOf(QLatin1Char('\n')));
        return header < 0 ? QString() : text.mid(header + 1);
    }

    static void checkExpected(const QString& got, const QString& expected) {
        if (expected.startsWith(QLatin1String("ERROR: ")))
            QVERIFY2(got.startsWith(QLatin1String("ERROR: ")) && got.contains(expected.mid(7)), qPrintable(got));
        else
            QCOMPARE(got, expected);
    }

private Q_SLOTS:
    void init() {
        path_ = dir_.filePath(QStringLiteral("fused.db"));
        QCOMPARE(fixture().make(QStringLiteral(
                     "create table vals (k int, g varchar(2), a varchar(80), b varchar(30), c varchar(30), m money, "
                     "n bigint);")),
                 QString());
        QCOMPARE(sqlite3_open_v2(path_.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        session_ = std::make_unique<TsqlSession>(db_);
        QVERIFY(session_->setupError().isEmpty());
    }
    void cleanup() {
        session_.reset();
        sqlite3_close(db_);
        db_ = nullptr;
    }

    // SUM and AVG of a text column cast to money, against tsql_sum_4(tsql_money(a)).
    void sumAndAverageOfCastText_data() {
        QTest::addColumn<QStringList>("values");  // a, as SQL literals
        QTest::addColumn<QString>("expected");    // "sum|avg" as Connection gives them, or an error
        QTest::newRow("plain decimals") << QStringList{"'1.25'", "'2.5'", "'-0.75'"} << "3|1";
        QTest::newRow("'' is 0") << QStringList{"''", "'10.5'"} << "10.5|5.25";
        QTest::newRow("blanks only are 0") << QStringList{"'   '", "'4'"} << "4|2";
        QTest::newRow("NULL is skipped") << QStringList{"NULL", "'3'"} << "3|3";
        QTest::newRow("only NULLs") << QStringList{"NULL", "NULL"} << "NULL|NULL";
        QTest::newRow("no rows") << QStringList{} << "NULL|NULL";
        QTest::newRow("each value rounded first") << QStringList{"'0.00005'", "'0.00005'"} << "0.0002|0.0001";
        QTest::newRow("more decimals than money keeps") << QStringList{"'12.34565'", "'-12.34564'"} << "0.0001|0";
        QTest::newRow("blanks, groups, currency")
            << QStringList{"' 1,234.5 '", "'$1'", "'¥2'", "'+0.5'"} << "1238|309.5";
        QTest::newRow("average cut toward zero") << QStringList{"'-1'", "'0'", "'0'"} << "-1|-0.3333";
        QTest::newRow("100 000 pennies are exact") << QStringList{} << "1000|0.01";
        QTest::newRow("not a number") << QStringList{"'1'", "'12a'"}
                                      << "ERROR: 将 varchar 值 '12a' 转换成数据类型 money 时失败。";
        QTest::newRow("a long text is cut in the message")
            << QStringList{"'" + QString(70, QLatin1Char('x')) + "'"}
            << "ERROR: 将 varchar 值 '" + QString(60, QLatin1Char('x')) + "...' 转换成数据类型 money 时失败。";
        QTest::newRow("the sum overflows") << QStringList{"'922337203685477.5807'", "'0.0001'"}
                                           << "ERROR: 将 expression 转换为数据类型 money 时出现算术溢出错误。";
        QTest::newRow("a value overflows") << QStringList{"'922337203685477.5808'"}
                                           << "ERROR: 将 expression 转换为数据类型 money 时出现算术溢出错误。";
    }
    void sumAndAverageOfCastText() {
        QFETCH(QStringList, values);
        QFETCH(QString, expected);
        fillA(values);

        const QString tsql = QStringLiteral("select sum(cast(a as money)) as s, avg(cast(a as money)) as v from vals");
        const QString fused = translated(tsql);
        QVERIFY2(fused.contains(QLatin1String("tsql_sum_money(")) && fused.contains(QLatin1String("tsql_avg_money(")) &&
                     !fused.contains(QLatin1String("tsql_money(")),
                 qPrintable(fused));
        QCOMPARE(raw(fused), raw(QStringLiteral("select tsql_sum_4(tsql_money(a)), tsql_avg_4(tsql_money(a)) from vals")));
        checkExpected(viaConnection(tsql), expected);
    }

    // SUM and AVG of CAST(CASE a WHEN '' THEN '0' ELSE a END AS money), the summary's form,
    // read in one step without the CASE: against the CASE itself on the same rows, over the
    // values above and texts the collation holds equal to '' that money cannot read.
    void sumAndAverageOfBlankOrText_data() {
        sumAndAverageOfCastText_data();
        QTest::newRow("ignored characters are ''") << QStringList{"char(1)", "char(31, 32, 32)", "'5'"} << "5|1.6666";
        QTest::newRow("ideographic blank") << QStringList{"'　'", "'1'"} << "";
        QTest::newRow("'' with a digit after ignored ones") << QStringList{"char(1) || '7'"} << "";
        QTest::newRow("not a number, after ''") << QStringList{"''", "'1'", "'x'"}
                                                << "ERROR: 将 varchar 值 'x' 转换成数据类型 money 时失败。";
    }
    void sumAndAverageOfBlankOrText() {
        QFETCH(QStringList, values);
        QFETCH(QString, expected);
        fillA(values);
        const QString tsql = QStringLiteral(
            "select sum(cast(case a when '' then '0' else a end as money)) as s, "
            "avg(cast(case a when ' ' then '0.00' else a end as money)) as v from vals");
        const QString fused = translated(tsql);
        QVERIFY2(fused.contains(QLatin1String("tsql_sum_money0(\"vals\".\"a\")")) &&
                     fused.contains(QLatin1String("tsql_avg_money0(\"vals\".\"a\")")) && !fused.contains(QLatin1String("CASE")),
                 qPrintable(fused));
        const QString theCase = QStringLiteral("case a collate Chinese_PRC_CI_AS when '' then '0' else a end");
        const QString general =
            QStringLiteral("select tsql_sum_4(tsql_money(%1)), tsql_avg_4(tsql_money(%1)) from vals").arg(theCase);
        QCOMPARE(raw(fused), raw(general));
        if (!expected.isEmpty()) checkExpected(viaConnection(tsql), expected);
    }

    // Only that exact shape loses its CASE: another WHEN, a THEN that is not 0, an ELSE of
    // another column or a value that is no plain column keep the general form.
    void blankOrTextNeedsItsExactShape_data() {
        QTest::addColumn<QString>("item");
        QTest::newRow("THEN not zero") << "case a when '' then '1' else a end";
        QTest::newRow("WHEN not blank") << "case a when '0' then '0' else a end";
        QTest::newRow("ELSE another column") << "case a when '' then '0' else b end";
        QTest::newRow("two WHENs") << "case a when '' then '0' when 'x' then '0' else a end";
        QTest::newRow("no ELSE") << "case a when '' then '0' end";
        QTest::newRow("not a column") << "case ltrim(a) when '' then '0' else ltrim(a) end";
        QTest::newRow("wrapped") << "ltrim(case a when '' then '0' else a end)";
    }
    void blankOrTextNeedsItsExactShape() {
        QFETCH(QString, item);
        const QString fused = translated(QStringLiteral("select sum(cast(%1 as money)) as s from vals").arg(item));
        QVERIFY2(!fused.contains(QLatin1String("tsql_sum_money0")) && !fused.startsWith(QLatin1String("ERROR")),
                 qPrintable(fused));
    }

    // The summary's shape: grouped sums of CASE c WHEN '' THEN '0' ELSE c END cast to money,
    // and a money column and an int column cast to money, each against the general form.
    void groupedSumsAsTheSummaryWritesThem() {
        fill({"1, '01', '1000.25', '', '', 3000.5, 1", "2, '01', '', '', '', 0.01, 2", "3, '02', NULL, '', '', NULL, NULL",
              "4, '02', '   ', '', '', 1, 3", "5, '03', NULL, '', '', NULL, NULL", "6, '01', '0.0001', '', '', 0.01, 4"});
        const QString tsql = QStringLiteral(
            "select g, count(*) as n, sum(cast(case a when '' then '0' else a end as money)) as s, "
            "sum(cast(m as money)) as sm, sum(cast(n as money)) as sn from vals group by g order by g");
        const QString fused = translated(tsql);
        QCOMPARE(fused.count(QLatin1String("tsql_sum_money0(")), 1);
        QCOMPARE(fused.count(QLatin1String("tsql_sum_money(")), 2);
        const QString general = QStringLiteral(
            "select g, count(*), tsql_sum_4(tsql_money(case a when '' then '0' else a end)), "
            "tsql_sum_4(tsql_money(m)), tsql_sum_4(tsql_money(n)) from vals group by g order by g");
        QCOMPARE(raw(fused), raw(general));
        QCOMPARE(viaConnection(tsql), QStringLiteral("01|3|1000.2501|3000.52|7\n02|2|0|1|3\n03|1|NULL|NULL|NULL"));

        // DISTINCT compares the money values, not the texts: it keeps the general form.
        fill({"1, '', '1', '', '', NULL, NULL", "2, '', '1.0', '', '', NULL, NULL", "3, '', '1.00001', '', '', NULL, NULL"});
        const QString distinct = QStringLiteral("select sum(distinct cast(a as money)) as s from vals");
        QVERIFY(!translated(distinct).contains(QLatin1String("tsql_sum_money")));
        QCOMPARE(viaConnection(distinct), QStringLiteral("1"));
    }

    // The fused aggregate also serves as a window function on the raw connection.
    void fusedSumIsAWindowFunctionToo() {
        fill({"1, '', '1.5', '', '', NULL, NULL", "2, '', '', '', '', NULL, NULL", "3, '', NULL, '', '', NULL, NULL",
              "4, '', '2.25', '', '', NULL, NULL"});
        const QString window = QStringLiteral(" over (order by k rows between 1 preceding and current row) from vals order by k");
        QCOMPARE(raw(QStringLiteral("select tsql_sum_money(a)") + window),
                 raw(QStringLiteral("select tsql_sum_4(tsql_money(a))") + window));
        QCOMPARE(raw(QStringLiteral("select tsql_sum_money(a)") + window), QStringLiteral("1.5\n1.5\n0.0\n2.25"));
    }

    // Money operations: the T-SQL expression (fused into tsql_mcalc where its operands are
    // columns and literals) against the nested calls the general form writes.
    void moneyArithmeticInOneCall_data() {
        QTest::addColumn<QString>("row");      // k, g, a, b, c, m, n
        QTest::addColumn<QString>("tsql");     // the expression
        QTest::addColumn<QString>("general");  // the same as nested runtime calls (or a reference)
        QTest::addColumn<bool>("fused");       // the translation uses tsql_mcalc
        QTest::addColumn<QString>("expected");

        const QString chain = QStringLiteral("cast(a as money)-cast(b as money)-cast(c as money)-5000");
        const QString chainGeneral =
            QStringLiteral("tsql_msub(tsql_msub(tsql_msub(tsql_money(a), tsql_money(b)), tsql_money(c)), 5000)");
        QTest::newRow("a chain") << "1, '', '20100.5', '0.25', '100', NULL, NULL" << chain << chainGeneral << true
                                 << "15000.25";
        QTest::newRow("'' is 0") << "1, '', '', '', ' ', NULL, NULL" << chain << chainGeneral << true << "-5000";
        QTest::newRow("NULL makes NULL") << "1, '', '1', NULL, '2', NULL, NULL" << chain << chainGeneral << true << "NULL";
        QTest::newRow("NULL does not spare a bad text")
            << "1, '', NULL, '1', 'x9', NULL, NULL" << chain << chainGeneral << true
            << "ERROR: 将 varchar 值 'x9' 转换成数据类型 money 时失败。";
        QTest::newRow("the first bad text is named") << "1, '', 'a1', 'b2', 'c3', NULL, NULL" << chain << chainGeneral
                                                     << true << "ERROR: 'a1'";
        QTest::newRow("product rounded, quotient cut")
            << "1, '', '1.0001', '1.5', '3', NULL, NULL" << "cast(a as money)*cast(b as money)/cast(c as money)"
            << "tsql_mdiv(tsql_mmul(tsql_money(a), tsql_money(b)), tsql_money(c))" << true << "0.5";
        QTest::newRow("negative quotient cut") << "1, '', '-2', '3', '', NULL, NULL" << "cast(a as money)/cast(b as money)"
                                               << "tsql_mdiv(tsql_money(a), tsql_money(b))" << true << "-0.6666";
        QTest::newRow("division by zero comes before a later bad text")
            << "1, '', '1', '', 'bad', NULL, NULL" << "cast(a as money)/cast(b as money)+cast(c as money)"
            << "tsql_madd(tsql_mdiv(tsql_money(a), tsql_money(b)), tsql_money(c))" << true << "ERROR: 零";
        QTest::newRow("an int column") << "1, '', '1.5', '', '', NULL, 2" << "cast(a as money)+n"
                                       << "tsql_madd(tsql_money(a), n)" << true << "3.5";
        // The int is converted by the operation only when the other side is not NULL.
        QTest::newRow("NULL spares converting a huge int")
            << "1, '', NULL, '', '', NULL, 9223372036854775807" << "cast(a as money)+n" << "tsql_madd(tsql_money(a), n)"
            << true << "NULL";
        QTest::newRow("a huge int overflows money")
            << "1, '', '1', '', '', NULL, 9223372036854775807" << "cast(a as money)+n" << "tsql_madd(tsql_money(a), n)"
            << true << "ERROR: money";
        QTest::newRow("text meets a money column") << "1, '', '1.25', '', '', 3000.5, NULL" << "a + m"
                                                   << "tsql_madd(tsql_money(a), m)" << true << "3001.75";
        QTest::newRow("literals") << "1, '', '3', '', '', NULL, NULL" << "cast(a as money) - $0.5 * 2"
                                  << "tsql_msub(tsql_money(a), tsql_mmul(0.5000, 2))" << true << "2";
        QTest::newRow("the sum overflows") << "1, '', '922337203685477', '1', '', NULL, NULL"
                                           << "cast(a as money)+cast(b as money)"
                                           << "tsql_madd(tsql_money(a), tsql_money(b))" << true << "ERROR: money";
        // An operand that can fail by itself keeps its place among the calls.
        QTest::newRow("not fused around a conversion") << "1, '', '5', 'x', '', NULL, NULL"
                                                       << "cast(a as money) - cast(b as int)"
                                                       << "tsql_msub(tsql_money(a), tsql_int(b, 0))" << false
                                                       << "ERROR: 将 varchar 值 'x' 转换成数据类型 int 时失败。";
        // An operand that can fail may come first: the nested form evaluates it first too.
        QTest::newRow("a failing operand first") << "1, '', '3', '0.5', '', NULL, NULL"
                                                 << "cast(a as int) + cast(b as money)"
                                                 << "tsql_madd(tsql_int(a, 0), tsql_money(b))" << true << "3.5";
        QTest::newRow("a failing operand first fails first")
            << "1, '', 'x', 'y', '', NULL, NULL" << "cast(a as int) + cast(b as money)"
            << "tsql_madd(tsql_int(a, 0), tsql_money(b))" << true << "ERROR: 'x'";
        QTest::newRow("a CASE cast first") << "1, '', '', '2', '', NULL, NULL"
                                           << "cast(case a when '' then '0' else a end as money) - cast(b as money)"
                                           << "tsql_msub(tsql_money(case a when '' then '0' else a end), tsql_money(b))"
                                           << true << "-2";
        QTest::newRow("a CASE cast second") << "1, '', '', '2', '', NULL, NULL"
                                            << "cast(b as money) - cast(case a when '' then '0' else a end as money)"
                                            << "tsql_msub(tsql_money(b), tsql_money(case a when '' then '0' else a end))"
                                            << false << "2";
        // 100 operands: calls of at most 32 arguments, each the first argument of the next.
        // (The nested form is too deep for SQLite's parser; the reference is one product.)
        QStringList many;
        for (int i = 0; i < 100; ++i) many << QStringLiteral("cast(a as money)");
        QTest::newRow("a long chain") << "1, '', '0.0001', '', '', NULL, NULL" << many.join(QLatin1Char('+'))
                                      << "tsql_mmul(tsql_money(a), 100)" << true << "0.01";
    }
    void moneyArithmeticInOneCall() {
        QFETCH(QString, row);
        QFETCH(QString, tsql);
        QFETCH(QString, general);
        QFETCH(bool, fused);
        QFETCH(QString, expected);
        fill({row});
        const QString statement = QStringLiteral("select %1 as x from vals").arg(tsql);
        const QString sql = translated(statement);
        QVERIFY2(!sql.startsWith(QLatin1String("ERROR: ")), qPrintable(sql));
        QVERIFY2(sql.contains(QLatin1String("tsql_mcalc(")) == fused, qPrintable(sql));
        QCOMPARE(raw(sql), raw(QStringLiteral("select %1 from vals").arg(general)));
        checkExpected(viaConnection(statement), expected);
    }

    // The statistics work table's insert: its formulas fused, its rows those of the general form.
    void workTableInsertMatchesTheGeneralForm() {
        fill({"1, '', '9000.5', '1000.25', '', NULL, NULL", "2, '', '', '10', '0.0001', NULL, NULL",
              "3, '', NULL, '1', '1', NULL, NULL"});
        QCOMPARE(raw(QStringLiteral("create table work (k int, allpay money, income money, tax money)")), QString());
        const QString insert = QStringLiteral(
            "insert into work(k,allpay,income,tax) select k,cast(a as money),"
            "cast(a as money)-cast(b as money)-cast(c as money)-5000,cast(b as money)*0.5 from vals");
        const QString sql = translated(insert);
        QVERIFY2(sql.contains(QLatin1String("tsql_mcalc('cc-c-v-'")), qPrintable(sql));
        QCOMPARE(raw(sql), QString());
        const QString fusedRows = raw(QStringLiteral("select * from work order by k"));
        QCOMPARE(raw(QStringLiteral("delete from work")), QString());
        QCOMPARE(raw(QStringLiteral(
                     "insert into work select k, tsql_money(a), tsql_msub(tsql_msub(tsql_msub(tsql_money(a), "
                     "tsql_money(b)), tsql_money(c)), 5000), tsql_money(tsql_dcalc(89395458, tsql_money(b), 0.5)) from vals")),
                 QString());
        QCOMPARE(fusedRows, raw(QStringLiteral("select * from work order by k")));
        QCOMPARE(fusedRows, QStringLiteral("1|9000.5|3000.25|500.125\n2|0|-5010.0001|5\n3|NULL|NULL|0.5"));
    }

    // The summary statement stays one pass: pay rows found by period through their index,
    // departments by key, the rights subquery run once as a list.
    void summaryPlanUsesIndexes() {
        const QString summary = QStringLiteral(
            " SELECT deptment.dept_name,COUNT(*) AS Number,"
            "SUM(CAST(CASE c001 WHEN '' THEN '0' ELSE c001 END as money)) AS c001,SUM(b002) AS b002"
            " FROM paydata  INNER JOIN deptment ON deptment.dept_id=paydata.dept_id  "
            "WHERE pay_year='2005' and pay_month='01' and paydata.dept_id in "
            "(SELECT DISTINCT dept_id FROM deptment WHERE Z='1' and stop_date='99999999' ) "
            "Group by deptment.dept_name ,deptment.dept_code order by deptment.dept_code");
        const QString sql = translated(summary);
        QVERIFY2(sql.contains(QLatin1String("tsql_sum_money0(\"paydata\".\"c001\")")), qPrintable(sql));
        const QString plan = raw(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        QVERIFY2(plan.contains(QLatin1String("SEARCH paydata USING INDEX ix_paydata_period (pay_year=? AND pay_month=?)")),
                 qPrintable(plan));
        QVERIFY2(plan.contains(QLatin1String("SEARCH deptment USING INDEX sqlite_autoindex_deptment_1 (dept_id=?)")),
                 qPrintable(plan));
        QVERIFY2(plan.contains(QLatin1String("LIST SUBQUERY")) && !plan.contains(QLatin1String("CORRELATED")) &&
                     !plan.contains(QLatin1String("SCAN paydata")),
                 qPrintable(plan));
    }
};

QTEST_GUILESS_MAIN(TestTsqlFused)
#include "tst_tsql_fused.moc"
