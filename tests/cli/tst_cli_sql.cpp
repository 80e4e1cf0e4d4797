#include "TestPaths.h"

#include <QFile>
#include <QProcess>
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

    void errorsGoToStderrWithExitOne_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad statement") << QStringList{QStringLiteral("select * from nope")}
                                       << QStringLiteral("no such table: nope");
        QTest::newRow("missing database") << QStringList{QStringLiteral("--db"),
                                                         QStringLiteral("Provider=SQLite;Data Source=/nonexistent/x.db"),
                                                         QStringLiteral("select 1")}
                                          << QStringLiteral("/nonexistent/x.db");
        QTest::newRow("no statement") << QStringList{} << QStringLiteral("usage");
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
