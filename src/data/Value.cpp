#include "data/Value.h"

namespace {

// A whole-number decimal as an integer; nullopt when it has a fraction or is out of range.
std::optional<qint64> wholeNumber(const Decimal& d) {
    const auto whole = d.rescaled(0);
    qint64 value;
    if (!whole || *whole != d || !FixedPoint::toInt64(whole->units(), &value)) return std::nullopt;
    return value;
}

}  // namespace

QString Value::toString() const {
    switch (kind()) {
        case Kind::Null:
            return QString();
        case Kind::Text:
            return std::get<QString>(v_);
        case Kind::Integer:
            return QString::number(std::get<qint64>(v_));
        case Kind::Decimal:
            return std::get<::Decimal>(v_).toString();
    }
    return QString();
}

qint64 Value::toInteger(bool* ok) const {
    std::optional<qint64> result;
    switch (kind()) {
        case Kind::Null:
            break;
        case Kind::Integer:
            result = std::get<qint64>(v_);
            break;
        case Kind::Decimal:
            result = wholeNumber(std::get<::Decimal>(v_));
            break;
        case Kind::Text:
            if (const auto d = ::Decimal::parse(std::get<QString>(v_))) result = wholeNumber(*d);
            break;
    }
    if (ok) *ok = result.has_value();
    return result.value_or(0);
}

::Decimal Value::toDecimal(bool* ok) const {
    std::optional<::Decimal> result;
    switch (kind()) {
        case Kind::Null:
            break;
        case Kind::Integer:
            result = ::Decimal::fromInteger(std::get<qint64>(v_));
            break;
        case Kind::Decimal:
            result = std::get<::Decimal>(v_);
            break;
        case Kind::Text:
            result = ::Decimal::parse(std::get<QString>(v_));
            break;
    }
    if (ok) *ok = result.has_value();
    return result.value_or(::Decimal());
}

bool Value::operator==(const Value& other) const {
    if (kind() != other.kind()) return false;
    switch (kind()) {
        case Kind::Null:
            return true;
        case Kind::Text:
            return std::get<QString>(v_) == std::get<QString>(other.v_);
        case Kind::Integer:
            return std::get<qint64>(v_) == std::get<qint64>(other.v_);
        case Kind::Decimal:
            return std::get<::Decimal>(v_) == std::get<::Decimal>(other.v_);
    }
    return false;
}
