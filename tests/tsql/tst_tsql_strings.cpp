#include "data/Connection.h"
#include "PayrollFixture.h"
#include "ScalarProbe.h"

#include <QTemporaryDir>
#include <QtTest>

// The string functions and the functions of NULL, as Microsoft's T-SQL reference documents
// them (each row names its page under learn.microsoft.com/sql/t-sql/): the value, NULL or
// the server's message, and the column type SELECT ... INTO makes of the result. The
// database is as the suite's are: Chinese_PRC_CI_AS, varchar in code page 936 (GBK).
class TestTsqlStrings : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path_;

    // One row of texts and numbers, a NULL among them.
    static QString rowSql() {
        return QStringLiteral(
            "create table s (id int, v varchar(10), n nvarchar(10), m money, d decimal(10,2), i int, nul varchar(10),"
            " nnul nvarchar(10), big varchar(20));\n"
            "insert into s values (1, 'abc', '工资', 12.5, 3.25, 7, NULL, NULL, 'Reflectors are');\n");
    }

    static void columns() {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("value");  // "NULL", "ERROR: <message>", or the value
        QTest::addColumn<QString>("type");   // what SELECT ... INTO declares; "" when not checked
    }

    void check() {
        QFETCH(QString, expr);
        QFETCH(QString, value);
        QFETCH(QString, type);
        Connection cn;
        QVERIFY(cn.open(PayrollFixture(path_).connectString()).ok());
        ScalarProbe probe(cn, path_);
        QCOMPARE(probe.value(expr, QStringLiteral("s")), value);
        if (!type.isEmpty()) QCOMPARE(probe.type(expr, QStringLiteral("s")), type);
    }

private Q_SLOTS:
    void init() {
        path_ = dir_.filePath(QStringLiteral("strings.db"));
        QCOMPARE(PayrollFixture(path_).make(rowSql()), QString());
    }

    // language-elements/coalesce-transact-sql: the first argument that is not NULL, typed as
    // the argument of the highest data type precedence; not all may be the NULL constant.
    // functions/nullif-transact-sql: NULL when the two are equal, else the first, typed as it.
    void nullFunctions_data() {
        columns();
        QTest::newRow("coalesce-transact-sql: the third value")
            << "COALESCE(NULL, NULL, 'third_value', 'fourth_value')" << "third_value" << "varchar(12)";
        QTest::newRow("coalesce-transact-sql: a NULL column passes to the next") << "COALESCE(nul, v)" << "abc"
                                                                                << "varchar(10)";
        QTest::newRow("coalesce-transact-sql: nvarchar") << "COALESCE(nnul, n)" << "工资" << "nvarchar(10)";
        QTest::newRow("coalesce-transact-sql: int has precedence over varchar") << "COALESCE(nul, 5)" << "5" << "int";
        QTest::newRow("coalesce-transact-sql: money over int") << "COALESCE(m, 1)" << "12.5000" << "money";
        QTest::newRow("coalesce-transact-sql: a text that is no int fails as CASE does")
            << "COALESCE('x', 5)" << "ERROR: 在将 varchar 值 'x' 转换成数据类型 int 时失败。" << "";
        QTest::newRow("coalesce-transact-sql: all NULL") << "COALESCE(nul, nnul)" << "NULL" << "nvarchar(10)";
        QTest::newRow("coalesce-transact-sql: at least one typed NULL")
            << "COALESCE(NULL, NULL)" << "ERROR: COALESCE 的参数中至少有一个必须是非 NULL 常量的表达式。" << "";
        QTest::newRow("coalesce-transact-sql: one argument") << "COALESCE(v)"
                                                             << "ERROR: COALESCE 函数至少需要 2 个参数。" << "";
        QTest::newRow("nullif-transact-sql: equal") << "NULLIF(4, 4)" << "NULL" << "int";
        QTest::newRow("nullif-transact-sql: not equal") << "NULLIF(4, 2)" << "4" << "int";
        QTest::newRow("nullif-transact-sql: texts compare under the collation") << "NULLIF(v, 'ABC')" << "NULL"
                                                                                 << "varchar(10)";
        QTest::newRow("nullif-transact-sql: other text") << "NULLIF(v, 'abd')" << "abc" << "varchar(10)";
        QTest::newRow("nullif-transact-sql: varchar converted to the int") << "NULLIF(i, '7')" << "NULL" << "int";
        QTest::newRow("nullif-transact-sql: '' is 0 as an int") << "NULLIF(0, '')" << "NULL" << "int";
        QTest::newRow("nullif-transact-sql: decimal keeps its type") << "NULLIF(d, 1)" << "3.25"
                                                                     << "decimal(10,2)";
        QTest::newRow("nullif-transact-sql: decimal equal") << "NULLIF(d, 3.250)" << "NULL" << "decimal(10,2)";
        QTest::newRow("nullif-transact-sql: NULL first stays NULL") << "NULLIF(nul, 'a')" << "NULL" << "";
        QTest::newRow("nullif-transact-sql: the NULL constant first")
            << "NULLIF(NULL, 1)"
            << "ERROR: NULLIF 的第一个参数的类型不能是 NULL 常量，因为第一个参数的类型必须是已知的。" << "";
    }
    void nullFunctions() { check(); }
};

QTEST_GUILESS_MAIN(TestTsqlStrings)
#include "tst_tsql_strings.moc"
