#include "tsql/runtime/TsqlDateTime.h"

#include <cstdio>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : days[m - 1];
}

// Reads up to `most` digits at p[*i]; returns their count (0: none) and their value.
int digits(const char* p, qsizetype n, qsizetype* i, int most, qint64* value) {
    int count = 0;
    *value = 0;
    while (*i < n && isDigit(p[*i]) && count < most) {
        *value = *value * 10 + (p[*i] - '0');
        ++*i;
        ++count;
    }
    return count;
}

// A two-digit year as the server's two digit year cutoff (2049) reads it.
int fullYear(qint64 y, int digitCount) {
    if (digitCount > 2) return int(y);
    return int(y < 50 ? 2000 + y : 1900 + y);
}

bool matchWord(const char* p, qsizetype n, qsizetype i, const char* word) {
    for (; *word; ++word, ++i)
        if (i >= n || (p[i] | 0x20) != *word) return false;
    return true;
}

}  // namespace

const char* TsqlDateTime::typeName(int code) {
    switch (kindOf(code)) {
        case kDate: return "date";
        case kSmallDateTime: return "smalldatetime";
        case kDateTime: return "datetime";
        default: return "datetime2";
    }
}

qint64 TsqlDateTime::dayOf(int year, int month, int dayOfMonth) {
    // Days from 1970-01-01 in the proleptic Gregorian calendar (H. Hinnant's days_from_civil).
    const qint64 y = year - (month <= 2);
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + dayOfMonth - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void TsqlDateTime::civil(int* year, int* month, int* dayOfMonth) const {
    const qint64 z = day + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    *year = int(yoe + era * 400 + (m <= 2));
    *month = m;
    *dayOfMonth = d;
}

int TsqlDateTime::isoWeekday() const { return int(((day % 7 + 7) % 7 + 3) % 7 + 1); }

TsqlDateTime::Read TsqlDateTime::parse(const char* p, qsizetype n, Order order, int maxFraction, TsqlDateTime* out) {
    qsizetype i = 0;
    while (i < n && isBlank(p[i])) ++i;
    while (n > i && isBlank(p[n - 1])) --n;
    if (i >= n) return Read::Bad;

    int year = 1900, month = 1, dayOfMonth = 1;  // a time alone is on 1900-01-01
    // A date comes first unless the first number is an hour (followed by ':' or AM/PM).
    qsizetype j = i;
    qint64 first = 0;
    const int firstDigits = digits(p, n, &j, 9, &first);
    if (firstDigits == 0) return Read::Bad;
    qsizetype k = j;
    while (k < n && isBlank(p[k])) ++k;
    const bool hourFirst = (j < n && p[j] == ':') || matchWord(p, n, k, "am") || matchWord(p, n, k, "pm");
    if (!hourFirst) {
        if (j < n && (p[j] == '-' || p[j] == '/' || p[j] == '.')) {
            const char sep = p[j];
            qint64 second = 0, third = 0;
            qsizetype at = j + 1;
            const int secondDigits = digits(p, n, &at, 2, &second);
            if (firstDigits > 4 || secondDigits == 0 || at >= n || p[at] != sep) return Read::Bad;
            ++at;
            const int thirdDigits = digits(p, n, &at, 4, &third);
            if (thirdDigits == 0 || thirdDigits == 3 || (firstDigits == 4 && thirdDigits > 2) || firstDigits == 3)
                return Read::Bad;
            if (firstDigits == 4) {
                year = int(first), month = int(second), dayOfMonth = int(third);
            } else if (thirdDigits == 4 || order != Order::YMD) {
                // The year last: month and day in the session's order (mdy where it is ymd).
                year = fullYear(third, thirdDigits);
                if (order == Order::DMY)
                    dayOfMonth = int(first), month = int(second);
                else
                    month = int(first), dayOfMonth = int(second);
            } else {
                year = fullYear(first, firstDigits), month = int(second), dayOfMonth = int(third);
            }
            j = at;
        } else if (firstDigits == 8 || firstDigits == 6) {
            // yyyymmdd or yymmdd, unseparated.
            const qint64 y = first / 10000;
            year = firstDigits == 8 ? int(y) : fullYear(y, 2);
            month = int(first / 100 % 100);
            dayOfMonth = int(first % 100);
        } else {
            return Read::Bad;
        }
        i = j;
        if (i < n) {
            if (p[i] == 'T' || p[i] == 't') {
                ++i;
            } else if (isBlank(p[i])) {
                while (i < n && isBlank(p[i])) ++i;
            } else {
                return Read::Bad;
            }
            if (i >= n) return Read::Bad;
        }
    }

    qint64 time = 0;
    if (i < n) {
        qint64 hour = 0, minute = 0, second = 0, fraction = 0;
        if (digits(p, n, &i, 2, &hour) == 0) return Read::Bad;
        bool colon = false;
        if (i < n && p[i] == ':') {
            colon = true;
            ++i;
            if (digits(p, n, &i, 2, &minute) == 0) return Read::Bad;
            if (i < n && p[i] == ':') {
                ++i;
                if (digits(p, n, &i, 2, &second) == 0) return Read::Bad;
                if (i < n && p[i] == '.') {
                    ++i;
                    qint64 f = 0;
                    const int count = digits(p, n, &i, 9, &f);
                    if (count > maxFraction || (i < n && isDigit(p[i]))) return Read::Bad;
                    fraction = f;
                    for (int d = count; d < 7; ++d) fraction *= 10;
                } else if (i < n && p[i] == ':') {
                    // hh:mi:ss:mmm, the milliseconds after a colon.
                    ++i;
                    qint64 ms = 0;
                    if (digits(p, n, &i, 3, &ms) == 0 || (i < n && isDigit(p[i]))) return Read::Bad;
                    fraction = ms * 10000;
                }
            }
        }
        while (i < n && isBlank(p[i])) ++i;
        if (matchWord(p, n, i, "am") || matchWord(p, n, i, "pm")) {
            if (hour > 12) return Read::Bad;
            const bool pm = (p[i] | 0x20) == 'p';
            if (hour == 12) hour = 0;
            if (pm) hour += 12;
            i += 2;
            while (i < n && isBlank(p[i])) ++i;
        } else if (!colon) {
            return Read::Bad;
        }
        if (i != n || hour > 23 || minute > 59 || second > 59) return Read::Bad;
        time = ((hour * 60 + minute) * 60 + second) * kTicksPerSecond + fraction;
    }
    if (year < 1 || year > 9999 || month < 1 || month > 12 || dayOfMonth < 1 ||
        dayOfMonth > daysInMonth(year, month))
        return Read::OutOfRange;
    out->day = dayOf(year, month, dayOfMonth);
    out->ticks = time;
    return Read::Ok;
}

bool TsqlDateTime::fit(int code, TsqlDateTime* out) const {
    TsqlDateTime v = *this;
    switch (kindOf(code)) {
        case kDate: v.ticks = 0; break;
        case kSmallDateTime: {
            // 29.998 seconds or less down to the minute, 29.999 or more up.
            const qint64 minute = 60 * kTicksPerSecond;
            const qint64 rest = v.ticks % minute;
            v.ticks -= rest;
            if (rest >= 29999 * 10000) v.ticks += minute;
            break;
        }
        case kDateTime: {
            // 1/300 of a second, shown (and kept here) as the nearest millisecond: .000, .003, .007.
            const qint64 t300 = (v.ticks * 3 + 50000) / 100000;
            v.ticks = (t300 * 10 + 1) / 3 * 10000;
            break;
        }
        default: {
            qint64 unit = 1;
            for (int s = scaleOf(code); s < 7; ++s) unit *= 10;
            v.ticks = (v.ticks + unit / 2) / unit * unit;
            break;
        }
    }
    if (v.ticks >= kTicksPerDay) {
        v.ticks -= kTicksPerDay;
        ++v.day;
    }
    qint64 low = dayOf(1, 1, 1), high = dayOf(9999, 12, 31);
    if (kindOf(code) == kDateTime) low = dayOf(1753, 1, 1);
    if (kindOf(code) == kSmallDateTime) low = dayOf(1900, 1, 1), high = dayOf(2079, 6, 6);
    if (v.day < low || v.day > high) return false;
    *out = v;
    return true;
}

QByteArray TsqlDateTime::canonical(int code) const {
    int y, m, d;
    civil(&y, &m, &d);
    char buf[48];
    const qint64 seconds = ticks / kTicksPerSecond;
    const int hh = int(seconds / 3600), mi = int(seconds / 60 % 60), ss = int(seconds % 60);
    const qint64 fraction = ticks % kTicksPerSecond;
    int len = 0;
    switch (kindOf(code)) {
        case kDate: len = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d); break;
        case kSmallDateTime:
            len = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, hh, mi, ss);
            break;
        case kDateTime:
            len = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, m, d, hh, mi, ss,
                                int(fraction / 10000));
            break;
        default: {
            len = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, hh, mi, ss);
            const int scale = scaleOf(code);
            if (scale > 0) {
                char f[16];
                std::snprintf(f, sizeof f, "%07lld", static_cast<long long>(fraction));
                len += std::snprintf(buf + len, sizeof buf - len, ".%.*s", scale, f);
            }
            break;
        }
    }
    return QByteArray(buf, len);
}

bool TsqlDateTime::knownStyle(int style) {
    return (style >= 0 && style <= 14) || (style >= 20 && style <= 25) || (style >= 100 && style <= 114) ||
           style == 120 || style == 121 || style == 126 || style == 127 || style == 130 || style == 131;
}

bool TsqlDateTime::writtenStyle(int style) {
    switch (style) {
        case 0: case 100: case 1: case 101: case 2: case 102: case 3: case 103: case 4: case 104: case 5: case 105:
        case 8: case 108: case 10: case 110: case 11: case 111: case 12: case 112: case 20: case 120: case 21:
        case 121: case 23: case 25: case 126:
            return true;
        default:
            return false;
    }
}

TsqlDateTime::Order TsqlDateTime::styleOrder(int style) {
    switch (style % 100) {
        case 1: case 10: return Order::MDY;
        case 3: case 4: case 5: return Order::DMY;
        default: return Order::YMD;
    }
}

QByteArray TsqlDateTime::styled(int code, int style) const {
    int y, m, d;
    civil(&y, &m, &d);
    const qint64 seconds = ticks / kTicksPerSecond;
    const int hh = int(seconds / 3600), mi = int(seconds / 60 % 60), ss = int(seconds % 60);
    const qint64 fraction = ticks % kTicksPerSecond;
    const int ms = int(fraction / 10000);
    const bool century = style >= 100 || style == 20 || style == 21 || style == 23 || style == 25;
    const int yy = century ? y : y % 100;
    const char* yf = century ? "%04d" : "%02d";
    char buf[64];
    char yearText[8];
    std::snprintf(yearText, sizeof yearText, yf, yy);
    int len = -1;
    switch (style) {
        case 0:
        case 100: {
            // mon dd yyyy hh:miAM, the month by the language's short names (01 to 12 in Simplified Chinese).
            const int h12 = hh % 12 == 0 ? 12 : hh % 12;
            len = std::snprintf(buf, sizeof buf, "%02d %2d %04d %2d:%02d%s", m, d, y, h12, mi, hh < 12 ? "AM" : "PM");
            break;
        }
        case 1: case 101: len = std::snprintf(buf, sizeof buf, "%02d/%02d/%s", m, d, yearText); break;
        case 2: case 102: len = std::snprintf(buf, sizeof buf, "%s.%02d.%02d", yearText, m, d); break;
        case 3: case 103: len = std::snprintf(buf, sizeof buf, "%02d/%02d/%s", d, m, yearText); break;
        case 4: case 104: len = std::snprintf(buf, sizeof buf, "%02d.%02d.%s", d, m, yearText); break;
        case 5: case 105: len = std::snprintf(buf, sizeof buf, "%02d-%02d-%s", d, m, yearText); break;
        case 8: case 108: len = std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hh, mi, ss); break;
        case 10: case 110: len = std::snprintf(buf, sizeof buf, "%02d-%02d-%s", m, d, yearText); break;
        case 11: case 111: len = std::snprintf(buf, sizeof buf, "%s/%02d/%02d", yearText, m, d); break;
        case 12: case 112: len = std::snprintf(buf, sizeof buf, "%s%02d%02d", yearText, m, d); break;
        case 20: case 120:
            len = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, hh, mi, ss);
            break;
        case 21: case 25: case 121:
            if (kindOf(code) == kDateTime2) return canonical(code);  // with its own digits
            len = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, m, d, hh, mi, ss, ms);
            break;
        case 23: len = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d); break;
        case 126: {
            len = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", y, m, d, hh, mi, ss);
            if (kindOf(code) == kDateTime && ms != 0) {
                len += std::snprintf(buf + len, sizeof buf - len, ".%03d", ms);
            } else if (kindOf(code) == kDateTime2 && scaleOf(code) > 0) {
                char f[16];
                std::snprintf(f, sizeof f, "%07lld", static_cast<long long>(fraction));
                len += std::snprintf(buf + len, sizeof buf - len, ".%.*s", scaleOf(code), f);
            }
            break;
        }
        default: return QByteArray();
    }
    return QByteArray(buf, len);
}
