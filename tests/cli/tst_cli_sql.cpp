#include "support/TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// "paysum-cli sql" end to end: the built program on a small database file.
class TestCliSql : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString db_;

    using Run = TestPaths::ProgramRun;
    static Run cli(const QStringList& args) { return TestPaths::runProgram(QStringLiteral("paysum-cli"), args); }
    QString conn() const { return QStringLiteral("Provider=SQLite;Data Source=") + db_; }

private Q_SLOTS:
    void init() {
        db_ = dir_.filePath(QStringLiteral("cli.db"));
        QCOMPARE(TestPaths::makeDatabase(db_, QStringLiteral(
            "create table ini (ini_t varchar(20), ini_n varchar(20), ini_v varchar(80));"
            "insert into ini values ('LUD515', '0', '制表人：[系统操作员]');"
            "insert into ini values ('LUD515', '1', NULL);"
            "insert into ini values ('LUD515', '2', '');")), QString());
    }

    void statementPrintsHeaderAndRows() {
        const Run r = cli({QStringLiteral("sql"), QStringLiteral("--db"), conn(),
                           QStringLiteral("select ini_n, ini_v from ini order by ini_n")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("ini_n\tini_v\n0\t制表人：[系统操作员]\n1\tNULL\n2\t\n"));
        QCOMPARE(r.err, QString());
    }

    // A column the statement gives no name (an expression without an alias, as the server
    // leaves it) is headed as the server's tools head it, never with an empty line.
    void unnamedColumns_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("out");
        QTest::newRow("count") << "select count(*) from ini" << "(无列名)\n3\n";
        QTest::newRow("sum of constants") << "select 1+1" << "(无列名)\n2\n";
        QTest::newRow("beside a named column") << "select 1 + 1 as x, 'a' + 'b', ini_n from ini where ini_n = '2'"
                                               << "x\t(无列名)\tini_n\n2\tab\t2\n";
    }
    void unnamedColumns() {
        QFETCH(QString, statement);
        QFETCH(QString, out);
        const Run r = cli({QStringLiteral("sql"), QStringLiteral("--db"), conn(), statement});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, out);
    }

    void fileRunsBatchesInOrderOnOneConnection() {
        const QString script = dir_.filePath(QStringLiteral("s.sql"));
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\xEF\xBB\xBF"  // a BOM, as Windows editors write
                "create table #t (a int)\r\nGO\r\n"
                "insert into #t values (1);\ninsert into #t values (2)\n  go  \n"
                "update #t set a = a * 10\nGO\n"
                "select sum(a) as total from #t\n");
        f.close();
        const Run r = cli({QStringLiteral("sql"), QStringLiteral("--db"), conn(), QStringLiteral("--file"), script});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("0 rows affected\n2 rows affected\n2 rows affected\ntotal\n30\n"));
    }

    void programStatementsOnAFileMadeByTheShell() {
        // Made by the sqlite3 shell, as any tool would: the program's T-SQL must run on it as written.
        const QString db = dir_.filePath(QStringLiteral("shell.db"));
        QFile::remove(db);
        const QString shellProgram = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (shellProgram.isEmpty()) QSKIP("no sqlite3 shell on this system (scripts/bootstrap installs it on Linux)");
        QProcess shell;
        shell.setStandardInputFile(TestPaths::fixture(QStringLiteral("summary.sql")));
        shell.start(shellProgram, {db});
        QVERIFY(shell.waitForFinished(30000));
        QCOMPARE(shell.exitCode(), 0);

        const QString script = dir_.filePath(QStringLiteral("contract.sql"));
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("select distinct cell_code from paycell where cell_year+'å¹´' + cell_month + 'æ'='2026å¹´" "11æ'\nGO\n"
                " SELECT deptment.dept_name,COUNT(*) AS Number,"
                "SUM(CAST(CASE c001 WHEN '' THEN '0' ELSE c001 END as money)) AS c001,SUM(b001) AS b001 FROM paydata "
                " INNER JOIN deptment ON deptment.dept_id=paydata.dept_id  and dept_code in ('01','0101','03') "
                "WHERE pay_year='2026' and pay_month='11' and paydata.dept_id in "
                "(SELECT DISTINCT dept_id FROM deptment WHERE Z='1' and stop_date='99999999' ) "
                "Group by deptment.dept_name ,deptment.dept_code order by deptment.dept_code\nGO\n"
                "select distinct top 1 cell_name from paycell where cell_code='01'\nGO\n"
                "select dept_code, dept_name into #d from dbo.deptment where Z='1'\nGO\n"
                "select count(*) as n from #d\n");
        f.close();
        const Run r = cli({QStringLiteral("sql"), QStringLiteral("--db"), QStringLiteral("Provider=SQLite;Data Source=") + db,
                           QStringLiteral("--file"), script});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("cell_code\n01\n"
                                       "dept_name\tNumber\tc001\tb001\n财务部\t2\t5234.5\t100.0001\n会计科\t1\t3000.1234\t200.5\n"
                                       "cell_name\n正式职工工资表\n"
                                       "4 rows affected\n"
                                       "n\n4\n"));
    }

    void errorsGoToStderrWithExitOne_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad statement") << QStringList{QStringLiteral("select * from nope")}
                                       << QStringLiteral("对象名 'nope' 无效。");
        QTest::newRow("missing database") << QStringList{QStringLiteral("--db"),
                                                         QStringLiteral("Provider=SQLite;Data Source=/nonexistent/x.db"),
                                                         QStringLiteral("select 1")}
                                          << QDir::toNativeSeparators(QStringLiteral("/nonexistent/x.db"));
        QTest::newRow("no statement") << QStringList{} << QStringLiteral("缺少 STATEMENT（或 --file F）\n用法：paysum-cli sql");
        QTest::newRow("unreadable script") << QStringList{QStringLiteral("--file"), QStringLiteral("/nonexistent/s.sql")}
                                           << QStringLiteral("无法读取脚本 /nonexistent/s.sql：");
    }
    void errorsGoToStderrWithExitOne() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QStringList full{QStringLiteral("sql")};
        if (!args.contains(QStringLiteral("--db"))) full << QStringLiteral("--db") << conn();
        full << args;
        const Run r = cli(full);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(r.out, QString());
    }
};

QTEST_GUILESS_MAIN(TestCliSql)
#include "tst_cli_sql.moc"
