#include "data/Decimal.h"

#include <QVarLengthArray>

#include <cmath>

namespace {

// Values come from the shared arithmetic, which keeps them below 10^38.
std::optional<Decimal> checked(FixedPoint::Units units, int scale) {
    if (units >= FixedPoint::pow10(FixedPoint::kMaxDigits) || units <= -FixedPoint::pow10(FixedPoint::kMaxDigits))
        return std::nullopt;
    return Decimal::fromUnits(units, scale);
}

std::optional<Decimal> parseBytes(const char* text, qsizetype length) {
    FixedPoint::Units units;
    int scale;
    if (FixedPoint::parseAtOwnScale(text, length, Decimal::kMaxScale, FixedPoint::Rule::Number, &units, &scale) !=
        FixedPoint::Parse::Ok)
        return std::nullopt;
    return Decimal::fromUnits(units, scale);
}

}  // namespace

Decimal::Decimal(qint64 units, int scale) : Decimal(fromUnits(units, scale)) {}

Decimal Decimal::fromUnits(FixedPoint::Units units, int scale) {
    Q_ASSERT(scale >= 0 && scale <= kMaxScale);
    Decimal d;
    const auto bits = FixedPoint::UnitBits(units);
    d.low_ = quint64(bits);
    d.high_ = qint64(quint64(bits >> 64));
    d.scale_ = qint8(qBound(0, scale, kMaxScale));
    return d;
}

std::optional<Decimal> Decimal::parse(QStringView text) {
    text = text.trimmed();
    // Only ASCII can make a number: anything else is refused by the reading anyway.
    QVarLengthArray<char, 64> bytes(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c > 0x7f) return std::nullopt;
        bytes[i] = char(c);
    }
    return parseBytes(bytes.constData(), bytes.size());
}

std::optional<Decimal> Decimal::parse(QByteArrayView text) { return parseBytes(text.data(), text.size()); }

Decimal Decimal::fromDouble(double value, int scale) {
    scale = qBound(0, scale, kMaxScale);
    if (!std::isfinite(value)) return Decimal(0, scale);
    // Too large for the requested scale: keep as many decimals as fit, then saturate.
    for (int s = scale; s >= 0; --s) {
        FixedPoint::Units units;
        if (FixedPoint::fromDouble(value, s, &units)) return fromUnits(units, s);
    }
    const FixedPoint::Units largest = FixedPoint::pow10(FixedPoint::kMaxDigits) - 1;
    return fromUnits(value < 0 ? -largest : largest, 0);
}

std::optional<qint64> Decimal::toMoneyUnits() const {
    FixedPoint::Units units;
    qint64 money;
    if (!FixedPoint::rescale(this->units(), scale_, kMoneyScale, false, &units) || !FixedPoint::toInt64(units, &money))
        return std::nullopt;
    return money;
}

std::optional<Decimal> Decimal::rescaled(int scale) const {
    Q_ASSERT(scale >= 0 && scale <= kMaxScale);
    scale = qBound(0, scale, kMaxScale);
    FixedPoint::Units units;
    if (!FixedPoint::rescale(this->units(), scale_, scale, false, &units)) return std::nullopt;
    return checked(units, scale);
}

QString Decimal::toString() const {
    return QString::fromLatin1(FixedPoint::digits(units(), scale_));
}

QString Decimal::toFixed(int decimals) const {
    return QString::fromLatin1(FixedPoint::format(units(), scale_, qBound(0, decimals, kMaxScale)));
}

std::optional<Decimal> Decimal::plus(const Decimal& other) const {
    const int scale = qMax(int(scale_), int(other.scale_));
    FixedPoint::Units sum;
    if (FixedPoint::apply(FixedPoint::Op::Add, units(), scale_, other.units(), other.scale_, FixedPoint::kMaxDigits,
                          scale, &sum) != FixedPoint::Status::Ok)
        return std::nullopt;
    return checked(sum, scale);
}

std::optional<Decimal> Decimal::minus(const Decimal& other) const {
    const int scale = qMax(int(scale_), int(other.scale_));
    FixedPoint::Units difference;
    if (FixedPoint::apply(FixedPoint::Op::Subtract, units(), scale_, other.units(), other.scale_,
                          FixedPoint::kMaxDigits, scale, &difference) != FixedPoint::Status::Ok)
        return std::nullopt;
    return checked(difference, scale);
}

int Decimal::compare(const Decimal& other) const {
    return FixedPoint::compare(units(), scale_, other.units(), other.scale_);
}
