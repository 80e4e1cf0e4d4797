#include "data/Connection.h"
#include "PayrollFixture.h"
#include "ScalarProbe.h"

#include <QTemporaryDir>
#include <QtTest>

// The numeric functions ROUND and STR as Microsoft's T-SQL reference documents them (each
// row names its page under learn.microsoft.com/sql/t-sql/functions/): the value, NULL or the
// server's message, and the column type SELECT ... INTO makes of the result.
class TestTsqlNumbers : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path_;

    static QString rowSql() {
        return QStringLiteral(
            "create table n (i int, b bigint, si smallint, m money, sm smallmoney, d decimal(10,2), f float,"
            " nul int, t varchar(10));\n"
            "insert into n values (2147483647, 9223372036854775807, 32767, 922337203685477.5807, 123.4567, 748.58,"
            " 123.456, NULL, '748.58');\n");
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
        QCOMPARE(probe.value(expr, QStringLiteral("n")), value);
        if (!type.isEmpty()) QCOMPARE(probe.type(expr, QStringLiteral("n")), type);
    }

private Q_SLOTS:
    void init() {
        path_ = dir_.filePath(QStringLiteral("numbers.db"));
        QCOMPARE(PayrollFixture(path_).make(rowSql()), QString());
    }
};

QTEST_GUILESS_MAIN(TestTsqlNumbers)
#include "tst_tsql_numbers.moc"
