#pragma once

#include "numeric/FixedPoint.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>

// An exact decimal number: a count of 10^-scale units of up to 38 digits, scale 0 to 38,
// as wide as the server's decimal(38, s). Money and decimal columns arrive as text or as
// the stand-in's carriers and are read straight into this type, so a value never passes
// through double on its way to a report. The arithmetic is FixedPoint's.
class Decimal {
public:
    static constexpr int kMaxScale = FixedPoint::kMaxDigits;
    static constexpr int kMoneyScale = 4;

    Decimal() = default;
    Decimal(qint64 units, int scale);
    // units below 10^38 in magnitude.
    static Decimal fromUnits(FixedPoint::Units units, int scale);

    static Decimal fromInteger(qint64 value) { return Decimal(value, 0); }
    // "[+-]digits[.digits][e[+-]digits]"; blanks around are allowed. Digits past
    // kMaxScale are rounded half away from zero; nullopt when not a number or beyond 38 digits.
    static std::optional<Decimal> parse(QStringView text);
    static std::optional<Decimal> parse(QByteArrayView text);
    // Floating-point values from a driver: rounded to `scale` decimals first.
    static Decimal fromDouble(double value, int scale = kMoneyScale);

    FixedPoint::Units units() const { return FixedPoint::Units(FixedPoint::UnitBits(quint64(high_)) << 64 | low_); }
    int scale() const { return scale_; }
    bool isZero() const { return low_ == 0 && high_ == 0; }
    // The value as the server's money: a 64-bit count of ten-thousandths, rounded half away
    // from zero; nullopt outside money's range.
    std::optional<qint64> toMoneyUnits() const;

    // Rounded half away from zero when decimals are dropped. nullopt beyond 38 digits.
    std::optional<Decimal> rescaled(int scale) const;
    // Plain text: no grouping, no padding, trailing zeros dropped ("1000", "1234.5", "-0.01").
    QString toString() const;
    // Exactly `decimals` decimals, rounded half away from zero ("0.00" formats).
    QString toFixed(int decimals) const;

    // Exact arithmetic at the larger of the two scales; nullopt beyond 38 digits.
    std::optional<Decimal> plus(const Decimal& other) const;
    std::optional<Decimal> minus(const Decimal& other) const;

    int compare(const Decimal& other) const;  // by value, whatever the scales
    bool operator==(const Decimal& other) const { return compare(other) == 0; }
    bool operator!=(const Decimal& other) const { return compare(other) != 0; }
    bool operator<(const Decimal& other) const { return compare(other) < 0; }

private:
    // The 128-bit count in two words, so that a Value holding one is no larger than one
    // holding a text (a 16-byte aligned count would make every cell of a result larger).
    quint64 low_ = 0;
    qint64 high_ = 0;
    qint8 scale_ = 0;
};
