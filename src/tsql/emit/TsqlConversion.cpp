#include "tsql/emit/TsqlConversion.h"

#include "platform/GbkText.h"
#include "tsql/runtime/TsqlContract.h"
#include "tsql/runtime/TsqlDateTime.h"
#include "tsql/runtime/TsqlMessages.h"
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
    if (value.type.is(TsqlType::Kind::Date))
        return TsqlContract::call(Fn::DateText, {value.sql, number(value.type.dateCode()), number(TsqlContract::kNoStyle)});
    if (!value.type.isNumeric()) return padded(value);
    return TsqlContract::call(Fn::Varchar, {value.sql, number(TsqlContract::kNoLimit),
                                            number(int(formatCode(value.type))), number(value.type.scale())});
}

QString TsqlConversion::convert(const TsqlEmitted& v, const TsqlType& to, Purpose purpose) {
    using K = TsqlType::Kind;
    const TsqlType& from = v.type;
    if (from.is(K::Null) || to.is(K::Unknown)) return v.sql;
    if (from.is(K::Bool)) throw TsqlError(QStringLiteral("在应使用值的上下文中指定了条件表达式。"));
    if (from.is(K::Date) || to.is(K::Date)) return convertDate(v, to, purpose, TsqlContract::kNoStyle);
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

QString TsqlConversion::dateLiteral(const QString& text, const TsqlType& to, bool national, int style) {
    const int code = to.dateCode();
    const int kind = TsqlDateTime::kindOf(code);
    const bool legacy = kind == TsqlDateTime::kDateTime || kind == TsqlDateTime::kSmallDateTime;
    const TsqlDateTime::Order order =
        style == TsqlContract::kNoStyle ? TsqlDateTime::Order::YMD : TsqlDateTime::styleOrder(style);
    const QByteArray bytes = text.toUtf8();
    TsqlDateTime value, fitted;
    const TsqlDateTime::Read read = TsqlDateTime::parse(bytes.constData(), bytes.size(), order, legacy ? 3 : 7, &value);
    if (read == TsqlDateTime::Read::Ok && value.fit(code, &fitted))
        return QString::fromLatin1(fitted.canonical(code));
    if (read != TsqlDateTime::Read::Bad && legacy)
        throw TsqlError(TsqlMessages::dateOutOfRange(national ? QStringLiteral("nvarchar") : QStringLiteral("varchar"),
                                                     to.name()));
    throw TsqlError(TsqlMessages::dateConversionFailed());
}

QString TsqlConversion::convertDate(const TsqlEmitted& v, const TsqlType& to, Purpose purpose, int style) {
    using K = TsqlType::Kind;
    const TsqlType& from = v.type;
    if (from.is(K::Null) || to.is(K::Unknown)) return v.sql;
    const QString styleArg = number(style);
    if (to.is(K::Date)) {
        const QString code = number(to.dateCode());
        if (from.is(K::Date)) {
            if (from.sameType(to)) return v.sql;
            return TsqlContract::call(Fn::DateConvert, {v.sql, code, number(from.dateCode()), styleArg});
        }
        if (from.is(K::Text) || from.is(K::Unknown)) {
            if (v.stringLiteral) return TsqlSqlText::text(dateLiteral(v.literal, to, from.national(), style));
            const int source = from.national() ? TsqlContract::kFromNvarchar : TsqlContract::kFromVarchar;
            return TsqlContract::call(Fn::DateConvert, {v.sql, code, number(source), styleArg});
        }
        const bool legacy = to.dateKind() == TsqlType::DateKind::DateTime ||
                            to.dateKind() == TsqlType::DateKind::SmallDateTime;
        if (from.isNumeric() && legacy) {
            // A number is days from 1900-01-01; exact decimals go as the doubles they are.
            const QString n = from.is(K::Money) || from.is(K::Decimal) ? QStringLiteral("CAST(%1 AS REAL)").arg(v.sql) : v.sql;
            return TsqlContract::call(Fn::DateConvert, {n, code, number(TsqlContract::kFromVarchar), styleArg});
        }
        if (from.isNumeric())
            throw TsqlError(purpose == Purpose::Cast ? TsqlMessages::explicitConversion(from.name(), to.name())
                                                     : TsqlMessages::operandClash(from.name(), to.name()));
        throw TsqlError(QStringLiteral("不支持的语法：将 %1 转换为 %2").arg(from.name(), to.name()));
    }
    if (to.is(K::Text)) {
        const QString text = TsqlContract::call(Fn::DateText, {v.sql, number(from.dateCode()), styleArg});
        if (to.length() < 0 || purpose == Purpose::Implicit) return text;
        // CONVERT(varchar(10), d, 120) keeps the date: the text is cut to the length, as the server cuts it.
        if (purpose == Purpose::Cast) return QStringLiteral("substr(%1, 1, %2)").arg(text).arg(to.length());
        return TsqlContract::call(Fn::Fit, {text, number(to.length()),
                                            number(to.national() ? TsqlContract::kNvarchar : TsqlContract::kVarchar)});
    }
    throw TsqlError(QStringLiteral("不支持的语法：将 %1 转换为 %2").arg(from.name(), to.name()));
}
