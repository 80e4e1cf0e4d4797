#include "data/Connection.h"
#include "PayrollFixture.h"
#include "ScalarProbe.h"

#include <QTemporaryDir>
#include <QtTest>

// The numeric functions ROUND and STR as Microsoft's T-SQL reference documents them (each
// row names its page under learn.microsoft.com/sql/t-sql/functions/): the value, NULL or the
// server's message, and the column type SELECT ... INTO makes of the result (a float is read
// back at four decimals, as the reader reads every float).
class TestTsqlNumbers : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path_;

    static QString rowSql() {
        return QStringLiteral(
            "create table n (i int, b bigint, si smallint, m money, sm smallmoney, d decimal(10,2), f float,"
            " nul int, t varchar(10));\n"
            "insert into n values (2147483647, 9223372036854775807, 32767, 922337203685477.5, 123.4567, 748.58,"
            " 123.456, NULL, '748.58');\n");
    }

    static void columns() { ScalarProbe::addColumns(); }
    void check() { ScalarProbe::checkRow(path_, QStringLiteral("n")); }

private Q_SLOTS:
    void init() {
        path_ = dir_.filePath(QStringLiteral("numbers.db"));
        QCOMPARE(PayrollFixture(path_).make(rowSql()), QString());
    }

    // functions/round-transact-sql: rounded half away from zero, or cut when the third
    // argument is not 0; a negative length rounds left of the point, and past the whole
    // digits gives 0; the result keeps the type (tinyint, smallint and int give int, smallmoney
    // money), so a rounded value the type cannot hold is the overflow error.
    void round_data() {
        columns();
        QTest::newRow("round-transact-sql: 748.58, -1") << "ROUND(748.58, -1)" << "750.00" << "decimal(5,2)";
        QTest::newRow("round-transact-sql: 748.58, -2") << "ROUND(748.58, -2)" << "700.00" << "";
        QTest::newRow("round-transact-sql: 748.58, -3 overflows decimal(5,2)")
            << "ROUND(748.58, -3)" << "ERROR: 将 expression 转换为数据类型 numeric 时出现算术溢出错误。" << "";
        QTest::newRow("round-transact-sql: 748.58, -4 is 0") << "ROUND(748.58, -4)" << "0.00" << "";
        QTest::newRow("round-transact-sql: decimal(6,2) holds 1000.00")
            << "ROUND(CAST(748.58 AS decimal(6,2)), -3)" << "1000.00" << "decimal(6,2)";
        QTest::newRow("round-transact-sql: a decimal column") << "ROUND(d, -1)" << "750.00" << "decimal(10,2)";
        QTest::newRow("round-transact-sql: 123.9994, 3") << "ROUND(123.9994, 3)" << "123.9990" << "";
        QTest::newRow("round-transact-sql: 123.9995, 3") << "ROUND(123.9995, 3)" << "124.0000" << "";
        QTest::newRow("round-transact-sql: 123.4545, 2") << "ROUND(123.4545, 2)" << "123.4500" << "";
        QTest::newRow("round-transact-sql: 123.45, -2") << "ROUND(123.45, -2)" << "100.00" << "";
        QTest::newRow("round-transact-sql: 150.75, 0") << "ROUND(150.75, 0)" << "151.00" << "";
        QTest::newRow("round-transact-sql: 150.75, 0, 1 truncates") << "ROUND(150.75, 0, 1)" << "150.00" << "";
        QTest::newRow("round-transact-sql: a negative value truncated") << "ROUND(-150.75, 0, 1)" << "-150.00" << "";
        QTest::newRow("round-transact-sql: a negative value, half away from zero") << "ROUND(-1250, -2)" << "-1300"
                                                                                   << "int";
        QTest::newRow("round-transact-sql: int, positive length") << "ROUND(1234, 2)" << "1234" << "";
        QTest::newRow("round-transact-sql: int past its range") << "ROUND(i, -1)"
                                                                << "ERROR: 将 expression 转换为数据类型 int 时出现算术溢出错误。"
                                                                << "";
        QTest::newRow("round-transact-sql: smallint gives int") << "ROUND(si, -1)" << "32770" << "int";
        QTest::newRow("round-transact-sql: bigint past its range")
            << "ROUND(b, -1)" << "ERROR: 将 expression 转换为数据类型 bigint 时出现算术溢出错误。" << "";
        QTest::newRow("round-transact-sql: bigint") << "ROUND(b, 0)" << "9223372036854775807" << "bigint";
        QTest::newRow("round-transact-sql: smallmoney gives money") << "ROUND(sm, 2)" << "123.4600" << "money";
        QTest::newRow("round-transact-sql: money, cut") << "ROUND(sm, 1, 1)" << "123.4000" << "";
        QTest::newRow("round-transact-sql: money past its range")
            << "ROUND(m, 0)" << "ERROR: 将 expression 转换为数据类型 money 时出现算术溢出错误。" << "";
        QTest::newRow("round-transact-sql: money near its largest, to a cent") << "ROUND(m, 2)" << "922337203685477.5000"
                                                                          << "";
        QTest::newRow("round-transact-sql: float") << "ROUND(f, 2)" << "123.4600" << "float";
        QTest::newRow("round-transact-sql: float, -1") << "ROUND(f, -1)" << "120.0000" << "";
        QTest::newRow("round-transact-sql: varchar is read as float") << "ROUND(t, 1)" << "748.6000" << "float";
        QTest::newRow("round-transact-sql: NULL") << "ROUND(nul, 1)" << "NULL" << "int";
        QTest::newRow("round-transact-sql: NULL length") << "ROUND(d, NULL)" << "NULL" << "";
        QTest::newRow("round-transact-sql: two or three arguments") << "ROUND(d)"
                                                                    << "ERROR: ROUND 函数需要 2 到 3 个参数。" << "";
    }
    void round() { check(); }

    // functions/str-transact-sql: varchar, length 10 and 0 decimals unless given, right-aligned,
    // rounded; '*' over the length when the whole part does not fit.
    void str_data() {
        columns();
        QTest::newRow("str-transact-sql: 123.45, 6, 1") << "STR(123.45, 6, 1)" << " 123.5" << "varchar(6)";
        QTest::newRow("str-transact-sql: does not fit") << "STR(123.45, 2, 2)" << "**" << "";
        QTest::newRow("str-transact-sql: 123, 8, 3") << "STR(123.0, 8, 3)" << " 123.000" << "";
        QTest::newRow("str-transact-sql: 12, 10 right-aligned") << "STR(12, 10)" << "        12" << "";
        QTest::newRow("str-transact-sql: 1223, 2") << "STR(1223, 2)" << "**" << "";
        QTest::newRow("str-transact-sql: defaults 10 and 0") << "STR(f)" << "       123" << "varchar(10)";
        QTest::newRow("str-transact-sql: rounded to an integer") << "STR(2.5)" << "         3" << "";
        QTest::newRow("str-transact-sql: negative") << "STR(-12.5, 6, 1)" << " -12.5" << "";
        QTest::newRow("str-transact-sql: fewer decimals where they do not fit") << "STR(123.456, 5, 2)" << "123.5"
                                                                                << "";
        QTest::newRow("str-transact-sql: at most 16 decimals") << "STR(0.5, 20, 20)" << "  0.5000000000000000" << "";
        QTest::newRow("str-transact-sql: a money column") << "STR(sm, 10, 2)" << "    123.46" << "";
        QTest::newRow("str-transact-sql: NULL") << "STR(nul)" << "NULL" << "";
        QTest::newRow("str-transact-sql: a text that is no number")
            << "STR('abc')" << "ERROR: 在将 varchar 值 'abc' 转换成数据类型 float 时失败。" << "";
    }
    void str() { check(); }
};

QTEST_GUILESS_MAIN(TestTsqlNumbers)
#include "tst_tsql_numbers.moc"
