#include "data/Decimal.h"

#include "numeric/FixedPoint.h"

#include <QVarLengthArray>

#include <cmath>

#include <limits>

namespace {

// A result of the shared arithmetic back in this type's 64 bits.
std::optional<Decimal> narrowed(FixedPoint::Units units, int scale) {
    qint64 v;
    if (!FixedPoint::toInt64(units, &v)) return std::nullopt;
    return Decimal(v, scale);
}

}  // namespace

Decimal::Decimal(qint64 units, int scale) : units_(units), scale_(scale) {
    Q_ASSERT(scale >= 0 && scale <= kMaxScale);
    scale_ = qBound(0, scale, kMaxScale);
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
    FixedPoint::Units units;
    int scale;
    if (FixedPoint::parseAtOwnScale(bytes.constData(), bytes.size(), kMaxScale, FixedPoint::Rule::Number, &units,
                                    &scale) != FixedPoint::Parse::Ok)
        return std::nullopt;
    return narrowed(units, scale);
}

Decimal Decimal::fromDouble(double value, int scale) {
    scale = qBound(0, scale, kMaxScale);
    if (!std::isfinite(value)) return Decimal(0, scale);
    // Too large for the requested scale: keep as many decimals as fit, then saturate.
    for (int s = scale; s >= 0; --s) {
        FixedPoint::Units units;
        if (!FixedPoint::fromDouble(value, s, &units)) continue;
        if (const auto d = narrowed(units, s)) return *d;
    }
    return Decimal(value < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max(), 0);
}

std::optional<Decimal> Decimal::rescaled(int scale) const {
    Q_ASSERT(scale >= 0 && scale <= kMaxScale);
    scale = qBound(0, scale, kMaxScale);
    FixedPoint::Units units;
    if (!FixedPoint::rescale(units_, scale_, scale, false, &units)) return std::nullopt;
    return narrowed(units, scale);
}

QString Decimal::toString() const {
    QByteArray s = FixedPoint::format(units_, scale_);
    if (scale_ > 0) {
        qsizetype end = s.size();
        while (s[end - 1] == '0') --end;
        if (s[end - 1] == '.') --end;
        s.truncate(end);
    }
    return QString::fromLatin1(s);
}

QString Decimal::toFixed(int decimals) const {
    return QString::fromLatin1(FixedPoint::format(units_, scale_, qBound(0, decimals, kMaxScale)));
}

std::optional<Decimal> Decimal::plus(const Decimal& other) const {
    const int scale = qMax(scale_, other.scale_);
    FixedPoint::Units sum;
    if (FixedPoint::apply(FixedPoint::Op::Add, units_, scale_, other.units_, other.scale_, FixedPoint::kMaxDigits,
                          scale, &sum) != FixedPoint::Status::Ok)
        return std::nullopt;
    return narrowed(sum, scale);
}

std::optional<Decimal> Decimal::minus(const Decimal& other) const {
    const int scale = qMax(scale_, other.scale_);
    FixedPoint::Units difference;
    if (FixedPoint::apply(FixedPoint::Op::Subtract, units_, scale_, other.units_, other.scale_,
                          FixedPoint::kMaxDigits, scale, &difference) != FixedPoint::Status::Ok)
        return std::nullopt;
    return narrowed(difference, scale);
}

int Decimal::compare(const Decimal& other) const {
    return FixedPoint::compare(units_, scale_, other.units_, other.scale_);
}
