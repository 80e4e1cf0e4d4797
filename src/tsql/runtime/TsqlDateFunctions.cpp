#include "tsql/runtime/TsqlDateFunctions.h"

#include "tsql/runtime/TsqlContract.h"
#include "tsql/runtime/TsqlDateTime.h"
#include "tsql/runtime/TsqlMessages.h"
#include "tsql/runtime/TsqlRuntime.h"

#include <QDateTime>
#include <QString>
#include <cmath>
#include <limits>
#include <sqlite3.h>

// Result types, as the emitters type these calls (learn.microsoft.com/sql/t-sql/functions/...):
//   GETDATE, CURRENT_TIMESTAMP, GETUTCDATE     datetime
//   SYSDATETIME, SYSUTCDATETIME                datetime2(7)
//   DATEADD(part, n, d)                        d's type; datetime when d is a text
//   DATEDIFF(part, a, b)                       int (535 past int)
//   DATEPART, YEAR, MONTH, DAY                 int
//   DATENAME                                   nvarchar(30)
//   CAST/CONVERT to a date type                that type, carried as text in its own form
// The session language is Simplified Chinese (sys.syslanguages 简体中文): dateformat ymd,
// datefirst 7 (Sunday), full month names 一月..十二月, short ones 01..12, days 星期一..星期日.

namespace {

using TsqlContract::DatePart;
using TsqlRuntime::fail;
using TsqlRuntime::isNull;

constexpr int kDateFirst = 7;

const char* const kMonths[] = {"一月", "二月", "三月", "四月", "五月", "六月",
                               "七月", "八月", "九月", "十月", "十一月", "十二月"};
const char* const kDays[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};

qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// A stored value of a date type (its own form, or any form the server reads) into *out.
bool readStored(sqlite3_context* ctx, sqlite3_value* v, TsqlDateTime* out) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    if (TsqlDateTime::parse(p, sqlite3_value_bytes(v), TsqlDateTime::Order::YMD, 7, out) ==
        TsqlDateTime::Read::Ok)
        return true;
    fail(ctx, TsqlMessages::dateConversionFailed());
    return false;
}

void resultText(sqlite3_context* ctx, const QByteArray& text) {
    sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// tsql_dtconv(x, to, from, style): x as a value of the date type `to`, in its own form.
void fnConvert(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    if (isNull(v)) return sqlite3_result_null(ctx);
    const int to = sqlite3_value_int(argv[1]);
    const int from = sqlite3_value_int(argv[2]);
    const int style = sqlite3_value_int(argv[3]);
    const int toKind = TsqlDateTime::kindOf(to);
    const QString toName = QLatin1String(TsqlDateTime::typeName(to));
    const bool legacy = toKind == TsqlDateTime::kDateTime || toKind == TsqlDateTime::kSmallDateTime;
    TsqlDateTime value;
    const int type = sqlite3_value_type(v);
    if (from >= 16) {
        // A value of another date type: rounded into this one.
        if (!readStored(ctx, v, &value)) return;
        TsqlDateTime fitted;
        if (!value.fit(to, &fitted))
            return fail(ctx, TsqlMessages::dateOutOfRange(QLatin1String(TsqlDateTime::typeName(from)), toName));
        return resultText(ctx, fitted.canonical(to));
    }
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        // A number is days from 1900-01-01, its fraction the time of day (datetime and smalldatetime only).
        const char* numberType = type == SQLITE_INTEGER ? "int" : "float";
        if (!legacy) return fail(ctx, TsqlMessages::operandClash(QLatin1String(numberType), toName));
        const double d = sqlite3_value_double(v);
        const double whole = std::floor(d);
        if (!std::isfinite(d) || std::fabs(whole) > 4e6) return TsqlRuntime::overflow(ctx, TsqlDateTime::typeName(to));
        value.day = TsqlDateTime::dayOf(1900, 1, 1) + qint64(whole);
        value.ticks = qint64(std::llround((d - whole) * double(TsqlDateTime::kTicksPerDay)));
        TsqlDateTime fitted;
        if (!value.fit(to, &fitted)) return TsqlRuntime::overflow(ctx, TsqlDateTime::typeName(to));
        return resultText(ctx, fitted.canonical(to));
    }
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const TsqlDateTime::Order order =
        style == TsqlContract::kNoStyle ? TsqlDateTime::Order::YMD : TsqlDateTime::styleOrder(style);
    const TsqlDateTime::Read read = TsqlDateTime::parse(p, sqlite3_value_bytes(v), order, legacy ? 3 : 7, &value);
    const QString fromName = from == TsqlContract::kFromNvarchar ? QStringLiteral("nvarchar") : QStringLiteral("varchar");
    TsqlDateTime fitted;
    if (read == TsqlDateTime::Read::Ok && value.fit(to, &fitted)) return resultText(ctx, fitted.canonical(to));
    // A day that does not exist or lies outside the range: 242 for the two older types, 241 for the others.
    if (read != TsqlDateTime::Read::Bad && legacy) return fail(ctx, TsqlMessages::dateOutOfRange(fromName, toName));
    fail(ctx, TsqlMessages::dateConversionFailed());
}

// tsql_dttext(x, from, style): a value of a date type as text, in a CONVERT style or the
// type's default (style 0 for datetime and smalldatetime, its own form for the others).
void fnText(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const int from = sqlite3_value_int(argv[1]);
    int style = sqlite3_value_int(argv[2]);
    TsqlDateTime value;
    if (!readStored(ctx, argv[0], &value)) return;
    if (style == TsqlContract::kNoStyle) {
        const int kind = TsqlDateTime::kindOf(from);
        if (kind != TsqlDateTime::kDateTime && kind != TsqlDateTime::kSmallDateTime)
            return resultText(ctx, value.canonical(from));
        style = 0;
    }
    resultText(ctx, value.styled(from, style));
}

// tsql_now(code, utc): the clock as the type holds it, one moment for the whole statement
// (kept beside the call's constant argument while the statement runs), as the server
// reads it once per statement.
void fnNow(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int code = sqlite3_value_int(argv[0]);
    const bool utc = sqlite3_value_int(argv[1]) != 0;
    if (auto* kept = static_cast<QByteArray*>(sqlite3_get_auxdata(ctx, 0))) return resultText(ctx, *kept);
    const QDateTime now = utc ? QDateTime::currentDateTimeUtc() : QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    TsqlDateTime value;
    value.day = TsqlDateTime::dayOf(d.year(), d.month(), d.day());
    value.ticks = qint64(t.msecsSinceStartOfDay()) * 10000;
    TsqlDateTime fitted;
    if (!value.fit(code, &fitted)) fitted = value;
    auto* text = new QByteArray(fitted.canonical(code));
    resultText(ctx, *text);
    sqlite3_set_auxdata(ctx, 0, text, [](void* p) { delete static_cast<QByteArray*>(p); });
}

void addMonths(TsqlDateTime* v, qint64 months, bool* overflow) {
    int y, m, d;
    v->civil(&y, &m, &d);
    const qint64 total = qint64(y) * 12 + (m - 1) + months;
    const qint64 ny = floorDiv(total, 12);
    if (ny < 1 || ny > 9999) {
        *overflow = true;
        return;
    }
    const int nm = int(total - ny * 12) + 1;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (ny % 4 == 0 && ny % 100 != 0) || ny % 400 == 0;
    const int last = nm == 2 && leap ? 29 : days[nm - 1];
    v->day = TsqlDateTime::dayOf(int(ny), nm, qMin(d, last));
}

// tsql_dateadd(part, n, x, code): x moved by n parts, in x's type; 517 past its range.
void fnAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    const auto part = DatePart(sqlite3_value_int(argv[0]));
    const qint64 n = sqlite3_value_int64(argv[1]);
    const int code = sqlite3_value_int(argv[3]);
    TsqlDateTime v;
    if (!readStored(ctx, argv[2], &v)) return;
    bool overflow = false;
    qint64 unit = 0;  // ticks of one part, for the parts of the time
    switch (part) {
        case DatePart::Year: addMonths(&v, n * 12, &overflow); break;
        case DatePart::Quarter: addMonths(&v, n * 3, &overflow); break;
        case DatePart::Month: addMonths(&v, n, &overflow); break;
        case DatePart::DayOfYear:
        case DatePart::Day:
        case DatePart::Weekday: v.day += n; break;
        case DatePart::Week: v.day += 7 * n; break;
        case DatePart::Hour: unit = 3600 * TsqlDateTime::kTicksPerSecond; break;
        case DatePart::Minute: unit = 60 * TsqlDateTime::kTicksPerSecond; break;
        case DatePart::Second: unit = TsqlDateTime::kTicksPerSecond; break;
        case DatePart::Millisecond: unit = 10000; break;
        case DatePart::Microsecond: unit = 10; break;
        case DatePart::Nanosecond: {
            // Whole 100-nanosecond ticks, rounded as datetime2 rounds (ns / 100, half up).
            const qint64 ticks = (n >= 0 ? n + 50 : n - 50) / 100;
            const qint64 all = v.ticks + ticks;
            v.day += floorDiv(all, TsqlDateTime::kTicksPerDay);
            v.ticks = all - floorDiv(all, TsqlDateTime::kTicksPerDay) * TsqlDateTime::kTicksPerDay;
            break;
        }
        case DatePart::IsoWeek: break;
    }
    if (unit) {
        // n is an int, so n * unit stays far inside 64 bits (at most 2^31 hours of ticks is 7.7e19: split).
        const qint64 days = n / (TsqlDateTime::kTicksPerDay / unit);
        const qint64 rest = (n - days * (TsqlDateTime::kTicksPerDay / unit)) * unit + v.ticks;
        v.day += days + floorDiv(rest, TsqlDateTime::kTicksPerDay);
        v.ticks = rest - floorDiv(rest, TsqlDateTime::kTicksPerDay) * TsqlDateTime::kTicksPerDay;
    }
    TsqlDateTime fitted;
    if (overflow || !v.fit(code, &fitted))
        return fail(ctx, TsqlMessages::dateAddOverflow(QLatin1String(TsqlDateTime::typeName(code))));
    resultText(ctx, fitted.canonical(code));
}

// The week (1 to 54) by DATEFIRST: the week holding January 1 is week 1.
int weekOfYear(const TsqlDateTime& v, int year) {
    TsqlDateTime jan1;
    jan1.day = TsqlDateTime::dayOf(year, 1, 1);
    const int first = (jan1.isoWeekday() - kDateFirst + 7) % 7;  // days of week 1 before January 1
    return int((v.day - jan1.day + first) / 7) + 1;
}

int isoWeek(const TsqlDateTime& v) {
    // The week of the Thursday of v's week (Monday first), counted in that Thursday's year.
    TsqlDateTime thursday = v;
    thursday.day = v.day - (v.isoWeekday() - 1) + 3;
    int y, m, d;
    thursday.civil(&y, &m, &d);
    return int((thursday.day - TsqlDateTime::dayOf(y, 1, 1)) / 7) + 1;
}

qint64 partOf(const TsqlDateTime& v, DatePart part) {
    int y, m, d;
    v.civil(&y, &m, &d);
    switch (part) {
        case DatePart::Year: return y;
        case DatePart::Quarter: return (m - 1) / 3 + 1;
        case DatePart::Month: return m;
        case DatePart::DayOfYear: return v.day - TsqlDateTime::dayOf(y, 1, 1) + 1;
        case DatePart::Day: return d;
        case DatePart::Week: return weekOfYear(v, y);
        case DatePart::Weekday: return (v.isoWeekday() - kDateFirst + 7) % 7 + 1;
        case DatePart::Hour: return v.ticks / (3600 * TsqlDateTime::kTicksPerSecond);
        case DatePart::Minute: return v.ticks / (60 * TsqlDateTime::kTicksPerSecond) % 60;
        case DatePart::Second: return v.ticks / TsqlDateTime::kTicksPerSecond % 60;
        case DatePart::Millisecond: return v.ticks % TsqlDateTime::kTicksPerSecond / 10000;
        case DatePart::Microsecond: return v.ticks % TsqlDateTime::kTicksPerSecond / 10;
        case DatePart::Nanosecond: return v.ticks % TsqlDateTime::kTicksPerSecond * 100;
        case DatePart::IsoWeek: return isoWeek(v);
    }
    return 0;
}

// tsql_datepart(part, x): the part as an int.
void fnPart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[1])) return sqlite3_result_null(ctx);
    TsqlDateTime v;
    if (!readStored(ctx, argv[1], &v)) return;
    sqlite3_result_int64(ctx, partOf(v, DatePart(sqlite3_value_int(argv[0]))));
}

// tsql_datename(part, x): the part as text; months and weekdays by the language's names.
void fnName(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[1])) return sqlite3_result_null(ctx);
    TsqlDateTime v;
    if (!readStored(ctx, argv[1], &v)) return;
    const auto part = DatePart(sqlite3_value_int(argv[0]));
    if (part == DatePart::Month) return resultText(ctx, QByteArray(kMonths[partOf(v, part) - 1]));
    if (part == DatePart::Weekday) return resultText(ctx, QByteArray(kDays[v.isoWeekday() - 1]));
    resultText(ctx, QByteArray::number(partOf(v, part)));
}

// tsql_datediff(part, a, b): the part's boundaries crossed from a to b; 535 past int.
void fnDiff(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    TsqlDateTime a, b;
    if (!readStored(ctx, argv[1], &a) || !readStored(ctx, argv[2], &b)) return;
    const auto part = DatePart(sqlite3_value_int(argv[0]));
    int ya, ma, da, yb, mb, db;
    a.civil(&ya, &ma, &da);
    b.civil(&yb, &mb, &db);
    const auto instant = [](const TsqlDateTime& v) { return v.day * TsqlDateTime::kTicksPerDay + v.ticks; };
    const auto across = [&](qint64 unit) { return floorDiv(instant(b), unit) - floorDiv(instant(a), unit); };
    // Weeks always start on Sunday here, whatever DATEFIRST says (1970-01-04 was a Sunday).
    const auto sundayWeek = [](const TsqlDateTime& v) { return floorDiv(v.day - 3, 7); };
    qint64 r = 0;
    bool past = false;
    switch (part) {
        case DatePart::Year: r = yb - ya; break;
        case DatePart::Quarter: r = (yb * 4 + (mb - 1) / 3) - (ya * 4 + (ma - 1) / 3); break;
        case DatePart::Month: r = (yb * 12 + mb) - (ya * 12 + ma); break;
        case DatePart::DayOfYear:
        case DatePart::Day:
        case DatePart::Weekday: r = b.day - a.day; break;
        case DatePart::Week:
        case DatePart::IsoWeek: r = sundayWeek(b) - sundayWeek(a); break;
        case DatePart::Hour: r = across(3600 * TsqlDateTime::kTicksPerSecond); break;
        case DatePart::Minute: r = across(60 * TsqlDateTime::kTicksPerSecond); break;
        case DatePart::Second: r = across(TsqlDateTime::kTicksPerSecond); break;
        case DatePart::Millisecond: r = across(10000); break;
        case DatePart::Microsecond: r = across(10); break;
        case DatePart::Nanosecond: {
            const qint64 ticks = instant(b) - instant(a);
            past = ticks > std::numeric_limits<qint32>::max() / 100 || ticks < std::numeric_limits<qint32>::min() / 100;
            r = ticks * 100;
            break;
        }
    }
    if (past || r > std::numeric_limits<qint32>::max() || r < std::numeric_limits<qint32>::min())
        return fail(ctx, TsqlMessages::dateDiffOverflow());
    sqlite3_result_int64(ctx, r);
}

}  // namespace

int TsqlDateFunctions::registerAll(sqlite3* db) {
    using TsqlContract::Fn;
    return TsqlRuntime::registerScalars(db, {
                                                {Fn::DateConvert, fnConvert},
                                                {Fn::DateText, fnText},
                                                {Fn::DateNow, fnNow, false},
                                                {Fn::DateAdd, fnAdd},
                                                {Fn::DateDiff, fnDiff},
                                                {Fn::DatePartOf, fnPart},
                                                {Fn::DateName, fnName},
                                            });
}
