#include "numeric/FixedPoint.h"

#include <QtTest>

namespace {

QString text(FixedPoint::Units u) {
    return QString::fromLatin1(FixedPoint::format(u, 0));
}

FixedPoint::Units units(const char* digits) {
    FixedPoint::Units u = 0;
    const FixedPoint::Parse r = FixedPoint::parse(digits, qsizetype(qstrlen(digits)), 0, FixedPoint::Rule::Integer, &u);
    Q_ASSERT(r == FixedPoint::Parse::Ok);
    return u;
}

}  // namespace

class TestFixedPoint : public QObject {
    Q_OBJECT
private slots:
    // Text read as units: the quick reading of plain decimals and the general one agree.
    void readsText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("rule");  // FixedPoint::Rule
        QTest::addColumn<QString>("expected");  // units, "bad" or "overflow" (money and int are 64-bit counts)
        const int integer = int(FixedPoint::Rule::Integer), money = int(FixedPoint::Rule::Money),
                  decimal = int(FixedPoint::Rule::Decimal);
        QTest::newRow("zero") << "0" << 4 << money << "0";
        QTest::newRow("whole") << "12" << 4 << money << "120000";
        QTest::newRow("decimals") << "-12.3456" << 4 << money << "-123456";
        QTest::newRow("point first") << ".5" << 4 << money << "5000";
        QTest::newRow("point last") << "5." << 4 << money << "50000";
        QTest::newRow("minus zero") << "-0" << 4 << money << "0";
        QTest::newRow("leading zeros") << "00012.50" << 4 << money << "125000";
        QTest::newRow("14 whole digits") << "99999999999999.9999" << 4 << money << "999999999999999999";
        QTest::newRow("the largest money") << "922337203685477.5807" << 4 << money << "9223372036854775807";
        QTest::newRow("the smallest money") << "-922337203685477.5808" << 4 << money << "-9223372036854775808";
        QTest::newRow("past the largest") << "922337203685477.5808" << 4 << money << "overflow";
        QTest::newRow("far past") << "999999999999999.9999" << 4 << money << "overflow";
        QTest::newRow("rounds half up") << "12.34565" << 4 << money << "123457";
        QTest::newRow("rounds down") << "12.34564" << 4 << money << "123456";
        QTest::newRow("rounds away from zero") << "-12.34565" << 4 << money << "-123457";
        QTest::newRow("two decimals, half") << "1.005" << 2 << decimal << "101";
        QTest::newRow("empty money") << "" << 4 << money << "0";
        QTest::newRow("empty decimal") << "" << 4 << decimal << "bad";
        QTest::newRow("blanks around") << " 1 " << 4 << money << "10000";
        QTest::newRow("plus") << "+1" << 4 << money << "10000";
        QTest::newRow("groups in money") << "1,000" << 4 << money << "10000000";
        QTest::newRow("groups in a decimal") << "1,000" << 4 << decimal << "bad";
        QTest::newRow("currency") << "$5" << 4 << money << "50000";
        QTest::newRow("sign only") << "-" << 4 << money << "bad";
        QTest::newRow("point only") << "." << 4 << money << "bad";
        QTest::newRow("exponent") << "1e5" << 4 << money << "bad";
        QTest::newRow("two points") << "1.2.3" << 4 << money << "bad";
        QTest::newRow("two signs") << "--1" << 4 << money << "bad";
        QTest::newRow("letters after") << "12a" << 4 << money << "bad";
        QTest::newRow("int") << "-7" << 0 << integer << "-7";
        QTest::newRow("int with a point") << "12.5" << 0 << integer << "bad";
        QTest::newRow("18 digits") << "123456789012345678" << 0 << integer << "123456789012345678";
        QTest::newRow("19 digits") << "1234567890123456789" << 0 << integer << "1234567890123456789";
        QTest::newRow("20 digits") << "12345678901234567890" << 0 << integer << "overflow";
    }
    void readsText() {
        QFETCH(QString, text);
        QFETCH(int, scale);
        QFETCH(int, rule);
        QFETCH(QString, expected);
        const QByteArray bytes = text.toUtf8();
        FixedPoint::Units wide = 0;
        qint64 units = 0;
        const FixedPoint::Parse r =
            FixedPoint::parse(bytes.constData(), bytes.size(), scale, FixedPoint::Rule(rule), &wide);
        const QString got = r == FixedPoint::Parse::Bad                                  ? QStringLiteral("bad")
                            : r == FixedPoint::Parse::Overflow || !FixedPoint::toInt64(wide, &units) ? QStringLiteral("overflow")
                                                                                        : QString::number(units);
        QCOMPARE(got, expected);
    }

    // Past 18 digits the reading goes on in 128 bits, up to the 38 digits of decimal(38, s).
    void readsLongDecimals_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("38 digits") << QString(38, QLatin1Char('9')) << 0 << QString(38, QLatin1Char('9'));
        QTest::newRow("39 digits") << QString(39, QLatin1Char('9')) << 0 << "overflow";
        QTest::newRow("rounds up into the 39th digit") << QString(38, QLatin1Char('9')) + ".5" << 0 << "overflow";
        QTest::newRow("scale 20") << "-0.12345678901234567890123" << 20 << "-12345678901234567890";
        QTest::newRow("below the last place") << "0." + QString(40, QLatin1Char('0')) + "5" << 4 << "0";
        QTest::newRow("rounds at the first place") << "0.00005" << 4 << "1";
        QTest::newRow("leading zeros do not count") << QString(50, QLatin1Char('0')) + "12.5" << 1 << "125";
    }
    void readsLongDecimals() {
        QFETCH(QString, text);
        QFETCH(int, scale);
        QFETCH(QString, expected);
        const QByteArray bytes = text.toLatin1();
        FixedPoint::Units u = 0;
        const FixedPoint::Parse r = FixedPoint::parse(bytes.constData(), bytes.size(), scale, FixedPoint::Rule::Decimal, &u);
        QCOMPARE(r == FixedPoint::Parse::Overflow ? QStringLiteral("overflow") : ::text(u), expected);
    }

    // Values from drivers and files: an exponent is allowed and the scale is the text's own.
    void readsNumbersAtTheirOwnScale_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");  // "units@scale" or "bad"
        QTest::newRow("whole") << "12" << "12@0";
        QTest::newRow("trailing zeros kept") << "0.1000" << "1000@4";
        QTest::newRow("exponent up") << "1.5E+3" << "1500@0";
        QTest::newRow("exponent down") << "1.25e-2" << "125@4";
        QTest::newRow("capped at 18 decimals, rounded") << "0.1234567890123456789" << "123456789012345679@18";
        QTest::newRow("tiny") << "1e-30" << "0@18";
        QTest::newRow("no exponent digits") << "1e" << "bad";
        QTest::newRow("groups") << "1,000" << "bad";
        QTest::newRow("empty") << "" << "bad";
    }
    void readsNumbersAtTheirOwnScale() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QByteArray bytes = text.toLatin1();
        FixedPoint::Units u = 0;
        int scale = -1;
        const FixedPoint::Parse r =
            FixedPoint::parseAtOwnScale(bytes.constData(), bytes.size(), 18, FixedPoint::Rule::Number, &u, &scale);
        QCOMPARE(r == FixedPoint::Parse::Bad ? QStringLiteral("bad") : ::text(u) + QLatin1Char('@') + QString::number(scale),
                 expected);
    }

    // A binary number becomes the decimal it was written as, also where the scaled double
    // could no longer tell neighbouring counts apart.
    void readsDoubles_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << 2 << "30";
        QTest::newRow("2.675 as written") << 2.675 << 2 << "268";
        QTest::newRow("negative half") << -0.125 << 2 << "-13";
        QTest::newRow("beyond 2^53 when scaled") << 123456789012345.67 << 4 << "1234567890123456700";
        QTest::newRow("past 64 bits") << 1e20 << 4 << "1000000000000000000000000";
    }
    void readsDoubles() {
        QFETCH(double, value);
        QFETCH(int, scale);
        QFETCH(QString, expected);
        FixedPoint::Units u = 0;
        QVERIFY(FixedPoint::fromDouble(value, scale, &u));
        QCOMPARE(text(u), expected);
    }

    // Money's own operations on ten-thousandths: a product rounded, a quotient cut.
    void moneyOperations_data() {
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("expected");  // units at scale 4
        const int times = int(FixedPoint::Op::Multiply), by = int(FixedPoint::Op::Divide);
        QTest::newRow("product rounded") << times << "10001" << "10001" << "10002";
        QTest::newRow("half a unit rounds away") << times << "25000" << "1" << "3";
        QTest::newRow("negative product") << times << "-25000" << "1" << "-3";
        QTest::newRow("quotient cut") << by << "100000" << "30000" << "33333";
        QTest::newRow("negative quotient cut toward zero") << by << "-100000" << "30000" << "-33333";
        QTest::newRow("largest money times one") << times << "9223372036854775807" << "10000" << "9223372036854775807";
    }
    void moneyOperations() {
        QFETCH(int, op);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, expected);
        FixedPoint::Units r = 0;
        QCOMPARE(FixedPoint::apply(FixedPoint::Op(op), units(a.toLatin1().constData()), 4, units(b.toLatin1().constData()),
                                   4, FixedPoint::kMaxDigits, 4, &r),
                 FixedPoint::Status::Ok);
        QCOMPARE(text(r), expected);
    }

    void comparesAcrossScales() {
        QCOMPARE(FixedPoint::compare(15, 1, 150, 2), 0);
        QCOMPARE(FixedPoint::compare(-1, 0, 5, 1), -1);
        QCOMPARE(FixedPoint::compare(1, 4, 0, 0), 1);
        QCOMPARE(FixedPoint::compare(-2, 0, -19, 1), -1);
        // 10^37 whole against the largest count at 38 decimals (just under 1): scaling up
        // the whole number needs more than 128 bits.
        QCOMPARE(FixedPoint::compare(FixedPoint::pow10(37), 0, FixedPoint::pow10(38) - 1, 38), 1);
    }

    void formatsWithDecimals_data() {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("rounded") << qint64(123456) << 4 << 2 << "12.35";
        QTest::newRow("padded") << qint64(12) << 0 << 2 << "12.00";
        QTest::newRow("whole") << qint64(5) << 0 << 0 << "5";
        QTest::newRow("rounds to zero without a sign") << qint64(-1) << 3 << 2 << "0.00";
        QTest::newRow("small negative") << qint64(-100) << 4 << 2 << "-0.01";
    }
    void formatsWithDecimals() {
        QFETCH(qint64, units);
        QFETCH(int, scale);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromLatin1(FixedPoint::format(units, scale, decimals)), expected);
    }

    // How a value travels to SQLite: one way per value whatever its type's scale, a double
    // only where it gives back every digit, the shortest digits otherwise.
    void choosesTheCarrier_data() {
        QTest::addColumn<QString>("written");  // read at its own scale
        QTest::addColumn<QString>("carrier");  // integer, real or digits
        QTest::addColumn<QString>("digits");
        QTest::newRow("a whole number") << "5" << "integer" << "5";
        QTest::newRow("a whole amount of a decimal type") << "5.00" << "real" << "5";
        QTest::newRow("15 digits") << "99999999999.9999" << "real" << "99999999999.9999";
        QTest::newRow("16 digits") << "999999999999.9999" << "digits" << "999999999999.9999";
        QTest::newRow("zeros at the end do not count") << "1234567890.123450000000" << "real" << "1234567890.12345";
        QTest::newRow("the largest money") << "922337203685477.5807" << "digits" << "922337203685477.5807";
        QTest::newRow("the smallest money") << "-922337203685477.5808" << "digits" << "-922337203685477.5808";
        QTest::newRow("a whole number of 19 digits at scale 2") << "1234567890123456789.00" << "integer"
                                                                << "1234567890123456789";
        QTest::newRow("past 64 bits") << "12345678901234567890.1234" << "digits" << "12345678901234567890.1234";
        QTest::newRow("38 decimals") << "0.12345678901234567890123456789012345678" << "digits"
                                     << "0.12345678901234567890123456789012345678";
        QTest::newRow("a tiny value") << "0.00000000000000000000000000000000000123" << "real"
                                      << "0.00000000000000000000000000000000000123";
    }
    void choosesTheCarrier() {
        QFETCH(QString, written);
        QFETCH(QString, carrier);
        QFETCH(QString, digits);
        const QByteArray bytes = written.toLatin1();
        FixedPoint::Units u = 0;
        int scale = 0;
        QCOMPARE(FixedPoint::parseAtOwnScale(bytes.constData(), bytes.size(), 38, FixedPoint::Rule::Decimal, &u, &scale),
                 FixedPoint::Parse::Ok);
        const FixedPoint::Carrier c = FixedPoint::carrierFor(u, scale);
        QCOMPARE(QString::fromLatin1(c == FixedPoint::Carrier::Integer ? "integer"
                                     : c == FixedPoint::Carrier::Real  ? "real"
                                                                       : "digits"),
                 carrier);
        QCOMPARE(QString::fromLatin1(FixedPoint::digits(u, scale)), digits);
        if (c != FixedPoint::Carrier::Real) return;
        // The double reads back as the same digits (its shortest form).
        FixedPoint::Units back = 0;
        QVERIFY(FixedPoint::fromDouble(FixedPoint::realOf(u, scale), scale, &back));
        QCOMPARE(FixedPoint::compare(back, scale, u, scale), 0);
    }
};

QTEST_GUILESS_MAIN(TestFixedPoint)
#include "tst_fixedpoint.moc"
