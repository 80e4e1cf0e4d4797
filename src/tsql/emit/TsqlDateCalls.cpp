#include "tsql/emit/TsqlExprEmitter.h"

#include "tsql/emit/TsqlCallArgs.h"
#include "tsql/emit/TsqlConversion.h"
#include "tsql/parse/TsqlError.h"
#include "tsql/runtime/TsqlContract.h"
#include "tsql/runtime/TsqlMessages.h"

// The date and time functions: GETDATE, CURRENT_TIMESTAMP, GETUTCDATE, SYSDATETIME,
// SYSUTCDATETIME, DATEADD, DATEDIFF, DATEPART, DATENAME, YEAR, MONTH, DAY. Their result
// types are listed beside the runtime (TsqlDateFunctions.cpp).

namespace {

using K = TsqlType::Kind;
using DateKind = TsqlType::DateKind;
using Purpose = TsqlConversion::Purpose;
using TsqlCallArgs::need;
using TsqlContract::DatePart;
using TsqlContract::Fn;
using TsqlContract::call;

QString number(int n) { return QString::number(n); }

// The dateparts and their abbreviations, as the DATEADD, DATEDIFF and DATEPART pages list them.
bool datePartNamed(const QString& name, DatePart* part) {
    static const struct {
        const char* name;
        DatePart part;
    } parts[] = {
        {"year", DatePart::Year},           {"yy", DatePart::Year},           {"yyyy", DatePart::Year},
        {"quarter", DatePart::Quarter},     {"qq", DatePart::Quarter},        {"q", DatePart::Quarter},
        {"month", DatePart::Month},         {"mm", DatePart::Month},          {"m", DatePart::Month},
        {"dayofyear", DatePart::DayOfYear}, {"dy", DatePart::DayOfYear},      {"y", DatePart::DayOfYear},
        {"day", DatePart::Day},             {"dd", DatePart::Day},            {"d", DatePart::Day},
        {"week", DatePart::Week},           {"wk", DatePart::Week},           {"ww", DatePart::Week},
        {"weekday", DatePart::Weekday},     {"dw", DatePart::Weekday},        {"w", DatePart::Weekday},
        {"hour", DatePart::Hour},           {"hh", DatePart::Hour},           {"minute", DatePart::Minute},
        {"mi", DatePart::Minute},           {"n", DatePart::Minute},          {"second", DatePart::Second},
        {"ss", DatePart::Second},           {"s", DatePart::Second},          {"millisecond", DatePart::Millisecond},
        {"ms", DatePart::Millisecond},      {"microsecond", DatePart::Microsecond}, {"mcs", DatePart::Microsecond},
        {"nanosecond", DatePart::Nanosecond}, {"ns", DatePart::Nanosecond},   {"iso_week", DatePart::IsoWeek},
        {"isowk", DatePart::IsoWeek},       {"isoww", DatePart::IsoWeek},
    };
    const QString lower = name.toLower();
    for (const auto& p : parts) {
        if (lower == QLatin1String(p.name)) {
            *part = p.part;
            return true;
        }
    }
    return false;
}

bool timePart(DatePart p) { return p >= DatePart::Hour && p <= DatePart::Nanosecond; }

// The datepart argument: a bare word (never a text or a variable); `function` names the
// function for the server's message ("dateadd", "datepart", ...).
DatePart datePart(const TsqlExpr& arg, const QString& function, bool dateAddOrDiff) {
    if (arg.kind != TsqlExpr::Kind::Column || !arg.qualifier.isEmpty())
        throw TsqlError(QStringLiteral("为 %1 指定的参数 1 无效。").arg(function));
    DatePart part;
    // DATEADD and DATEDIFF take no iso_week; "w" is weekday for them (their pages), and a
    // datepart DATEPART and DATENAME do not list.
    if (!datePartNamed(arg.text, &part) || (dateAddOrDiff && part == DatePart::IsoWeek) ||
        (!dateAddOrDiff && arg.text.compare(QLatin1String("w"), Qt::CaseInsensitive) == 0))
        throw TsqlError(TsqlMessages::unknownDatePart(arg.text, function));
    return part;
}

// A date argument as a value of a date type: a date type as it is, a text read as `asText`
// (datetime2(7) for DATEDIFF, DATEPART and DATENAME: every digit a literal gives; datetime
// for DATEADD, whose result it types), a number as datetime's days.
TsqlEmitted dateArgument(const TsqlEmitted& v, const TsqlType& asText) {
    if (v.type.is(K::Date) || v.type.is(K::Null)) return v;
    TsqlEmitted r = v;
    r.type = v.type.isNumeric() ? TsqlType::date(DateKind::DateTime) : asText;
    r.sql = TsqlConversion::convert(v, r.type, Purpose::Implicit);
    r.stringLiteral = r.numberLiteral = r.column = false;
    return r;
}

// A datepart of the time asked of a date-typed column or expression: the server's 9810 (a
// text literal with no time is read as midnight instead, as its pages say).
void refuseTimeOfDate(const TsqlEmitted& v, DatePart part, const TsqlExpr& partArg, const QString& function) {
    if (v.type.is(K::Date) && v.type.dateKind() == DateKind::Date && timePart(part))
        throw TsqlError(TsqlMessages::datePartNotSupported(partArg.text.toLower(), function, QStringLiteral("date")));
}

}  // namespace

bool TsqlExprEmitter::dateCall(const TsqlExpr& e, const Context& c, TsqlEmitted* out) {
    const QString& n = e.text;
    TsqlEmitted& r = *out;
    const TsqlType datetime2 = TsqlType::date(DateKind::DateTime2, 7);
    if (n == QLatin1String("GETDATE") || n == QLatin1String("CURRENT_TIMESTAMP") || n == QLatin1String("GETUTCDATE") ||
        n == QLatin1String("SYSDATETIME") || n == QLatin1String("SYSUTCDATETIME")) {
        need(e, 0);
        const bool precise = n.startsWith(QLatin1String("SYS"));
        r.type = precise ? datetime2 : TsqlType::date(DateKind::DateTime);
        r.sql = call(Fn::DateNow, {number(r.type.dateCode()), number(n.contains(QLatin1String("UTC")) ? 1 : 0)});
        r.notNull = true;
        return true;
    }
    if (n == QLatin1String("DATEADD")) {
        need(e, 3);
        const DatePart part = datePart(e.args[0], QStringLiteral("dateadd"), true);
        const TsqlEmitted count = value(e.args[1], c);
        const TsqlEmitted date = dateArgument(value(e.args[2], c), TsqlType::date(DateKind::DateTime));
        refuseTimeOfDate(date, part, e.args[0], QStringLiteral("dateadd"));
        r.type = date.type.is(K::Null) ? TsqlType::date(DateKind::DateTime) : date.type;
        // The number is an int; a fraction is cut off (the DATEADD page).
        r.sql = call(Fn::DateAdd, {number(int(part)), TsqlConversion::convert(count, TsqlType::integer(), Purpose::Cast),
                                   date.sql, number(r.type.dateCode())});
        return true;
    }
    if (n == QLatin1String("DATEDIFF")) {
        need(e, 3);
        const DatePart part = datePart(e.args[0], QStringLiteral("datediff"), true);
        const TsqlEmitted from = dateArgument(value(e.args[1], c), datetime2);
        const TsqlEmitted to = dateArgument(value(e.args[2], c), datetime2);
        r.type = TsqlType::integer();
        r.sql = call(Fn::DateDiff, {number(int(part)), from.sql, to.sql});
        return true;
    }
    const bool partOf = n == QLatin1String("DATEPART"), nameOf = n == QLatin1String("DATENAME");
    const bool shorthand = n == QLatin1String("YEAR") || n == QLatin1String("MONTH") || n == QLatin1String("DAY");
    if (partOf || nameOf || shorthand) {
        need(e, shorthand ? 1 : 2);
        const QString function = n.toLower();
        const DatePart part = shorthand ? (n == QLatin1String("YEAR")    ? DatePart::Year
                                           : n == QLatin1String("MONTH") ? DatePart::Month
                                                                         : DatePart::Day)
                                        : datePart(e.args[0], function, false);
        const TsqlEmitted date = dateArgument(value(e.args[shorthand ? 0 : 1], c), datetime2);
        if (!shorthand) refuseTimeOfDate(date, part, e.args[0], function);
        if (nameOf) {
            r.type = TsqlType::text(30, true);
            r.sql = call(Fn::DateName, {number(int(part)), date.sql});
        } else {
            r.type = TsqlType::integer();
            r.sql = call(Fn::DatePartOf, {number(int(part)), date.sql});
        }
        return true;
    }
    return false;
}
