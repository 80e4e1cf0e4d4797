#include "data/Connection.h"
#include "PayrollFixture.h"

#include <QTemporaryDir>
#include <QtTest>

// Amounts keep every digit in the stand-in: any value inside the server's ranges goes into a
// table by INSERT, UPDATE or SELECT ... INTO and comes back exactly, whatever a double would
// make of it, and files written before (plain numbers, as any tool stores them) read as they
// always did. The ranges are the server's: "money and smallmoney (Transact-SQL)" (money
// -922,337,203,685,477.5808 to 922,337,203,685,477.5807, smallmoney -214,748.3648 to
// 214,748.3647, both to a ten-thousandth) and "decimal and numeric (Transact-SQL)" (38 digits,
// a scale of 0 to 38).
class TestTsqlAmounts : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path_;

    PayrollFixture fixture() const { return PayrollFixture(path_); }

    // The one value of a statement as "scale:digits" at the column's scale, or the failure.
    static QString amount(Connection& cn, const QString& sql) {
        const auto r = cn.query(sql);
        if (!r) return QStringLiteral("ERROR: ") + r.error().message;
        if (r->recordCount() != 1) return QStringLiteral("%1 rows").arg(r->recordCount());
        const Field& f = r->field(0);
        const Value v = r->value(0);
        if (f.type != FieldType::Decimal || v.kind() != Value::Kind::Decimal)
            return QStringLiteral("not a decimal: ") + v.toString();
        return QString::number(f.scale) + QLatin1Char(':') + v.toDecimal().toFixed(f.scale);
    }

    static QString run(Connection& cn, const QString& sql) {
        const auto r = cn.run(sql);
        return r ? QString() : r.error().message;
    }

private Q_SLOTS:
    void init() {
        path_ = dir_.filePath(QStringLiteral("amounts.db"));
        QCOMPARE(fixture().make(), QString());
    }

    // Each boundary value as a constant, then written by every statement that writes a table
    // and read back by the reader. A value of more than 15 significant digits is where a
    // double would change it (SQLite's numeric affinity turns a number written as text into
    // one); "Precision, scale, and length (Transact-SQL)" gives a constant its own type, so
    // -12345678901234.5678 is a numeric(18,4) and must keep its 18 digits.
    void valuesComeBackExactly_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("constant");
        QTest::addColumn<QString>("expected");  // at the column's scale
        QTest::newRow("money: the largest") << "money" << "922337203685477.5807" << "922337203685477.5807";
        QTest::newRow("money: the smallest") << "money" << "-922337203685477.5808" << "-922337203685477.5808";
        QTest::newRow("money: 999 999 999 999.9999") << "money" << "999999999999.9999" << "999999999999.9999";
        QTest::newRow("money: an ordinary pay") << "money" << "1234.56" << "1234.5600";
        QTest::newRow("money: rounded to a ten-thousandth") << "money" << "0.00005" << "0.0001";
        QTest::newRow("smallmoney: the largest") << "smallmoney" << "214748.3647" << "214748.3647";
        QTest::newRow("smallmoney: the smallest") << "smallmoney" << "-214748.3648" << "-214748.3648";
        QTest::newRow("decimal(38,4): past 64 bits")
            << "decimal(38,4)" << "12345678901234567890.1234" << "12345678901234567890.1234";
        QTest::newRow("decimal(38,4): the largest")
            << "decimal(38,4)" << "9999999999999999999999999999999999.9999" << "9999999999999999999999999999999999.9999";
        QTest::newRow("decimal(38,4): the smallest")
            << "decimal(38,4)" << "-9999999999999999999999999999999999.9999" << "-9999999999999999999999999999999999.9999";
        QTest::newRow("decimal(38,20): twenty decimals")
            << "decimal(38,20)" << "0.12345678901234567890" << "0.12345678901234567890";
        QTest::newRow("decimal(38,20): its smallest step")
            << "decimal(38,20)" << "-0.00000000000000000001" << "-0.00000000000000000001";
        QTest::newRow("decimal(38,20): all 38 digits")
            << "decimal(38,20)" << "-123456789012345678.12345678901234567890" << "-123456789012345678.12345678901234567890";
        QTest::newRow("decimal(38,38)") << "decimal(38,38)" << "0.12345678901234567890123456789012345678"
                                        << "0.12345678901234567890123456789012345678";
        QTest::newRow("decimal(38,0): the largest")
            << "decimal(38,0)" << "99999999999999999999999999999999999999" << "99999999999999999999999999999999999999";
        QTest::newRow("decimal(19,4): a negative constant")
            << "decimal(19,4)" << "-12345678901234.5678" << "-12345678901234.5678";
        QTest::newRow("decimal(21,2): a whole number of 19 digits")
            << "decimal(21,2)" << "1234567890123456789.00" << "1234567890123456789.00";
    }
    void valuesComeBackExactly() {
        QFETCH(QString, type);
        QFETCH(QString, constant);
        QFETCH(QString, expected);
        const QString scale = type.contains(QLatin1Char(',')) ? type.section(QLatin1Char(','), 1).chopped(1)
                                                               : QStringLiteral("4");
        const QString want = scale + QLatin1Char(':') + expected;
        Connection cn;
        QVERIFY(cn.open(fixture().connectString()).ok());

        // The constant itself, and converted to the type.
        const auto own = cn.query(QStringLiteral("select %1 as v").arg(constant));
        QVERIFY2(own.ok(), qPrintable(own ? QString() : own.error().message));
        QCOMPARE(own->value(0).toDecimal().compare(*Decimal::parse(constant)), 0);
        QCOMPARE(amount(cn, QStringLiteral("select cast(%1 as %2) as v").arg(constant, type)), want);

        QCOMPARE(run(cn, QStringLiteral("create table t (id int, v %1)").arg(type)), QString());
        QCOMPARE(run(cn, QStringLiteral("insert into t values (1, %1)").arg(constant)), QString());
        QCOMPARE(amount(cn, QStringLiteral("select v from t where id = 1")), want);

        QCOMPARE(run(cn, QStringLiteral("insert into t values (2, 0)")), QString());
        QCOMPARE(run(cn, QStringLiteral("update t set v = %1 where id = 2").arg(constant)), QString());
        QCOMPARE(amount(cn, QStringLiteral("select v from t where id = 2")), want);

        QCOMPARE(run(cn, QStringLiteral("select id, v into t2 from t")), QString());
        QCOMPARE(amount(cn, QStringLiteral("select v from t2 where id = 1")), want);
        QCOMPARE(run(cn, QStringLiteral("insert into t2 (id, v) select 3, v from t where id = 2")), QString());
        QCOMPARE(amount(cn, QStringLiteral("select v from t2 where id = 3")), want);
        // The value is written again by an expression of its own type.
        QCOMPARE(run(cn, QStringLiteral("update t2 set v = isnull(v, 0) where id = 3")), QString());
        QCOMPARE(amount(cn, QStringLiteral("select v from t2 where id = 3")), want);
    }

    // Sums as the statistics form them over the work table: two pays of 999 999 999 999.9999
    // make exactly 1 999 999 999 999.9998, the average is cut as money divides, and a sum
    // past money's range is the server's overflow.
    void sumsAreExact_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("average");
        QTest::newRow("two big pays") << "money" << "999999999999.9999" << "999999999999.9999" << "4:1999999999999.9998"
                                      << "4:999999999999.9999";
        QTest::newRow("money's two ends") << "money" << "922337203685477.5807" << "-922337203685477.5808"
                                          << "4:-0.0001" << "4:0.0000";
        QTest::newRow("past money's range") << "money" << "922337203685477.5807" << "0.0001"
                                            << "ERROR: 将 expression 转换为数据类型 money 时出现算术溢出错误。" << "";
        QTest::newRow("decimal(38,4) past 64 bits")
            << "decimal(38,4)" << "12345678901234567890.1234" << "12345678901234567890.1234"
            << "4:24691357802469135780.2468" << "6:12345678901234567890.123400";
    }
    void sumsAreExact() {
        QFETCH(QString, type);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, sum);
        QFETCH(QString, average);
        Connection cn;
        QVERIFY(cn.open(fixture().connectString()).ok());
        QCOMPARE(run(cn, QStringLiteral("create table pays (v %1)").arg(type)), QString());
        QCOMPARE(run(cn, QStringLiteral("insert into pays values (%1), (%2)").arg(a, b)), QString());
        QCOMPARE(amount(cn, QStringLiteral("select sum(v) as s from pays")), sum);
        if (!average.isEmpty()) QCOMPARE(amount(cn, QStringLiteral("select avg(v) as s from pays")), average);
    }

    // Values longer than a double compare, order and find their extremes as the numbers they
    // are, where SQLite alone would put their digits after every number.
    void longValuesOrderAsNumbers() {
        Connection cn;
        QVERIFY(cn.open(fixture().connectString()).ok());
        QCOMPARE(run(cn, QStringLiteral("create table pays (id int, v money)")), QString());
        QCOMPARE(run(cn, QStringLiteral("insert into pays values (1, -922337203685477.5808), (2, 1.5), "
                                        "(3, 922337203685477.5807), (4, -1), (5, 999999999999.9999)")),
                 QString());
        QCOMPARE(amount(cn, QStringLiteral("select max(v) as m from pays")), QStringLiteral("4:922337203685477.5807"));
        QCOMPARE(amount(cn, QStringLiteral("select min(v) as m from pays")), QStringLiteral("4:-922337203685477.5808"));
        const auto ordered = cn.query(QStringLiteral("select id from pays order by v"));
        QVERIFY(ordered.ok());
        QCOMPARE(PayrollFixture::text(*ordered), QStringLiteral("id\n1\n4\n2\n5\n3"));
        const auto positive = cn.query(QStringLiteral("select count(*) as n from pays where v > 0"));
        QVERIFY(positive.ok());
        QCOMPARE(positive->value(0).toString(), QStringLiteral("3"));
        // Written as text with money's two decimals, as the server writes money.
        const auto text = cn.query(QStringLiteral("select cast(v as varchar(30)) as t from pays where id = 1"));
        QVERIFY(text.ok());
        QCOMPARE(text->value(0).toString(), QStringLiteral("-922337203685477.58"));
    }

    // A file written before, or by any other tool: amounts held as SQLite's own doubles and
    // integers (and a decimal held as text in a column of text affinity) read as they always
    // did, rounded to the column's scale.
    void filesWrittenBeforeReadTheSame() {
        QCOMPARE(fixture().make(QStringLiteral(
                     "create table old_amounts (id int, m money, d decimal(10,2), w decimal(38,20), t decimal(38,4));\n"
                     "insert into old_amounts values (1, 1234.5678, 0.1, 7, 5), (2, 5000, 2.675, 0.25, -1),\n"
                     "  (3, 0.1 + 0.2, -0.01, 123456789012.5, 1e15), (4, -0.01, 12345678.9, 1, 0),\n"
                     "  (5, 123456789012.3456, 0, 0.000001, 99999999999.9999);\n"
                     "create table text_amounts (id int, v varchar(40));\n"
                     "insert into text_amounts values (1, '12345678901234567890.1234');")),
                 QString());
        Connection cn;
        QVERIFY(cn.open(fixture().connectString()).ok());
        const auto r = cn.query(QStringLiteral("select m, d, w, t from old_amounts order by id"));
        QVERIFY(r.ok());
        QCOMPARE(PayrollFixture::text(*r), QStringLiteral("m|d|w|t\n"
                                                          "1234.5678|0.1|7|5\n"
                                                          "5000|2.68|0.25|-1\n"
                                                          "0.3|-0.01|123456789012.5|1000000000000000\n"
                                                          "-0.01|12345678.9|1|0\n"
                                                          "123456789012.3456|0|0.000001|99999999999.9999"));
        for (int c = 0; c < 4; ++c) QCOMPARE(r->field(c).type, FieldType::Decimal);
        QCOMPARE(r->field(0).scale, 4);
        QCOMPARE(r->field(2).scale, 20);
        QCOMPARE(amount(cn, QStringLiteral("select cast(v as decimal(38,4)) as v from text_amounts")),
                 QStringLiteral("4:12345678901234567890.1234"));
        // Sums over them as before: money exact to a ten-thousandth.
        QCOMPARE(amount(cn, QStringLiteral("select sum(m) as s from old_amounts")), QStringLiteral("4:123456795247.2034"));
    }
};

QTEST_GUILESS_MAIN(TestTsqlAmounts)
#include "tst_tsql_amounts.moc"
