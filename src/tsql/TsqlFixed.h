#pragma once

#include <QtGlobal>
#include <QByteArray>

// Exact fixed-point numbers for the runtime functions: a 64-bit count of 10^-scale units
// (money is scale 4). Reads the texts the server accepts for each target type and rounds
// half away from zero as it does; never passes a value through binary fractions on the way.
class TsqlFixed {
public:
    enum class Rule {
        Integer,  // digits with a sign; '' is 0
        Money,    // digits, "," groups, a point, a currency sign; '' is 0
        Decimal,  // digits and a point; '' is an error
    };
    enum class Parse { Ok, Bad, Overflow };

    static qint64 pow10(int n) { return kPow10[n < 0 ? 0 : n > 18 ? 18 : n]; }  // n in [0, 18]

    // Text (UTF-8, blanks around allowed) to units at scale; rounds extra digits.
    static Parse parse(const char* text, int length, int scale, Rule rule, qint64* units);
    // A stored binary number to units, as the decimal it was written as.
    static bool fromDouble(double value, int scale, qint64* units);
    static bool fromInteger(qint64 value, int scale, qint64* units);
    static double toDouble(qint64 units, int scale) { return double(units) / double(pow10(scale)); }
    // units at `from` to units at `to`; dropped digits rounded (or cut when truncate).
    static bool rescale(qint64 units, int from, int to, bool truncate, qint64* out);

    // Money arithmetic on ten-thousandths: a product rounded, a quotient cut to four decimals.
    static bool multiply(qint64 a, qint64 b, int scale, qint64* out);
    static bool divide(qint64 a, qint64 b, int scale, qint64* out);

    // Fixed decimals, rounded half away from zero: "1234.50", "-0.01", "12".
    static QByteArray format(qint64 units, int scale, int decimals);

private:
    static constexpr qint64 kPow10[19] = {1LL,
                                          10LL,
                                          100LL,
                                          1000LL,
                                          10000LL,
                                          100000LL,
                                          1000000LL,
                                          10000000LL,
                                          100000000LL,
                                          1000000000LL,
                                          10000000000LL,
                                          100000000000LL,
                                          1000000000000LL,
                                          10000000000000LL,
                                          100000000000000LL,
                                          1000000000000000LL,
                                          10000000000000000LL,
                                          100000000000000000LL,
                                          1000000000000000000LL};
};
