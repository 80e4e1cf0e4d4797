#pragma once

#include <QByteArray>
#include <QtGlobal>

// A date and time value as the server's date types hold it: a day (counted from 1970-01-01)
// and the time of day in 100-nanosecond ticks. Read from the string formats the server takes,
// fitted to a type (datetime to 1/300 s, smalldatetime to the minute, datetime2 to its digits),
// and written as the server writes it: its own form for each type, or a CONVERT style.
// A type is one integer code, kind * 16 + scale (TsqlType::dateCode).
class TsqlDateTime {
public:
    enum Kind { kDate = 1, kSmallDateTime = 2, kDateTime = 3, kDateTime2 = 4 };
    // The order of a date written with three numbers: the session's (ymd for Simplified
    // Chinese) or the one a CONVERT style names.
    enum class Order { YMD, MDY, DMY };
    enum class Read {
        Ok,
        Bad,         // no date of a known format (241)
        OutOfRange,  // a format known, a day that does not exist (242 for datetime, smalldatetime)
    };
    static constexpr qint64 kTicksPerSecond = 10000000;
    static constexpr qint64 kTicksPerDay = 86400 * kTicksPerSecond;

    qint64 day = 0;
    qint64 ticks = 0;

    static int kindOf(int code) { return code >> 4; }
    static int scaleOf(int code) { return code & 15; }
    static int code(Kind kind, int scale) { return int(kind) * 16 + scale; }
    // "datetime", "datetime2", ... for messages.
    static const char* typeName(int code);

    // Text as the server reads a date literal: yyyy-mm-dd, yyyy/mm/dd, yyyy.mm.dd, yyyymmdd,
    // yymmdd, three numbers in `order`, ISO 8601 (the date, 'T', the time), a time alone
    // (on 1900-01-01) or after the date: hh:mi[:ss[.fraction]] with AM/PM. maxFraction: the
    // digits of fractional seconds the target type reads (3 for datetime and smalldatetime).
    static Read parse(const char* p, qsizetype n, Order order, int maxFraction, TsqlDateTime* out);
    static qint64 dayOf(int year, int month, int day);
    void civil(int* year, int* month, int* dayOfMonth) const;
    // 1 Monday .. 7 Sunday.
    int isoWeekday() const;

    // The value as type `code` holds it, rounded; false when outside the type's range.
    bool fit(int code, TsqlDateTime* out) const;
    // The type's own form: yyyy-mm-dd, yyyy-mm-dd hh:mi:ss (smalldatetime),
    // yyyy-mm-dd hh:mi:ss.mmm (datetime), yyyy-mm-dd hh:mi:ss[.n digits] (datetime2(n)).
    QByteArray canonical(int code) const;
    // A CONVERT style (0 to 131) of a value of type `code`; empty for a style not written here.
    QByteArray styled(int code, int style) const;
    // Whether the server knows the style for dates (281 otherwise), and whether it is written here.
    static bool knownStyle(int style);
    static bool writtenStyle(int style);
    // The order a CONVERT style reads three numbers in (the session's for the others).
    static Order styleOrder(int style);
};
