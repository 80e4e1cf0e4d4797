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

    // @@ROWCOUNT (learn.microsoft.com/sql/t-sql/functions/rowcount-transact-sql): a query sets
    // it to the rows it read (a SELECT without a table to 1), INSERT, UPDATE and DELETE to
    // the rows they changed.
    void rowCount_data() {
        QTest::addColumn<QStringList>("batches");
        QTest::addColumn<QString>("expected");
        QTest::newRow("after a SELECT that found nothing (rowcount)")
            << QStringList{"select ini_n from ini where 1 = 0 select @@rowcount as n"} << "ini_n\n--\nn\n0";
        QTest::newRow("after a SELECT without a table: 1") << QStringList{"select 'x' as a select @@rowcount as n"}
                                                          << "a\nx\n--\nn\n1";
        QTest::newRow("after INSERT: the rows inserted")
            << QStringList{"create table #t (a int) insert into #t values (1), (2), (3) select @@rowcount as n"} << "n\n3";
        QTest::newRow("after UPDATE: the rows changed")
            << QStringList{"create table #t (a int) insert into #t values (1), (2), (3) "
                           "update #t set a = a + 1 where a > 1 select @@rowcount as n"}
            << "n\n2";
        QTest::newRow("after DELETE") << QStringList{"create table #t (a int) insert into #t values (1), (2), (3) "
                                                     "delete from #t where a = 1 select @@rowcount as n"}
                                      << "n\n1";
        QTest::newRow("in the next batch too") << QStringList{"create table #t (a int) insert into #t values (1), (2)",
                                                              "select @@rowcount as n"}
                                               << "n\n2";
    }
    void rowCount() { check(); }

    // IDENTITY (Property) (learn.microsoft.com/sql/t-sql/statements/create-table-transact-sql-identity-property):
    // the first row gets the seed, each next one the increment more; (1, 1) when not given.
    // SCOPE_IDENTITY (scope-identity-transact-sql): the last identity value inserted in the
    // same scope (the batch); @@IDENTITY (identity-transact-sql): the last on the connection,
    // NULL after an INSERT into a table without an identity column. An explicit value needs
    // IDENTITY_INSERT (SET IDENTITY_INSERT, which the stand-in refuses).
    void identity_data() {
        QTest::addColumn<QStringList>("batches");
        QTest::addColumn<QString>("expected");
        QTest::newRow("IDENTITY(100, 10) (identity-property)")
            << QStringList{"create table #t (id int identity(100, 10), a varchar(5)) insert into #t (a) values ('x') "
                           "insert into #t (a) select 'y' union all select 'z' select id from #t order by id"}
            << "id\n100\n110\n120";
        QTest::newRow("IDENTITY alone is (1, 1), INSERT without a column list skips it")
            << QStringList{"create table #t (id int identity, a int) insert into #t values (5) insert into #t values (6) "
                           "select id, a from #t order by id"}
            << "id|a\n1|5\n2|6";
        QTest::newRow("a negative increment")
            << QStringList{"create table #t (id bigint identity(0, -1), a int) insert into #t (a) values (1), (2), (3) "
                           "select id from #t order by id desc"}
            << "id\n0\n-1\n-2";
        QTest::newRow("SCOPE_IDENTITY() and @@IDENTITY: the last value inserted (scope-identity)")
            << QStringList{"create table #t (id int identity(5, 1), a int) insert into #t (a) values (1), (2) "
                           "select scope_identity() as s, @@identity as i"}
            << "s|i\n6|6";
        QTest::newRow("SCOPE_IDENTITY() is NULL in the next batch, @@IDENTITY stays")
            << QStringList{"create table #t (id int identity, a int) insert into #t (a) values (1)",
                           "select scope_identity() as s, @@identity as i"}
            << "s|i\nNULL|1";
        QTest::newRow("@@IDENTITY is NULL after an INSERT into a table without one (identity)")
            << QStringList{"create table #t (id int identity, a int) create table #u (a int) "
                           "insert into #t (a) values (1) insert into #u values (2) select @@identity as i"}
            << "i\nNULL";
        QTest::newRow("NULL before any INSERT") << QStringList{"select @@identity as i, scope_identity() as s"}
                                                << "i|s\nNULL|NULL";
        QTest::newRow("an explicit value without a column list (8101)")
            << QStringList{"create table #t (id int identity, a int) insert into #t values (1, 2)"}
            << "ERROR: 仅当使用了列列表并且 IDENTITY_INSERT 为 ON 时，才能为表'#t'中的标识列指定显式值。";
        QTest::newRow("an explicit value in the column list (544)")
            << QStringList{"create table #t (id int identity, a int) insert into #t (id, a) values (1, 2)"}
            << "ERROR: 当 IDENTITY_INSERT 设置为 OFF 时，不能为表 '#t' 中的标识列插入显式值。";
        QTest::newRow("UPDATE of the identity column (8102)")
            << QStringList{"create table #t (id int identity, a int) update #t set id = 1"}
            << "ERROR: 无法更新标识列 'id'。";
        QTest::newRow("two identity columns (2744)")
            << QStringList{"create table #t (id int identity, b int identity, a int)"}
            << "ERROR: 为表 '#t' 指定了多个标识列。每个表只允许有一个标识列。";
        QTest::newRow("SET IDENTITY_INSERT is refused") << QStringList{"set identity_insert #t on"}
                                                        << "ERROR: 不支持的语法：SET IDENTITY_INSERT";
    }
    void identity() { check(); }
};

QTEST_GUILESS_MAIN(TestTsqlBatches)
#include "tst_tsql_batches.moc"
