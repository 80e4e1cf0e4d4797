#include "data/Connection.h"
#include "PayrollFixture.h"

#include <QTemporaryDir>
#include <QtTest>

// A batch as an administrator types it: statements one after another with or without ";"
// or new lines, @@ROWCOUNT after each, and IDENTITY columns with SCOPE_IDENTITY() and
// @@IDENTITY. Each row is one batch and every result set it gives, as the server's
// documentation describes them.
class TestTsqlBatches : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path_;

    // Every result set of the batch, "--" between them; an error as "ERROR: message".
    static QString results(Connection& cn, const QString& batch) {
        const auto r = cn.run(batch);
        if (!r) return QStringLiteral("ERROR: ") + r.error().message;
        if (!r->hasRows) return QStringLiteral("(no rows)");
        QStringList sets{PayrollFixture::text(r->rows)};
        for (const RecordSet& more : r->moreSets) sets << PayrollFixture::text(more);
        return sets.join(QStringLiteral("\n--\n"));
    }

    void check() {
        QFETCH(QStringList, batches);
        QFETCH(QString, expected);
        Connection cn;
        QVERIFY(cn.open(PayrollFixture(path_).connectString()).ok());
        QString got;
        for (const QString& batch : batches) got = results(cn, batch);  // the last batch's answer
        QCOMPARE(got, expected);
    }

private Q_SLOTS:
    void init() {
        path_ = dir_.filePath(QStringLiteral("batches.db"));
        QCOMPARE(PayrollFixture(path_).make(), QString());
    }

    // Transact-SQL syntax conventions (learn.microsoft.com/sql/t-sql/language-elements/
    // transact-sql-syntax-conventions-transact-sql): the ";" statement terminator is optional
    // for most statements; a statement ends where the next one begins.
    void statementsWithoutSemicolons_data() {
        QTest::addColumn<QStringList>("batches");
        QTest::addColumn<QString>("expected");
        QTest::newRow("CREATE, INSERT, SELECT on one line (syntax conventions: ';' optional)")
            << QStringList{"CREATE TABLE #t (a int) INSERT INTO #t VALUES (1) SELECT a FROM #t"} << "a\n1";
        QTest::newRow("two SELECTs give two result sets") << QStringList{"select 1 as a select 2 as b"}
                                                          << "a\n1\n--\nb\n2";
        QTest::newRow("INSERT ... SELECT ends where the next SELECT begins")
            << QStringList{"create table #t (a int) insert into #t select 7 select a from #t"} << "a\n7";
        QTest::newRow("UPDATE ... WHERE, DELETE ... WHERE, SELECT")
            << QStringList{"update ini set ini_v = 'x' where ini_t = 'LUD515' delete from ini where ini_v <> 'x' "
                           "select count(*) as n from ini where ini_v <> 'x'"}
            << "n\n0";
        QTest::newRow("the tail of a value that swallowed a quote runs as the server runs it")
            << QStringList{"update ini set ini_v = 'x' delete from ini --' where ini_n = '0'",
                           "select count(*) as n from ini"}
            << "n\n0";
        QTest::newRow("mixed with ';' and new lines") << QStringList{"select 1 as a;\nselect 2 as b select 3 as c"}
                                                      << "a\n1\n--\nb\n2\n--\nc\n3";
        QTest::newRow("a word that begins no statement") << QStringList{"select 1 as a foo"}
                                                         << "ERROR: 'foo' 附近有语法错误。";
        QTest::newRow("a failing statement ends the batch")
            << QStringList{"create table #t (a int) insert into #t values ('x') select a from #t"}
            << "ERROR: 在将 varchar 值 'x' 转换成数据类型 int 时失败。";
    }
    void statementsWithoutSemicolons() { check(); }
};

QTEST_GUILESS_MAIN(TestTsqlBatches)
#include "tst_tsql_batches.moc"
