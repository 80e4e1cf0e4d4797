#include "data/Connection.h"
#include "PayrollFixture.h"

#include <QTemporaryDir>
#include <QtTest>

// UNION, UNION ALL, EXCEPT and INTERSECT as the server documents them: INTERSECT before
// UNION and EXCEPT, ORDER BY only for the whole, the first query naming the columns, the
// result's types by data type precedence and duplicate texts found by the collation (case
// and trailing blanks ignored). Each row is a batch and the rows it gives.
class TestTsqlSets : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path_;

    static QString tablesSql() {
        return QStringLiteral(
            "create table a1 (k int, name varchar(10), amt decimal(5,2), code char(4));\n"
            "insert into a1 values (1, '工人', 1.50, '01'), (2, 'Driver', 2.00, '02'), (3, '会计', NULL, '03');\n"
            "create table b1 (k int, name nvarchar(10), amt int);\n"
            "insert into b1 values (2, 'driver ', 2), (4, '出纳', 7), (5, '会计', NULL);\n");
    }

    // The last result set of the batch; an error as "ERROR: message".
    static QString results(Connection& cn, const QString& batch) {
        const auto r = cn.run(batch);
        if (!r) return QStringLiteral("ERROR: ") + r.error().message;
        if (!r->hasRows) return QStringLiteral("(no rows)");
        return PayrollFixture::text(r->moreSets.empty() ? r->rows : r->moreSets.back());
    }

private Q_SLOTS:
    void init() {
        path_ = dir_.filePath(QStringLiteral("sets.db"));
        QCOMPARE(PayrollFixture(path_).make(tablesSql()), QString());
    }

    // Set operators - UNION (learn.microsoft.com/sql/t-sql/language-elements/set-operators-union-transact-sql),
    // EXCEPT and INTERSECT (set-operators-except-and-intersect-transact-sql), and Precision,
    // scale, and length (learn.microsoft.com/sql/t-sql/data-types/precision-scale-and-length-transact-sql).
    void setOperations_data() {
        QTest::addColumn<QString>("batch");
        QTest::addColumn<QString>("expected");
        QTest::newRow("UNION removes duplicate rows (union)")
            << "select k from a1 union select k from b1 order by k" << "k\n1\n2\n3\n4\n5";
        QTest::newRow("UNION ALL keeps them (union)") << "select k from a1 union all select k from b1 order by 1"
                                                      << "k\n1\n2\n2\n3\n4\n5";
        QTest::newRow("NULLs are one row (union)") << "select amt from a1 where k = 3 union select amt from b1 where k = 5"
                                                   << "amt\nNULL";
        QTest::newRow("EXCEPT: texts equal by the collation, case and trailing blanks aside (except-and-intersect)")
            << "select name from a1 except select name from b1" << "name\n工人";
        QTest::newRow("INTERSECT (except-and-intersect)") << "select k from a1 intersect select k from b1" << "k\n2";
        QTest::newRow("INTERSECT before UNION (except-and-intersect: precedence)")
            << "select k from a1 where k = 1 union select k from a1 intersect select k from b1 order by 1" << "k\n1\n2";
        QTest::newRow("INTERSECT before EXCEPT") << "select k from a1 except select k from b1 intersect select k from a1 where k = 2"
                                                    " order by 1"
                                                 << "k\n1\n3";
        QTest::newRow("UNION and EXCEPT from left to right")
            << "select k from a1 union select k from b1 except select k from b1 order by 1" << "k\n1\n3";
        QTest::newRow("brackets first") << "(select k from a1 union select k from b1) intersect select k from b1 order by 1"
                                        << "k\n2\n4\n5";
        QTest::newRow("the first query names the columns (union: column names)")
            << "select k as first from a1 where k = 1 union select k as second from b1 where k = 4 order by first"
            << "first\n1\n4";
        QTest::newRow("ORDER BY a position, descending") << "select k from a1 union select k from b1 order by 1 desc"
                                                         << "k\n5\n4\n3\n2\n1";
        QTest::newRow("texts ordered by the collation") << "select name from a1 where k <> 2 union select name from b1 "
                                                           "where k = 4 order by name"
                                                        << "name\n出纳\n工人\n会计";
        QTest::newRow("TOP with its ORDER BY in brackets") << "(select top 1 k from a1 order by k desc) union select k from b1 "
                                                              "where k = 4 order by 1"
                                                           << "k\n3\n4";
        QTest::newRow("ORDER BY only at the end (union: ORDER BY)") << "select k from a1 order by k union select k from b1"
                                                                    << "ERROR: 关键字 'union' 附近有语法错误。";
        QTest::newRow("ORDER BY a column not in the result (104)") << "select k from a1 union select k from b1 order by amt"
                                                                   << "ERROR: 如果语句中包含 UNION、INTERSECT 或 EXCEPT 运算符，"
                                                                      "则 ORDER BY 子句中的项必须出现在选择列表中。";
        QTest::newRow("as many columns in each query (205)") << "select k, name from a1 union select k from b1"
                                                             << "ERROR: 使用 UNION、INTERSECT 或 EXCEPT 运算符合并的所有查询在"
                                                                "其目标列表中的表达式数目必须相同。";
        QTest::newRow("int and numeric give numeric (precision-scale-and-length)")
            << "select k from a1 where k = 1 union select 1.5 order by 1" << "k\n1\n1.5";
        QTest::newRow("decimal(5,2) and int give decimal(12,2)")
            << "select amt from a1 where k = 1 union select amt from b1 where k = 4 order by 1" << "amt\n1.5\n7";
        QTest::newRow("a text meeting a number is converted to it (data-type-precedence)")
            << "select name from a1 where k = 1 union select k from b1"
            << "ERROR: 在将 varchar 值 '工人' 转换成数据类型 int 时失败。";
        QTest::newRow("char and varchar give varchar, the char values padded")
            << "select code from a1 where k = 1 union select 'x' order by 1" << "code\n01  \nx";
        QTest::newRow("INSERT ... SELECT ... UNION")
            << "create table #t (k int) insert into #t select k from a1 union select k from b1 "
               "select count(*) as n from #t"
            << "n\n5";
        QTest::newRow("SELECT ... INTO in the first query makes the table of the whole")
            << "select k into #u from a1 union select k from b1 select count(*) as n from #u" << "n\n5";
        QTest::newRow("a UNION in a subquery") << "select count(*) as n from a1 where k in (select k from b1 union select 1)"
                                               << "n\n2";
    }
    void setOperations() {
        QFETCH(QString, batch);
        QFETCH(QString, expected);
        Connection cn;
        QVERIFY(cn.open(PayrollFixture(path_).connectString()).ok());
        QCOMPARE(results(cn, batch), expected);
    }
};

QTEST_GUILESS_MAIN(TestTsqlSets)
#include "tst_tsql_sets.moc"
