#include "numeric/FixedPoint.h"

#include <QVarLengthArray>

#include <charconv>
#include <cmath>
#include <limits>

namespace FixedPoint {
namespace {

__extension__ typedef unsigned __int128 U128;

struct Pow10Table {
    U128 v[kMaxDigits + 1];
    constexpr Pow10Table() : v() {
        v[0] = 1;
        for (int i = 1; i <= kMaxDigits; ++i) v[i] = v[i - 1] * 10;
    }
};
constexpr Pow10Table kPow10;
constexpr U128 kLimit = kPow10.v[kMaxDigits];  // every value's magnitude stays below 10^38

U128 magnitude(Units v) { return v < 0 ? U128(0) - U128(v) : U128(v); }
Units withSign(U128 mag, bool negative) { return negative ? -Units(mag) : Units(mag); }

// ---- unsigned 256-bit numbers -------------------------------------------------------------
// Little-endian 64-bit limbs: wide enough for a product of two 38-digit numbers and for a
// dividend moved up by the scales, so nothing is ever cut before the server's own rounding.
// The common small case never leaves 128 bits.
struct U256 {
    quint64 w[4] = {0, 0, 0, 0};
};

U256 widen(U128 v) {
    U256 r;
    r.w[0] = quint64(v);
    r.w[1] = quint64(v >> 64);
    return r;
}
bool fits128(const U256& v) { return v.w[2] == 0 && v.w[3] == 0; }
U128 low128(const U256& v) { return (U128(v.w[1]) << 64) | v.w[0]; }

int compare(const U256& a, const U256& b) {
    for (int i = 3; i >= 0; --i)
        if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
    return 0;
}

bool add(U256& a, const U256& b) {
    U128 carry = 0;
    for (int i = 0; i < 4; ++i) {
        const U128 t = U128(a.w[i]) + b.w[i] + carry;
        a.w[i] = quint64(t);
        carry = t >> 64;
    }
    return carry == 0;
}

void subtract(U256& a, const U256& b) {  // a >= b
    quint64 borrow = 0;
    for (int i = 0; i < 4; ++i) {
        const U128 t = U128(a.w[i]) - b.w[i] - borrow;
        a.w[i] = quint64(t);
        borrow = (t >> 64) ? 1 : 0;
    }
}

bool multiplySmall(U256& v, quint64 m) {
    U128 carry = 0;
    for (int i = 0; i < 4; ++i) {
        const U128 t = U128(v.w[i]) * m + carry;
        v.w[i] = quint64(t);
        carry = t >> 64;
    }
    return carry == 0;
}

// v *= 10^n; false when it leaves 256 bits.
bool shiftUp(U256& v, int n) {
    while (n > 0) {
        const int step = qMin(n, 19);
        if (!multiplySmall(v, quint64(kPow10.v[step]))) return false;
        n -= step;
    }
    return true;
}

U256 multiply(U128 a, U128 b) {
    const quint64 a0 = quint64(a), a1 = quint64(a >> 64), b0 = quint64(b), b1 = quint64(b >> 64);
    const U128 p00 = U128(a0) * b0, p01 = U128(a0) * b1, p10 = U128(a1) * b0, p11 = U128(a1) * b1;
    U256 r;
    r.w[0] = quint64(p00);
    const U128 mid = (p00 >> 64) + quint64(p01) + quint64(p10);
    r.w[1] = quint64(mid);
    const U128 high = (mid >> 64) + (p01 >> 64) + (p10 >> 64) + quint64(p11);
    r.w[2] = quint64(high);
    r.w[3] = quint64((high >> 64) + (p11 >> 64));
    return r;
}

bool bit(const U256& v, int i) { return (v.w[i / 64] >> (i % 64)) & 1; }

// n / d and n % d (d > 0): native when both fit 128 bits, else bit by bit.
void divide(const U256& n, const U256& d, U256* q, U256* r) {
    if (fits128(n) && fits128(d)) {
        const U128 x = low128(n), y = low128(d);
        *q = widen(x / y);
        *r = widen(x % y);
        return;
    }
    U256 quotient, rest;
    for (int i = 255; i >= 0; --i) {
        // rest < d < 2^255 here, so the shift cannot lose a bit.
        for (int k = 3; k > 0; --k) rest.w[k] = (rest.w[k] << 1) | (rest.w[k - 1] >> 63);
        rest.w[0] = (rest.w[0] << 1) | (bit(n, i) ? 1 : 0);
        if (compare(rest, d) >= 0) {
            subtract(rest, d);
            quotient.w[i / 64] |= quint64(1) << (i % 64);
        }
    }
    *q = quotient;
    *r = rest;
}

// v / 10^n, rounded half away from zero or cut.
U256 shiftDown(const U256& v, int n, bool truncate) {
    if (n <= 0) return v;
    U256 d = widen(1);
    shiftUp(d, n);  // n <= 76: fits
    U256 q, r;
    divide(v, d, &q, &r);
    if (!truncate) {
        U256 twice = r;
        add(twice, r);
        if (compare(twice, d) >= 0) add(q, widen(1));
    }
    return q;
}

// ---- reading text -------------------------------------------------------------------------

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Skips one currency sign the server's money conversion accepts: $, ¥ or ￥.
int currencyLength(const char* p, const char* end) {
    if (p < end && *p == '$') return 1;
    if (end - p >= 2 && quint8(p[0]) == 0xC2 && quint8(p[1]) == 0xA5) return 2;
    if (end - p >= 3 && quint8(p[0]) == 0xEF && quint8(p[1]) == 0xBF && quint8(p[2]) == 0xA5) return 3;
    return 0;
}

// Exponents beyond this only ever mean overflow or zero; capping keeps the arithmetic in range.
constexpr qint64 kExponentCap = 1000000;

// A number as written: its significant digits (leading zeros dropped), how many digits
// stood after the point and its exponent; the value is digits * 10^(exponent - fraction).
struct Written {
    bool empty = false;  // nothing but blanks
    bool negative = false;
    QVarLengthArray<char, 48> digits;
    qint64 fraction = 0;
    qint64 exponent = 0;
};

bool read(const char* p, const char* end, Rule rule, Written* w) {
    while (p < end && isBlank(*p)) ++p;
    while (end > p && isBlank(end[-1])) --end;
    if (p == end) {
        w->empty = true;
        return rule == Rule::Integer || rule == Rule::Money;
    }
    if (rule == Rule::Money) p += currencyLength(p, end);
    if (p < end && (*p == '+' || *p == '-')) {
        w->negative = *p == '-';
        ++p;
    }
    if (rule == Rule::Money) p += currencyLength(p, end);

    int written = 0;
    const auto push = [&](char c) {
        ++written;
        if (c != '0' || !w->digits.isEmpty()) w->digits.append(char(c - '0'));
    };
    for (; p < end; ++p) {
        if (isDigit(*p)) push(*p);
        else if (!(*p == ',' && rule == Rule::Money && written > 0)) break;
    }
    if (p < end && *p == '.' && rule != Rule::Integer) {
        for (++p; p < end && isDigit(*p); ++p) {
            push(*p);
            ++w->fraction;
        }
    }
    if (written == 0) return false;
    if (rule == Rule::Number && p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p < end && (*p == '+' || *p == '-')) {
            negativeExponent = *p == '-';
            ++p;
        }
        const char* start = p;
        for (; p < end && isDigit(*p); ++p) w->exponent = qMin(w->exponent * 10 + (*p - '0'), kExponentCap);
        if (p == start) return false;
        if (negativeExponent) w->exponent = -w->exponent;
    }
    return p == end;
}

// The written number at `scale`: one rounding step on the first digit dropped.
Parse compose(const Written& w, int scale, Units* out) {
    const qint64 n = w.digits.size();
    const qint64 shift = w.exponent - w.fraction + scale;  // places the digits move left
    const qint64 kept = n + shift;                          // digits before the point at `scale`
    if (n == 0 || kept < 0) {
        *out = 0;
        return Parse::Ok;
    }
    if (kept > kMaxDigits) return Parse::Overflow;
    U128 mag = 0;
    for (qint64 k = 0; k < qMin(kept, n); ++k) mag = mag * 10 + U128(w.digits[k]);
    if (kept > n) mag *= kPow10.v[kept - n];
    else if (kept < n && w.digits[kept] >= 5) ++mag;
    if (mag >= kLimit) return Parse::Overflow;
    *out = withSign(mag, w.negative);
    return Parse::Ok;
}

}  // namespace

Units pow10(int n) { return Units(kPow10.v[qBound(0, n, kMaxDigits)]); }

Parse parse(const char* text, qsizetype length, int scale, Rule rule, Units* out) {
    if (qint64 plain; parsePlain(text, length, scale, rule != Rule::Integer, &plain)) {
        *out = plain;
        return Parse::Ok;
    }
    Written w;
    if (!read(text, text + length, rule, &w)) return Parse::Bad;
    return compose(w, qBound(0, scale, kMaxDigits), out);
}

Parse parseAtOwnScale(const char* text, qsizetype length, int maxScale, Rule rule, Units* out, int* scale) {
    Written w;
    if (!read(text, text + length, rule, &w)) return Parse::Bad;
    *scale = int(qBound(qint64(0), w.fraction - w.exponent, qint64(qBound(0, maxScale, kMaxDigits))));
    return compose(w, *scale, out);
}

bool fromInteger(qint64 value, int scale, Units* out) {
    if (scale < 0 || scale > kMaxDigits) return false;
    const Units v = Units(value) * pow10(scale);
    if (magnitude(v) >= kLimit) return false;
    *out = v;
    return true;
}

bool fromDouble(double value, int scale, Units* out) {
    if (!std::isfinite(value)) return false;
    if (scale >= 0 && scale <= 18) {
        // Values written with at most `scale` decimals land within a hair of a whole count;
        // below 2^53 the scaled double still tells every count apart.
        const double scaled = value * double(quint64(kPow10.v[scale]));
        if (std::fabs(scaled) < 9007199254740992.0) {
            const double whole = std::round(scaled);
            if (std::fabs(scaled - whole) <= 1e-6 * qMax(1.0, std::fabs(scaled) * 1e-9)) {
                *out = Units(qint64(whole));
                return true;
            }
        }
    }
    // Otherwise round the shortest decimal that reads back as this value, as it was written.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc()) return false;
    return parse(buf, r.ptr - buf, scale, Rule::Decimal, out) == Parse::Ok;
}

bool toInt64(Units units, qint64* out) {
    if (units < Units(std::numeric_limits<qint64>::min()) || units > Units(std::numeric_limits<qint64>::max()))
        return false;
    *out = qint64(units);
    return true;
}

double toDouble(Units units, int scale) {
    // Both exact as doubles (|units| < 10^15, scale <= 22): one correctly rounded division.
    static const double kPow10Double[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (scale >= 0 && scale <= 22) return double(units) / kPow10Double[scale];
    return double(units) / std::pow(10.0, scale);
}

bool rescale(Units units, int from, int to, bool truncate, Units* out) {
    const U128 mag = magnitude(units);
    if (to >= from) {
        const int k = to - from;
        if (mag != 0 && (k > kMaxDigits || mag >= kPow10.v[kMaxDigits - k])) return false;
        *out = withSign(mag * kPow10.v[k > kMaxDigits ? 0 : k], units < 0);
        return true;
    }
    const int k = from - to;
    if (k > kMaxDigits) {  // every digit dropped, and the first dropped is a zero
        *out = 0;
        return true;
    }
    const U128 d = kPow10.v[k];
    U128 q = mag / d;
    if (!truncate && (mag % d) * 2 >= d) ++q;
    *out = withSign(q, units < 0);
    return true;
}

int compare(Units a, int sa, Units b, int sb) {
    const int signA = a < 0 ? -1 : a > 0, signB = b < 0 ? -1 : b > 0;
    if (signA != signB) return signA < signB ? -1 : 1;
    if (sa == sb) return a < b ? -1 : a > b;
    // Same sign: compare the magnitudes at the finer scale, where both are exact.
    U256 x = widen(magnitude(a)), y = widen(magnitude(b));
    if (sa < sb) shiftUp(x, sb - sa);
    else shiftUp(y, sa - sb);
    return signA * compare(x, y);
}

Status apply(Op op, Units a, int sa, Units b, int sb, int p, int s, Units* out) {
    const U128 ma = magnitude(a), mb = magnitude(b);
    bool negative = false;
    U256 result;
    switch (op) {
        case Op::Add:
        case Op::Subtract:
        case Op::Modulo: {
            // Both operands at the larger scale, where they are exact.
            const int w = qMax(sa, sb);
            U256 x = widen(ma), y = widen(mb);
            if (!shiftUp(x, w - sa) || !shiftUp(y, w - sb)) return Status::Overflow;
            if (op == Op::Modulo) {
                if (mb == 0) return Status::DivideByZero;
                U256 q;
                divide(x, y, &q, &result);
                negative = a < 0;  // the remainder takes the dividend's sign
            } else {
                const bool bNegative = (b < 0) != (op == Op::Subtract);
                if ((a < 0) == bNegative) {
                    result = x;
                    if (!add(result, y)) return Status::Overflow;
                    negative = a < 0;
                } else if (compare(x, y) >= 0) {
                    result = x;
                    subtract(result, y);
                    negative = a < 0;
                } else {
                    result = y;
                    subtract(result, x);
                    negative = bNegative;
                }
            }
            result = w >= s ? shiftDown(result, w - s, false) : result;
            if (w < s && !shiftUp(result, s - w)) return Status::Overflow;
            break;
        }
        case Op::Multiply: {
            result = multiply(ma, mb);
            const int w = sa + sb;
            if (w >= s) {
                result = shiftDown(result, w - s, false);
            } else if (!shiftUp(result, s - w)) {
                return Status::Overflow;
            }
            negative = (a < 0) != (b < 0);
            break;
        }
        case Op::Divide: {
            if (mb == 0) return Status::DivideByZero;
            // |a| * 10^(s - sa + sb) / |b|, cut toward zero.
            const int k = s - sa + sb;
            U256 x = widen(ma);
            if (k >= 0) {
                if (!shiftUp(x, k)) return Status::Overflow;
            } else {
                x = shiftDown(x, -k, true);
            }
            U256 r;
            divide(x, widen(mb), &result, &r);
            negative = (a < 0) != (b < 0);
            break;
        }
    }
    if (!fits128(result) || low128(result) >= kPow10.v[qBound(1, p, kMaxDigits)]) return Status::Overflow;
    *out = withSign(low128(result), negative);
    return Status::Ok;
}

QByteArray format(Units units, int scale) {
    U128 m = magnitude(units);
    char buf[48];
    int i = sizeof buf;
    int written = 0;
    do {
        buf[--i] = char('0' + int(m % 10));
        m /= 10;
        if (++written == scale) buf[--i] = '.';
    } while (m != 0 || written <= scale);
    if (units < 0) buf[--i] = '-';
    return QByteArray(buf + i, int(sizeof buf) - i);
}

QByteArray format(Units units, int scale, int decimals) {
    decimals = qMax(0, decimals);
    if (decimals < scale) {
        Units rounded;
        rescale(units, scale, decimals, false, &rounded);  // going down never fails
        return format(rounded, decimals);
    }
    QByteArray text = format(units, scale);
    if (decimals > scale) {
        if (scale == 0) text.append('.');
        text.append(QByteArray(decimals - scale, '0'));
    }
    return text;
}

namespace {

// The value with the zeros at the end of its fraction dropped.
void shortest(U128* mag, int* scale) {
    while (*scale > 0 && *mag % 10 == 0) {
        *mag /= 10;
        --*scale;
    }
}

constexpr U128 kInt64Max = U128(std::numeric_limits<qint64>::max());

}  // namespace

QByteArray digits(Units units, int scale) {
    U128 mag = magnitude(units);
    shortest(&mag, &scale);
    return format(withSign(mag, units < 0), scale);
}

Carrier carrierFor(Units units, int scale) {
    U128 mag = magnitude(units);
    if (scale == 0 && mag <= kInt64Max) return Carrier::Integer;
    if (mag < kPow10.v[15]) return Carrier::Real;  // every amount a payroll holds: decided at once
    shortest(&mag, &scale);
    if (mag < kPow10.v[15]) return Carrier::Real;
    if (scale == 0 && mag <= kInt64Max) return Carrier::Integer;
    return Carrier::Digits;
}

double realOf(Units units, int scale) {
    U128 mag = magnitude(units);
    if (mag >= kPow10.v[15] || scale > 22) shortest(&mag, &scale);
    // Both exact as doubles: one correctly rounded division.
    if (mag < kPow10.v[15] && scale <= 22) return toDouble(withSign(mag, units < 0), scale);
    // Tiny values (more than 22 decimals): the text read by a correctly rounding reader.
    const QByteArray text = format(withSign(mag, units < 0), scale);
    double value = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), value);
    return value;
}

}  // namespace FixedPoint
