#include "data/Decimal.h"
#include "data/Value.h"

#include <QtTest>

#include <limits>

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

Decimal dec(const char* text) {
    const auto d = Decimal::parse(QString::fromLatin1(text));
    if (!d) qFatal("bad decimal literal in test: %s", text);
    return *d;
}

}  // namespace

Q_DECLARE_METATYPE(Decimal)
Q_DECLARE_METATYPE(Value)

// Exact decimals and the Value conversions built on them: the text that reaches reports
// and the comparisons filters rely on.
class TestDecimal : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void toFixed_data();
    void toFixed();
    void rescaled_data();
    void rescaled();
    void compare_data();
    void compare();
    void arithmetic();
    void fromDouble_data();
    void fromDouble();
    void valueConversions_data();
    void valueConversions();
    void valueEquality();
};

void TestDecimal::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("plain");  // toString() of the result
    QTest::addColumn<int>("scale");

    QTest::newRow("zero") << "0" << true << "0" << 0;
    QTest::newRow("blanks around") << "  12 \t" << true << "12" << 0;
    QTest::newRow("plus sign, trailing zero kept in scale") << "+1.50" << true << "1.5" << 2;
    QTest::newRow("small negative") << "-0.01" << true << "-0.01" << 2;
    QTest::newRow("no integer digits") << ".5" << true << "0.5" << 1;
    QTest::newRow("bare point at end") << "5." << true << "5" << 0;
    QTest::newRow("leading zeros") << "00012.3400" << true << "12.34" << 4;
    QTest::newRow("negative zero") << "-0.000" << true << "0" << 3;
    QTest::newRow("exponent") << "1e3" << true << "1000" << 0;
    QTest::newRow("big real as SQLite prints it") << "1.5e+15" << true << "1500000000000000" << 0;
    QTest::newRow("negative exponent") << "1.2345E-2" << true << "0.012345" << 6;
    QTest::newRow("exponent cancels fraction") << "12.5e1" << true << "125" << 0;
    QTest::newRow("largest") << "9223372036854775807" << true << "9223372036854775807" << 0;
    QTest::newRow("smallest") << "-9223372036854775808" << true << "-9223372036854775808" << 0;
    QTest::newRow("largest with decimals") << "922337203.6854775807" << true << "922337203.6854775807" << 10;
    // decimal(38, s) as the server has it ("decimal and numeric (Transact-SQL)"): 38 digits,
    // up to 38 of them decimals.
    QTest::newRow("past 64 bits") << "9223372036854775808" << true << "9223372036854775808" << 0;
    QTest::newRow("38 digits") << "-1234567890123456789012345678.9012345678" << true
                               << "-1234567890123456789012345678.9012345678" << 10;
    QTest::newRow("20 decimals") << "0.12345678901234567891" << true << "0.12345678901234567891" << 20;
    QTest::newRow("rounded at 38 decimals")
        << "0.123456789012345678901234567890123456785" << true << "0.12345678901234567890123456789012345679" << 38;
    QTest::newRow("rounds up to the last unit")
        << "0.000000000000000000000000000000000000005" << true << "0.00000000000000000000000000000000000001" << 38;
    QTest::newRow("negative rounds away from zero")
        << "-0.000000000000000000000000000000000000005" << true << "-0.00000000000000000000000000000000000001" << 38;
    QTest::newRow("rounds down to zero") << "0.000000000000000000000000000000000000004" << true << "0" << 38;
    QTest::newRow("far below the last unit") << "1e-40" << true << "0" << 38;
    QTest::newRow("zero with huge exponent") << "0e999999999" << true << "0" << 0;

    QTest::newRow("empty") << "" << false << "" << 0;
    QTest::newRow("blank") << "   " << false << "" << 0;
    QTest::newRow("word") << "abc" << false << "" << 0;
    QTest::newRow("two points") << "1.2.3" << false << "" << 0;
    QTest::newRow("sign only") << "-" << false << "" << 0;
    QTest::newRow("point only") << "." << false << "" << 0;
    QTest::newRow("two signs") << "--1" << false << "" << 0;
    QTest::newRow("exponent without digits") << "1e" << false << "" << 0;
    QTest::newRow("exponent only") << "e5" << false << "" << 0;
    QTest::newRow("inner blank") << "1 000" << false << "" << 0;
    QTest::newRow("grouping") << "1,000" << false << "" << 0;
    QTest::newRow("trailing junk") << "12abc" << false << "" << 0;
    QTest::newRow("39 digits") << "100000000000000000000000000000000000000" << false << "" << 0;
    QTest::newRow("too many decimals to fit") << "123456789012345678901234567890.123456789" << false << "" << 0;
    QTest::newRow("big real beyond 38 digits") << "1.0e+38" << false << "" << 0;
    QTest::newRow("huge exponent") << "1e999999999999" << false << "" << 0;
}

void TestDecimal::parse() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, plain);
    QFETCH(int, scale);

    const std::optional<Decimal> d = Decimal::parse(text);
    QCOMPARE(d.has_value(), ok);
    if (!ok) return;
    QCOMPARE(d->toString(), plain);
    QCOMPARE(d->scale(), scale);
    // What toString() writes must read back as the same value.
    QCOMPARE(Decimal::parse(plain), d);
}

void TestDecimal::toFixed_data() {
    QTest::addColumn<qint64>("units");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");

    QTest::newRow("pads an integer") << qint64(5) << 0 << 2 << "5.00";
    QTest::newRow("pads a fraction") << qint64(12345) << 1 << 4 << "1234.5000";
    QTest::newRow("half rounds up") << qint64(1005) << 3 << 2 << "1.01";
    QTest::newRow("negative half rounds away") << qint64(-1005) << 3 << 2 << "-1.01";
    QTest::newRow("below half rounds down") << qint64(12344) << 4 << 3 << "1.234";
    QTest::newRow("no minus on a rounded zero") << qint64(-1) << 3 << 2 << "0.00";
    QTest::newRow("to a whole number") << qint64(-25) << 1 << 0 << "-3";
    QTest::newRow("carry into the integer part") << qint64(9995) << 3 << 2 << "10.00";
    QTest::newRow("padding does not overflow") << kMax << 0 << 2 << "9223372036854775807.00";
    QTest::newRow("smallest value") << kMin << 4 << 4 << "-922337203685477.5808";
}

void TestDecimal::toFixed() {
    QFETCH(qint64, units);
    QFETCH(int, scale);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(Decimal(units, scale).toFixed(decimals), expected);
}

void TestDecimal::rescaled_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected");  // toFixed(scale) of the result

    QTest::newRow("up") << "1.5" << 4 << true << "1.5000";
    QTest::newRow("down, half up") << "1.25" << 1 << true << "1.3";
    QTest::newRow("down, half away from zero") << "-1.25" << 1 << true << "-1.3";
    QTest::newRow("down to whole") << "2.4999" << 0 << true << "2";
    QTest::newRow("money's largest") << "922337203685477.5807" << 4 << true << "922337203685477.5807";
    QTest::newRow("up to 38 digits") << "922337203685477.5807" << 23 << true << "922337203685477.58070000000000000000000";
    QTest::newRow("up overflows") << "9999999999999999999999999999999999.9999" << 5 << false << "";
    QTest::newRow("negative up overflows") << "-10000000000000000000000000000000000000" << 1 << false << "";
}

void TestDecimal::rescaled() {
    QFETCH(QString, from);
    QFETCH(int, scale);
    QFETCH(bool, ok);
    QFETCH(QString, expected);

    const std::optional<Decimal> d = Decimal::parse(from)->rescaled(scale);
    QCOMPARE(d.has_value(), ok);
    if (!ok) return;
    QCOMPARE(d->scale(), scale);
    QCOMPARE(d->toFixed(scale), expected);
}

void TestDecimal::compare_data() {
    QTest::addColumn<Decimal>("a");
    QTest::addColumn<Decimal>("b");
    QTest::addColumn<int>("expected");

    QTest::newRow("equal across scales") << dec("1.50") << dec("1.5") << 0;
    QTest::newRow("zero across scales") << Decimal(0, 7) << Decimal(0, 0) << 0;
    QTest::newRow("last of 18 decimals") << dec("1") << dec("1.000000000000000001") << -1;
    QTest::newRow("negatives") << dec("-1") << dec("-0.5") << -1;
    QTest::newRow("same scale") << dec("2.75") << dec("2.70") << 1;
    // Scaling the first value to the other's scale leaves 128 bits; the order must still be right.
    QTest::newRow("large against fine") << dec("922337203685477580") << dec("0.000000000000000001") << 1;
    QTest::newRow("large negative against fine")
        << dec("-922337203685477580") << dec("0.000000000000000001") << -1;
    QTest::newRow("fine against large") << dec("5.000000000000000001") << Decimal(kMax, 0) << -1;
    QTest::newRow("fine against large negative") << dec("-5.000000000000000001") << Decimal(kMin, 0) << 1;
    QTest::newRow("38 whole digits against 38 decimals")
        << dec("99999999999999999999999999999999999999") << dec("0.99999999999999999999999999999999999999") << 1;
}

void TestDecimal::compare() {
    QFETCH(Decimal, a);
    QFETCH(Decimal, b);
    QFETCH(int, expected);
    QCOMPARE(a.compare(b), expected);
    QCOMPARE(b.compare(a), -expected);
    QCOMPARE(a == b, expected == 0);
    QCOMPARE(a < b, expected < 0);
}

void TestDecimal::arithmetic() {
    // 0.1 + 0.2 is exactly 0.3 here, at the larger scale.
    const std::optional<Decimal> sum = dec("0.1").plus(dec("0.20"));
    QVERIFY(sum);
    QCOMPARE(sum->toString(), QStringLiteral("0.3"));
    QCOMPARE(sum->scale(), 2);
    QCOMPARE(dec("1.5").minus(dec("0.25"))->toString(), QStringLiteral("1.25"));
    QCOMPARE(dec("-0.01").plus(dec("0.01"))->toString(), QStringLiteral("0"));

    // Past 64 bits, up to 38 digits.
    QCOMPARE(Decimal(kMax, 0).plus(Decimal(1, 0))->toString(), QStringLiteral("9223372036854775808"));
    QCOMPARE(Decimal(kMin, 0).minus(Decimal(1, 4))->toString(), QStringLiteral("-9223372036854775808.0001"));
    const Decimal largest = dec("99999999999999999999999999999999999999");
    QVERIFY(!largest.plus(Decimal(1, 0)));
    QVERIFY(!largest.minus(dec("-1")));
    QVERIFY(!dec("9999999999999999999999999999999999999").plus(Decimal(1, 2)));  // aligning the scales overflows
    QCOMPARE(largest.minus(largest)->toString(), QStringLiteral("0"));
}

void TestDecimal::fromDouble_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("expected");

    QTest::newRow("binary noise") << 0.1 + 0.2 << 4 << "0.3";
    QTest::newRow("four decimals kept") << 1234.5678 << 4 << "1234.5678";
    QTest::newRow("half as written rounds up") << 2.675 << 2 << "2.68";
    QTest::newRow("negative half") << -2.675 << 2 << "-2.68";
    QTest::newRow("fifth decimal rounds") << 123456789.12345 << 4 << "123456789.1235";
    QTest::newRow("half of the last unit") << 0.00005 << 4 << "0.0001";
    QTest::newRow("below half of the last unit") << 0.000049999 << 4 << "0";
    QTest::newRow("tiny negative is plain zero") << -0.00001 << 4 << "0";
    QTest::newRow("exponent form") << 1e15 << 4 << "1000000000000000";
    QTest::newRow("too large for four decimals") << 1e18 << 4 << "1000000000000000000";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 4 << "0";
}

void TestDecimal::fromDouble() {
    QFETCH(double, value);
    QFETCH(int, scale);
    QFETCH(QString, expected);
    QCOMPARE(Decimal::fromDouble(value, scale).toString(), expected);
}

void TestDecimal::valueConversions_data() {
    QTest::addColumn<Value>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("integerOk");
    QTest::addColumn<qint64>("integer");
    QTest::addColumn<bool>("decimalOk");
    QTest::addColumn<QString>("decimal");

    QTest::newRow("null") << Value() << "" << false << qint64(0) << false << "0";
    QTest::newRow("empty text") << Value("") << "" << false << qint64(0) << false << "0";
    QTest::newRow("integer") << Value(qint64(-42)) << "-42" << true << qint64(-42) << true << "-42";
    QTest::newRow("whole decimal") << Value(dec("7.000")) << "7" << true << qint64(7) << true << "7";
    QTest::newRow("decimal with fraction")
        << Value(dec("7.25")) << "7.25" << false << qint64(0) << true << "7.25";
    QTest::newRow("numeric text with blanks")
        << Value(" 12 ") << " 12 " << true << qint64(12) << true << "12";
    QTest::newRow("decimal text") << Value("1234.50") << "1234.50" << false << qint64(0) << true << "1234.5";
    QTest::newRow("word") << Value("abc") << "abc" << false << qint64(0) << false << "0";
    QTest::newRow("chinese text") << Value("合计") << "合计" << false << qint64(0) << false << "0";
}

void TestDecimal::valueConversions() {
    QFETCH(Value, value);
    QFETCH(QString, text);
    QFETCH(bool, integerOk);
    QFETCH(qint64, integer);
    QFETCH(bool, decimalOk);
    QFETCH(QString, decimal);

    QCOMPARE(value.toString(), text);
    bool ok = !integerOk;
    QCOMPARE(value.toInteger(&ok), integer);
    QCOMPARE(ok, integerOk);
    ok = !decimalOk;
    QCOMPARE(value.toDecimal(&ok).toString(), decimal);
    QCOMPARE(ok, decimalOk);
}

void TestDecimal::valueEquality() {
    QVERIFY(Value() == Value::null());
    QVERIFY(Value() != Value(""));  // NULL is not the empty text
    QVERIFY(Value(dec("1.50")) == Value(dec("1.5")));
    QVERIFY(Value(qint64(1)) != Value(dec("1")));  // different kinds
    QVERIFY(Value("1") != Value(qint64(1)));
    QVERIFY(Value("a") != Value("A"));
}

QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
