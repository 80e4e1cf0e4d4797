#include "tsql/parse/TsqlType.h"

#include <QRegularExpression>
#include <limits>

TsqlType TsqlType::text(int length, bool national, bool fixed) {
    TsqlType t(Kind::Text);
    t.length_ = length;
    t.national_ = national;
    t.fixed_ = fixed && length > 0;
    return t;
}

TsqlType TsqlType::integer(bool big) {
    TsqlType t(Kind::Int);
    t.big_ = big;
    t.precision_ = big ? 19 : 10;
    return t;
}

TsqlType TsqlType::decimal(int precision, int scale) {
    TsqlType t(Kind::Decimal);
    t.precision_ = qBound(1, precision, 38);
    t.scale_ = qBound(0, scale, t.precision_);
    return t;
}

TsqlType TsqlType::other(const QString& name) {
    TsqlType t(Kind::Other);
    t.otherName_ = name;
    return t;
}

TsqlType TsqlType::date(DateKind kind, int scale) {
    TsqlType t(Kind::Date);
    t.dateKind_ = kind;
    // datetime keeps milliseconds (shown with three digits), the others as they say.
    t.scale_ = kind == DateKind::DateTime2 ? qBound(0, scale, 7) : kind == DateKind::DateTime ? 3 : 0;
    return t;
}

TsqlType TsqlType::fromDeclared(const QString& declared) {
    const QString d = declared.trimmed().toLower();
    if (d.isEmpty()) return unknown();
    static const QRegularExpression re(
        QStringLiteral("^([a-z_][a-z0-9_ ]*?)\\s*(?:\\(\\s*(\\d+|max)\\s*(?:,\\s*(\\d+)\\s*)?\\))?$"));
    const QRegularExpressionMatch m = re.match(d);
    if (!m.hasMatch()) return unknown();
    const QString base = m.captured(1);
    const QString first = m.captured(2);
    const int a = first == QLatin1String("max") ? -1 : first.isEmpty() ? -1 : first.toInt();
    const int b = m.captured(3).toInt();

    if (base == QLatin1String("money")) return money();
    if (base == QLatin1String("smallmoney")) {
        // Computed as money; meets a decimal as numeric(10,4) where money is numeric(19,4).
        TsqlType t = money();
        t.precision_ = 10;
        return t;
    }
    if (base == QLatin1String("decimal") || base == QLatin1String("numeric") || base == QLatin1String("dec"))
        return decimal(a > 0 ? a : 18, b);
    if (base == QLatin1String("float") || base == QLatin1String("real") || base.startsWith(QLatin1String("double")))
        return floating();
    if (base == QLatin1String("bigint") || base == QLatin1String("integer")) return integer(true);
    if (base.contains(QLatin1String("int")) || base == QLatin1String("bit")) {
        // The digits each one takes part in decimal arithmetic with.
        TsqlType t = integer(false);
        if (base == QLatin1String("smallint")) t.precision_ = 5;
        else if (base == QLatin1String("tinyint")) t.precision_ = 3;
        else if (base == QLatin1String("bit")) t.precision_ = 1;
        return t;
    }
    if (base.contains(QLatin1String("char")) || base.contains(QLatin1String("text")) || base == QLatin1String("clob"))
        return text(base == QLatin1String("char") || base == QLatin1String("nchar") || base == QLatin1String("character")
                        ? (a > 0 ? a : 1)
                        : a,
                    base.startsWith(QLatin1Char('n')),
                    base == QLatin1String("char") || base == QLatin1String("nchar") || base == QLatin1String("character"));
    if (base == QLatin1String("date")) return date(DateKind::Date);
    if (base == QLatin1String("smalldatetime")) return date(DateKind::SmallDateTime);
    if (base == QLatin1String("datetime")) return date(DateKind::DateTime);
    if (base == QLatin1String("datetime2")) return date(DateKind::DateTime2, a < 0 ? 7 : a);
    if (base.contains(QLatin1String("date")) || base.contains(QLatin1String("time")) ||
        base.contains(QLatin1String("binary")) || base == QLatin1String("image") || base == QLatin1String("blob") ||
        base == QLatin1String("uniqueidentifier"))
        return other(base);
    return unknown();
}

QString TsqlType::name() const {
    switch (kind_) {
        case Kind::Text: return national_ ? QStringLiteral("nvarchar") : QStringLiteral("varchar");
        case Kind::Int: return intName();
        case Kind::Money: return QStringLiteral("money");
        case Kind::Decimal: return QStringLiteral("numeric");
        case Kind::Float: return QStringLiteral("float");
        case Kind::Other: return otherName_;
        case Kind::Date: return dateName();
        case Kind::Bool: return QStringLiteral("bit");
        case Kind::Null: return QStringLiteral("NULL");
        case Kind::Unknown: break;
    }
    return QStringLiteral("sql_variant");
}

QString TsqlType::columnType() const {
    switch (kind_) {
        case Kind::Text: {
            const int cap = national_ ? 4000 : 8000;
            const QString len = length_ < 0 ? QString::number(cap) : QString::number(qBound(1, length_, cap));
            if (fixed_) return (national_ ? QStringLiteral("nchar(") : QStringLiteral("char(")) + len + QLatin1Char(')');
            return (national_ ? QStringLiteral("nvarchar(") : QStringLiteral("varchar(")) + len + QLatin1Char(')');
        }
        case Kind::Int: return intName();
        case Kind::Money: return QStringLiteral("money");
        case Kind::Decimal: return QStringLiteral("decimal(%1,%2)").arg(precision_).arg(scale_);
        case Kind::Float: return QStringLiteral("float");
        case Kind::Null: return QStringLiteral("int");  // the server types a bare NULL column as int
        case Kind::Other: return otherName_;
        case Kind::Date:
            return dateKind_ == DateKind::DateTime2 ? QStringLiteral("datetime2(%1)").arg(scale_) : dateName();
        case Kind::Bool:
        case Kind::Unknown: break;
    }
    return QString();
}

QString TsqlType::dateName() const {
    switch (dateKind_) {
        case DateKind::Date: return QStringLiteral("date");
        case DateKind::SmallDateTime: return QStringLiteral("smalldatetime");
        case DateKind::DateTime: return QStringLiteral("datetime");
        case DateKind::DateTime2: break;
    }
    return QStringLiteral("datetime2");
}

int TsqlType::precedence() const {
    switch (kind_) {
        case Kind::Float: return 6;
        case Kind::Decimal: return 5;
        case Kind::Money: return 4;
        case Kind::Int: return big_ ? 3 : 2;
        case Kind::Text: return 1;
        default: return 0;
    }
}

TsqlType TsqlType::wider(const TsqlType& a, const TsqlType& b) {
    if (a.kind_ == Kind::Decimal && b.kind_ == Kind::Decimal) {
        const int scale = qMax(a.scale_, b.scale_);
        const int whole = qMax(a.precision_ - a.scale_, b.precision_ - b.scale_);
        return decimal(qMin(38, whole + scale + 1), scale);
    }
    // tinyint < smallint < int: the one with more digits.
    if (a.kind_ == Kind::Int && b.kind_ == Kind::Int && a.big_ == b.big_) return a.precision_ >= b.precision_ ? a : b;
    return a.precedence() >= b.precedence() ? a : b;
}

QString TsqlType::intName() const {
    if (big_) return QStringLiteral("bigint");
    if (isTinyint()) return QStringLiteral("tinyint");
    if (isSmallint()) return QStringLiteral("smallint");
    if (isBit()) return QStringLiteral("bit");
    return QStringLiteral("int");
}

qint64 TsqlType::intMagnitude() const {
    if (kind_ != Kind::Int || big_) return std::numeric_limits<qint64>::max();
    if (isBit()) return 1;
    if (isTinyint()) return 255;
    if (isSmallint()) return 32768;
    return 2147483648LL;
}
