#include "tsql/emit/TsqlConversion.h"

#include "platform/GbkText.h"
#include "tsql/runtime/TsqlContract.h"
#include "tsql/parse/TsqlError.h"
#include "tsql/emit/TsqlSqlText.h"

namespace {

using TsqlContract::Fn;

QString number(int n) { return QString::number(n); }

// Whether every value of `from` is a value of the whole-number type `to`. bit keeps its
// own conversion (any number but 0 is 1) and is never range-checked here.
bool holdsAll(const TsqlType& from, const TsqlType& to) {
    if (to.big() || to.isBit() || from.isBit()) return true;
    if (from.big()) return false;
    if (to.isTinyint()) return from.isTinyint();
    if (to.isSmallint()) return from.isTinyint() || from.isSmallint();
    return true;
}

// A whole-number literal the target holds as it is.
bool literalFits(const TsqlEmitted& v, const TsqlType& to) {
    if (!v.numberLiteral || !v.type.is(TsqlType::Kind::Int)) return false;
    bool ok = false;
    const qint64 n = v.literal.toLongLong(&ok);
    if (!ok) return false;
    if (to.isTinyint()) return n >= 0 && n <= 255;
    if (to.isSmallint()) return n >= -32768 && n <= 32767;
    return true;
}

}  // namespace

int TsqlConversion::intFlags(const TsqlType& to) {
    if (to.big()) return TsqlContract::kIntBig;
    if (to.isTinyint()) return TsqlContract::kIntTiny;
    if (to.isSmallint()) return TsqlContract::kIntSmall;
    return 0;
}

int TsqlConversion::storedLength(const QString& text, bool national) {
    if (!national) return GbkText::byteLength(text);
    int n = 0;
    for (const QChar c : text)
        if (!c.isLowSurrogate()) ++n;
    return n;
}

TsqlContract::FormatCode TsqlConversion::formatCode(const TsqlType& type) {
    using F = TsqlContract::FormatCode;
    switch (type.kind()) {
        case TsqlType::Kind::Int: return F::Int;
        case TsqlType::Kind::Money: return F::Money;
        case TsqlType::Kind::Decimal: return F::Decimal;
        case TsqlType::Kind::Float: return F::Float;
        default: return F::AsStored;
    }
}

QString TsqlConversion::padded(const TsqlEmitted& value) {
    const TsqlType& t = value.type;
    if (!t.is(TsqlType::Kind::Text) || !t.fixed()) return value.sql;
    if (value.stringLiteral) {
        const int missing = t.length() - storedLength(value.literal, t.national());
        return missing > 0 ? TsqlSqlText::text(value.literal + QString(missing, QLatin1Char(' '))) : value.sql;
    }
    return TsqlContract::call(Fn::Fit, {value.sql, number(t.length()),
                                        number((t.national() ? TsqlContract::kNvarchar : TsqlContract::kVarchar) |
                                               TsqlContract::kFitPad)});
}

QString TsqlConversion::toText(const TsqlEmitted& value) {
    if (!value.type.isNumeric()) return padded(value);
    return TsqlContract::call(Fn::Varchar, {value.sql, number(TsqlContract::kNoLimit),
                                            number(int(formatCode(value.type))), number(value.type.scale())});
}

QString TsqlConversion::convert(const TsqlEmitted& v, const TsqlType& to, Purpose purpose) {
    using K = TsqlType::Kind;
    const TsqlType& from = v.type;
    if (from.is(K::Null) || to.is(K::Unknown)) return v.sql;
    if (from.is(K::Bool)) throw TsqlError(QStringLiteral("在应使用值的上下文中指定了条件表达式。"));
    if ((from.is(K::Other) || to.is(K::Other)) && !(from.kind() == to.kind())) {
        if (to.is(K::Text) || from.is(K::Unknown) || to.is(K::Other)) return v.sql;
        throw TsqlError(QStringLiteral("不支持的语法：将 %1 转换为 %2").arg(from.name(), to.name()));
    }

    switch (to.kind()) {
        case K::Text: {
            if (from.is(K::Text) && from.fixed() && !to.fixed() && purpose != Purpose::Implicit) {
                // A char(n) value keeps its blanks in a text of another kind.
                TsqlEmitted full = v;
                full.sql = padded(v);
                full.type = TsqlType::text(from.length(), from.national());
                full.stringLiteral = false;
                return convert(full, to, purpose);
            }
            if (from.isNumeric()) {
                return TsqlContract::call(
                    Fn::Varchar, {v.sql, number(to.length()), number(int(formatCode(from))), number(from.scale())});
            }
            if (to.length() < 0 || purpose == Purpose::Implicit) return v.sql;
            if (v.stringLiteral) {
                const int len = storedLength(purpose == Purpose::Assign ? TsqlSqlText::withoutTrailingBlanks(v.literal) : v.literal,
                                             to.national());
                if (len <= to.length()) return v.sql;
            } else if (from.is(K::Text) && from.length() >= 0 && from.length() <= to.length() &&
                       (from.national() == to.national() || !from.national())) {
                return v.sql;
            }
            if (purpose == Purpose::Cast) return QStringLiteral("substr(%1, 1, %2)").arg(v.sql).arg(to.length());
            return TsqlContract::call(Fn::Fit, {v.sql, number(to.length()),
                                                number(to.national() ? TsqlContract::kNvarchar : TsqlContract::kVarchar)});
        }
        case K::Int: {
            if (from.is(K::Int) && (holdsAll(from, to) || literalFits(v, to))) return v.sql;
            const int flags = (from.is(K::Money) ? TsqlContract::kIntFromMoney : 0) | intFlags(to);
            return TsqlContract::call(Fn::Int, {v.sql, number(flags)});
        }
        case K::Money:
            // Always through the function for a cast: the result must read back as money even
            // when the stored value is a whole number.
            if (purpose != Purpose::Cast && (from.is(K::Money) || from.is(K::Int))) return v.sql;
            return TsqlContract::call(Fn::Money, {v.sql});
        case K::Decimal:
            if (purpose != Purpose::Cast && from.is(K::Int)) return v.sql;
            if (purpose == Purpose::Implicit && from.is(K::Text))
                return TsqlContract::call(Fn::Decimal, {v.sql, number(38), number(TsqlContract::kKeepScale)});
            return TsqlContract::call(Fn::Decimal, {v.sql, number(to.precision()), number(to.scale())});
        case K::Float:
            if (from.is(K::Float)) return v.sql;
            if (from.is(K::Text) || from.is(K::Unknown) || purpose == Purpose::Cast)
                return TsqlContract::call(Fn::Float, {v.sql});
            return v.sql;
        default:
            return v.sql;
    }
}
