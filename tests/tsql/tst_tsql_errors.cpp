#include "data/Connection.h"
#include "PayrollFixture.h"

#include <QTemporaryDir>
#include <QtTest>

// Bad input: every statement here fails with a message that says what is wrong, and the
// database is exactly as it was before, also when part of the work had already been done.
class TestTsqlErrors : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

private Q_SLOTS:
    void failsAndChangesNothing_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");  // a part of the error message

        QTest::newRow("empty statement") << "" << "语句为空";
        QTest::newRow("only a comment") << "  -- nothing\n /* here */ " << "语句为空";
        QTest::newRow("syntax") << "delete from where ini_n = '0'" << "'where' 附近有语法错误";
        QTest::newRow("unfinished statement") << "update ini set ini_v =" << "语句意外结束";
        QTest::newRow("unknown table") << "insert into nope values (1)" << "对象名 'nope' 无效。";
        QTest::newRow("unknown column") << "update ini set nope = '1'" << "列名 'nope' 无效。";
        QTest::newRow("unknown column in where") << "delete from ini where nope = '1'" << "列名 'nope' 无效。";
        QTest::newRow("a quote inside a value")
            << "update oper_rec set stop_time='20240101000000',error_des=' ' where op_name='O'Brien' and "
               "start_time='20010321172113'"
            << "引号不完整";
        QTest::newRow("a quote that leaves a balanced statement")
            << "update oper_rec set error_des=' ' where op_name='O'Brien'x'" << "'Brien' 附近有语法错误";
        QTest::newRow("a quote that opens a string to the end")
            << "insert into ini (ini_t,ini_n,ini_v) values ('LUD515', '5','it's')" << "引号不完整";
        // (A tail that is a statement the stand-in takes runs, as on the server: tst_tsql_batches.)
        QTest::newRow("a value whose tail reads as a statement the stand-in refuses")
            << "update ini set ini_v = 'x' truncate table ini --' where ini_n = '0'" << "不支持的语法：TRUNCATE";
        QTest::newRow("money text that is not a number")
            << "insert into paydata (pay_year,pay_month,pay_id,b002) values ('2005','03','E09','12x')"
            << "将 varchar 值 '12x' 转换成数据类型 money 时失败";
        QTest::newRow("fails after some rows were written")
            << "insert into paydata2 (pay_year,pay_month,pay_id,b002) select pay_year,pay_month,pay_id,cast(c300 as money) "
               "from paydata"
            << "'x'";
        QTest::newRow("update fails part way")
            << "update paydata set b002 = b002 + cast(c300 as money)" << "'x'";
        QTest::newRow("delete fails part way") << "delete from paydata where cast(c300 as money) = 0" << "'x'";
        QTest::newRow("select into fails after creating the table")
            << "select pay_id, cast(c300 as money) as m into made from paydata" << "'x'";
        QTest::newRow("select into a table that exists")
            << "select pay_id into deptment from paydata" << "已存在名为 'deptment' 的对象";
        QTest::newRow("division by zero") << "update paydata set b002 = b002 / 0" << "以零作除数";
        QTest::newRow("text too long for its column")
            << "insert into ini (ini_t,ini_n,ini_v) values ('这是一个非常长的区段名称', 'x', 'y')" << "截断";
        QTest::newRow("too many values") << "insert into ini (ini_t,ini_n) values ('a','b','c')" << "VALUES";
        QTest::newRow("a syntax error later in the batch runs nothing")
            << "delete from ini; delete from paydata where" << "语句意外结束";
        QTest::newRow("not grouped")
            << "select pay_post, count(*) as n into counted from paydata group by pay_month" << "pay_post";
        QTest::newRow("a value where a condition belongs") << "delete from ini where ini_n" << "非布尔类型";
        QTest::newRow("a condition where a value belongs") << "update ini set ini_v = (ini_n = '0')" << "条件表达式";
        QTest::newRow("drop of a missing table") << "drop table nope" << "无法对 表 'nope' 执行删除，因为它不存在，或者您没有所需的权限。";
        QTest::newRow("create of a table that exists") << "create table ini (a int)" << "已存在名为 'ini' 的对象";
        QTest::newRow("unsupported") << "alter table ini add x int" << "不支持的语法：ALTER";
    }
    void failsAndChangesNothing() {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        const PayrollFixture db(dir_.filePath(QStringLiteral("errors.db")));
        QCOMPARE(db.make(), QString());
        const QString before = db.snapshot();
        {
            Connection cn;
            QVERIFY(cn.open(db.connectString()).ok());
            const auto r = cn.execute(sql);
            QVERIFY2(!r.ok(), "the statement should have failed");
            QVERIFY2(r.error().message.contains(message), qPrintable(r.error().message));
            QCOMPARE(r.error().statement, sql);
            // The connection goes on working after the failure.
            QVERIFY(cn.query(QStringLiteral("select count(*) as n from ini")).ok());
        }
        QCOMPARE(db.snapshot(), before);
    }

    // Inside the caller's transaction a failed SELECT ... INTO undoes only itself.
    void failureInsideATransactionKeepsEarlierWork() {
        const PayrollFixture db(dir_.filePath(QStringLiteral("transaction.db")));
        QCOMPARE(db.make(), QString());
        Connection cn;
        QVERIFY(cn.open(db.connectString()).ok());
        QVERIFY(cn.begin().ok());
        QVERIFY(cn.execute(QStringLiteral("update ini set ini_v = 'kept' where ini_n = '1'")).ok());
        QVERIFY(!cn.execute(QStringLiteral("select cast(c300 as money) as m into made from paydata")).ok());
        QVERIFY(cn.commit().ok());
        QVERIFY(!cn.query(QStringLiteral("select * from made")).ok());
        const auto r = cn.query(QStringLiteral("select ini_v from ini where ini_n = '1'"));
        QVERIFY(r.ok());
        QCOMPARE(r->text(QStringLiteral("ini_v")), QStringLiteral("kept"));
    }
};

QTEST_GUILESS_MAIN(TestTsqlErrors)
#include "tst_tsql_errors.moc"
