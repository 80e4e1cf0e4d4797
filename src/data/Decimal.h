#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>

// An exact decimal number: a 64-bit count of 10^-scale units. Money and decimal
// columns arrive as text from the drivers and are parsed straight into this type,
// so a value never passes through double on its way to a report.
class Decimal {
public:
    static constexpr int kMaxScale = 18;
    static constexpr int kMoneyScale = 4;

    Decimal() = default;
    Decimal(qint64 units, int scale);

    static Decimal fromInteger(qint64 value) { return Decimal(value, 0); }
    // "[+-]digits[.digits][e[+-]digits]"; blanks around are allowed. Digits past
    // kMaxScale are rounded half away from zero; nullopt when not a number or too large.
    static std::optional<Decimal> parse(QStringView text);
    // Floating-point values from a driver: rounded to `scale` decimals first.
    static Decimal fromDouble(double value, int scale = kMoneyScale);

    qint64 units() const { return units_; }
    int scale() const { return scale_; }
    bool isZero() const { return units_ == 0; }

    // Rounded half away from zero when decimals are dropped. nullopt on overflow.
    std::optional<Decimal> rescaled(int scale) const;
    // Plain text: no grouping, no padding, trailing zeros dropped ("1000", "1234.5", "-0.01").
    QString toString() const;
    // Exactly `decimals` decimals, rounded half away from zero ("0.00" formats).
    QString toFixed(int decimals) const;

    // Exact arithmetic at the larger of the two scales; nullopt on overflow.
    std::optional<Decimal> plus(const Decimal& other) const;
    std::optional<Decimal> minus(const Decimal& other) const;

    int compare(const Decimal& other) const;  // by value, whatever the scales
    bool operator==(const Decimal& other) const { return compare(other) == 0; }
    bool operator!=(const Decimal& other) const { return compare(other) != 0; }
    bool operator<(const Decimal& other) const { return compare(other) < 0; }

private:
    qint64 units_ = 0;
    int scale_ = 0;
};
