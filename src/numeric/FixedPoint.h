#pragma once

#include <QByteArray>
#include <QtGlobal>

// Exact fixed-point numbers: a signed count of 10^-scale units, up to 38 digits. One set of
// readings, roundings and operations for every place that keeps amounts exactly: the
// stand-in's money (a 64-bit count of ten-thousandths, as the server stores it), its
// decimal(p, s) arithmetic, and the values the data layer reads back. Rounding is half away
// from zero wherever digits are dropped, except where an operation says it cuts; a value
// never passes through binary fractions on the way.
namespace FixedPoint {

__extension__ typedef __int128 Units;  // GCC and Clang: 38 digits need more than 64 bits
__extension__ typedef unsigned __int128 UnitBits;  // a count's bits, for keeping it in two words

constexpr int kMaxDigits = 38;

// 10^n for n in [0, 38].
Units pow10(int n);

// What a text may hold, by the target type.
enum class Rule {
    Integer,  // digits with a sign; '' is 0
    Money,    // digits, "," groups, a point, a currency sign ($, ¥, ￥); '' is 0
    Decimal,  // digits and a point; '' is an error
    Number,   // a decimal with an exponent ("1.5E+3"): values from drivers and files
};
enum class Parse { Ok, Bad, Overflow };

// Text (UTF-8, blanks around allowed) to units at `scale` (0..38); extra decimals rounded.
// Overflow when the value has more than 38 digits at that scale.
Parse parse(const char* text, qsizetype length, int scale, Rule rule, Units* out);

// The common case of parse, inline and in 64 bits: an optional "-", digits and at most
// `scale` (0..18) decimals, nothing else, and few enough digits that the value cannot
// overflow (a point allowed unless `point` is false). False for anything else (blanks, "+",
// groups, currency signs, more decimals, exponents, long numbers, no digit at all), which
// parse reads the general way to the same value. This is the reading of every stored
// amount a report sums, once per row and item.
inline bool parsePlain(const char* p, qsizetype length, int scale, bool point, qint64* out) {
    static constexpr qint64 kPow10[19] = {1,
                                          10,
                                          100,
                                          1000,
                                          10000,
                                          100000,
                                          1000000,
                                          10000000,
                                          100000000,
                                          1000000000,
                                          10000000000,
                                          100000000000,
                                          1000000000000,
                                          10000000000000,
                                          100000000000000,
                                          1000000000000000,
                                          10000000000000000,
                                          100000000000000000,
                                          1000000000000000000};
    if (length <= 0 || length > 20 || scale < 0 || scale > 18) return false;
    const char* const end = p + length;
    const bool negative = *p == '-';
    if (negative) ++p;
    const char* const wholeStart = p;
    quint64 mag = 0;
    for (; p < end && quint8(*p - '0') < 10; ++p) mag = mag * 10 + quint64(*p - '0');
    const int whole = int(p - wholeStart);
    int fraction = 0;
    if (point && p < end && *p == '.') {
        ++p;
        for (; p < end && quint8(*p - '0') < 10 && fraction < scale; ++p, ++fraction) mag = mag * 10 + quint64(*p - '0');
    }
    // Up to 18 digits in all fit in 63 bits whatever they are.
    if (p != end || whole + fraction == 0 || whole + scale > 18) return false;
    mag *= quint64(kPow10[scale - fraction]);
    *out = negative ? -qint64(mag) : qint64(mag);
    return true;
}
// The same at the text's own scale: the decimals it is written with, less its exponent,
// within [0, maxScale].
Parse parseAtOwnScale(const char* text, qsizetype length, int maxScale, Rule rule, Units* out, int* scale);

bool fromInteger(qint64 value, int scale, Units* out);
// A binary number as the decimal it was written as (its shortest exact form), rounded.
bool fromDouble(double value, int scale, Units* out);
// False when the value needs more than 64 bits.
bool toInt64(Units units, qint64* out);
double toDouble(Units units, int scale);

// Units at `from` to units at `to`; dropped digits rounded (or cut when truncate).
bool rescale(Units units, int from, int to, bool truncate, Units* out);
// By value, whatever the scales: -1, 0 or 1.
int compare(Units a, int sa, Units b, int sb);

enum class Op { Add = 0, Subtract = 1, Multiply = 2, Divide = 3, Modulo = 4 };
enum class Status { Ok, Overflow, DivideByZero };
// a (units at scale sa) op b (units at scale sb), as a value of decimal(p, s): a product or
// a sum whose scale was reduced is rounded, a quotient is cut toward zero, and a value with
// more than p digits is an overflow, as on the server.
Status apply(Op op, Units a, int sa, Units b, int sb, int p, int s, Units* out);

// Digits with a point and exactly `scale` decimals: "-12.3400".
QByteArray format(Units units, int scale);
// Exactly `decimals` decimals, rounded or padded: "1234.50", "-0.01", "12"; a value that
// rounds to zero has no sign.
QByteArray format(Units units, int scale, int decimals);

// The shortest digits of a value: "-12.34" for -12.3400 at scale 4, "5" for 5.00. The form
// a value too long for a double travels and is stored in, one text per value whatever its
// type's scale, so that equal values are equal bytes.
QByteArray digits(Units units, int scale);

// How a value is handed to SQLite so that no digit is lost between statements, in a table
// or on the way to the reader, and one value always travels the same way:
//   Integer  a value of scale 0 within 64 bits, or a whole number of more than 15 digits
//            within 64 bits at any scale;
//   Real     a value of at most 15 significant digits (a double gives back exactly the
//            decimal it was made from), made by realOf;
//   Digits   anything longer: its digits() as a BLOB, which no column affinity converts
//            (a numeric-looking TEXT in a money or decimal column would become a double).
enum class Carrier { Integer, Real, Digits };
Carrier carrierFor(Units units, int scale);
// The double nearest to the value, for a value carried as Real.
double realOf(Units units, int scale);

}  // namespace FixedPoint
