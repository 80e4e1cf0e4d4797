#include "tsql/runtime/TsqlStringFunctions.h"

#include "platform/GbkText.h"
#include "tsql/runtime/TsqlCollation.h"
#include "tsql/runtime/TsqlContract.h"
#include "tsql/runtime/TsqlLikePattern.h"
#include "tsql/runtime/TsqlRuntime.h"

#include <QString>
#include <QVector>
#include <memory>
#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/usearch.h>

// The result types the emitters give these functions (each function's page of the T-SQL
// reference; "(max)" texts are not told apart from others here, so never bigint):
//   CHARINDEX, PATINDEX   int; 0 when not found, NULL when a text is NULL
//   REPLACE               nvarchar when any argument is nvarchar, else varchar; cut at 8000 bytes
//   REPLICATE             the repeated text's type; cut at 8000 bytes; NULL for a negative count
//   SPACE                 varchar, REPLICATE of ' '
//   STUFF                 nvarchar when either text is nvarchar, else varchar
//   DATALENGTH            int: bytes, a varchar's in the suite's code page (GBK), an nvarchar's
//                         two for each UTF-16 unit, a number's its type's storage size
// Positions and lengths count characters as LEN and SUBSTRING do.

namespace {

using TsqlRuntime::fail;
using TsqlRuntime::isNull;

constexpr int kVarcharBytes = 8000;  // what a varchar other than varchar(max) holds
constexpr int kNvarcharUnits = 4000;

QString textOf(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// Characters in the first `units` UTF-16 units (a surrogate pair is one).
qint64 characters(const QString& s, qsizetype units) {
    qint64 n = 0;
    for (qsizetype i = 0; i < units && i < s.size(); ++i)
        if (!s[i].isLowSurrogate()) ++n;
    return n;
}

// The UTF-16 offset of character `index` (0-based); the text's size past its end.
qsizetype unitOffset(const QString& s, qint64 index) {
    qsizetype i = 0;
    for (qint64 seen = 0; i < s.size() && seen < index; ++seen) {
        ++i;
        if (i < s.size() && s[i].isLowSurrogate()) ++i;
    }
    return i;
}

// The longest start of s that a column of the type holds: 8000 bytes in GBK for varchar,
// 4000 UTF-16 units for nvarchar, never half a character.
QString capped(const QString& s, bool national) {
    const auto cut = [&](qsizetype n) {
        if (n > 0 && n < s.size() && s[n].isLowSurrogate()) --n;
        return s.left(n);
    };
    if (national) return s.size() <= kNvarcharUnits ? s : cut(kNvarcharUnits);
    // No character takes more than two bytes a unit.
    if (s.size() <= kVarcharBytes / 2 || GbkText::byteLength(s) <= kVarcharBytes) return s;
    qsizetype low = kVarcharBytes / 2, high = qMin<qsizetype>(s.size(), kVarcharBytes);
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (GbkText::byteLength(cut(mid)) <= kVarcharBytes) low = mid;
        else high = mid - 1;
    }
    return cut(low);
}

// ---- searching under the collation

// The connection's collator for searching, opened on first use and shared by the functions
// that search (each registration holds a reference; the last one closes it).
class SearchCollator {
public:
    ~SearchCollator() {
        if (icu_) ucol_close(icu_);
    }
    UCollator* get(QString* error) {
        if (!icu_ && !tried_) {
            tried_ = true;
            icu_ = TsqlCollation::openCollator(&error_);
        }
        if (!icu_) *error = error_;
        return icu_;
    }

private:
    UCollator* icu_ = nullptr;
    bool tried_ = false;
    QString error_;
};
using SharedCollator = std::shared_ptr<SearchCollator>;

struct Hit {
    qsizetype at;
    qsizetype length;
};

// Printable ASCII: one character never equals another under the collation but for case,
// and none is ignored, so such texts are searched without ICU.
bool plainAscii(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
    return true;
}

ushort lowerAscii(ushort c) { return c >= 'A' && c <= 'Z' ? ushort(c + 32) : c; }

// Where `pattern` occurs in `text` from UTF-16 offset `from` on, as the collation compares
// (case and width ignored, accents not): the first occurrence, or all of them without
// overlapping. False with *error when ICU fails.
bool search(sqlite3_context* ctx, const QString& pattern, const QString& text, qsizetype from, bool all,
            QVector<Hit>* hits, QString* error) {
    if (pattern.isEmpty() || from >= text.size()) return true;
    if (plainAscii(pattern) && plainAscii(text)) {
        const qsizetype n = pattern.size();
        for (qsizetype i = from; i + n <= text.size();) {
            qsizetype k = 0;
            while (k < n && lowerAscii(text[i + k].unicode()) == lowerAscii(pattern[k].unicode())) ++k;
            if (k < n) {
                ++i;
                continue;
            }
            hits->append({i, n});
            if (!all) return true;
            i += n;
        }
        return true;
    }
    auto* shared = static_cast<SharedCollator*>(sqlite3_user_data(ctx));
    UCollator* icu = (*shared)->get(error);
    if (!icu) return false;
    UErrorCode status = U_ZERO_ERROR;
    UStringSearch* s = usearch_openFromCollator(reinterpret_cast<const UChar*>(pattern.utf16()), int32_t(pattern.size()),
                                                reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()),
                                                icu, nullptr, &status);
    int32_t at = U_SUCCESS(status) ? usearch_following(s, int32_t(from), &status) : USEARCH_DONE;
    while (U_SUCCESS(status) && at != USEARCH_DONE) {
        hits->append({at, usearch_getMatchedLength(s)});
        if (!all) break;
        at = usearch_next(s, &status);
    }
    if (s) usearch_close(s);
    if (U_FAILURE(status)) {
        *error = QStringLiteral("ICU 文本搜索失败：%1").arg(QLatin1String(u_errorName(status)));
        return false;
    }
    return true;
}

// tsql_charindex(find, search, start): the character position of find in search from start
// on (before 1 is from the start), 0 when it is not there.
void fnCharIndex(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    const QString find = textOf(argv[0]);
    const QString text = textOf(argv[1]);
    const qint64 start = qMax<qint64>(1, sqlite3_value_int64(argv[2]));
    QVector<Hit> hits;
    QString error;
    if (!search(ctx, find, text, unitOffset(text, start - 1), false, &hits, &error)) return fail(ctx, error);
    sqlite3_result_int64(ctx, hits.isEmpty() ? 0 : characters(text, hits[0].at) + 1);
}

// tsql_replace(s, pattern, replacement, national): every occurrence under the collation
// replaced; an empty pattern leaves s as it is.
void fnReplace(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    const bool national = sqlite3_value_int(argv[3]) != TsqlContract::kVarchar;
    const QString text = textOf(argv[0]);
    QVector<Hit> hits;
    QString error;
    if (!search(ctx, textOf(argv[1]), text, 0, true, &hits, &error)) return fail(ctx, error);
    if (hits.isEmpty()) return resultText(ctx, capped(text, national));
    const QString with = textOf(argv[2]);
    QString out;
    qsizetype at = 0;
    for (const Hit& h : hits) {
        out += QStringView(text).mid(at, h.at - at);
        out += with;
        at = h.at + h.length;
    }
    out += QStringView(text).mid(at);
    resultText(ctx, capped(out, national));
}

// ---- PATINDEX

// The value's trailing blanks are ignored, as LIKE ignores them.
bool likeMatches(const TsqlLikePattern& p, const char* text, int length) {
    if (p.matches(text, length)) return true;
    int trimmed = length;
    while (trimmed > 0 && text[trimmed - 1] == ' ') --trimmed;
    return trimmed < length && p.matches(text, trimmed);
}

// tsql_patindex(pattern, value): the character position where the pattern, less its leading
// '%', first matches the rest of the value; a pattern without a leading '%' matches only from
// the first character ('a%' in 'abc' is 1, '%a' in 'cba' is 3); 0 when it never does.
void fnPatIndex(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    int plength = sqlite3_value_bytes(argv[0]);
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const int tlength = sqlite3_value_bytes(argv[1]);
    const bool anywhere = plength > 0 && p[0] == '%';
    while (plength > 0 && p[0] == '%') {
        ++p;
        --plength;
    }
    if (anywhere && plength == 0) return sqlite3_result_int64(ctx, 1);
    const TsqlLikePattern pattern(p, plength, -1);
    qint64 position = 1;
    for (int i = 0; i <= tlength; ++i) {
        if (i < tlength && (quint8(t[i]) & 0xC0) == 0x80) continue;  // inside a character
        if (likeMatches(pattern, t + i, tlength - i)) return sqlite3_result_int64(ctx, position);
        if (!anywhere) break;
        ++position;
    }
    sqlite3_result_int64(ctx, 0);
}

// ---- building texts

// tsql_replicate(s, count, national): s count times, cut where the type's 8000 bytes end;
// NULL for a negative count.
void fnReplicate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    const qint64 count = sqlite3_value_int64(argv[1]);
    if (count < 0) return sqlite3_result_null(ctx);
    const bool national = sqlite3_value_int(argv[2]) != TsqlContract::kVarchar;
    const QString s = textOf(argv[0]);
    if (s.isEmpty() || count == 0) return sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
    // Never more copies than the longest result can hold (each unit is at least one byte).
    const qint64 copies = qMin<qint64>(count, kVarcharBytes / s.size() + 1);
    resultText(ctx, capped(s.repeated(qsizetype(copies)), national));
}

// tsql_stuff(s, start, length, replacement): length characters from start replaced (a NULL
// replacement deletes them); NULL for a start before 1 or past the end, or a negative length.
void fnStuff(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    const QString s = textOf(argv[0]);
    const qint64 start = sqlite3_value_int64(argv[1]);
    const qint64 length = sqlite3_value_int64(argv[2]);
    const qint64 total = characters(s, s.size());
    if (start < 1 || start > total || length < 0) return sqlite3_result_null(ctx);
    const qint64 end = length > total ? total : qMin(total, start - 1 + length);
    const QString with = isNull(argv[3]) ? QString() : textOf(argv[3]);
    resultText(ctx, s.left(unitOffset(s, start - 1)) + with + s.mid(unitOffset(s, end)));
}

// ---- DATALENGTH

// tsql_datalength(x, size): size bytes for a number's type, or by a kLength... code.
void fnDataLength(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    if (isNull(v)) return sqlite3_result_null(ctx);
    int code = sqlite3_value_int(argv[1]);
    if (code >= 0) return sqlite3_result_int64(ctx, code);
    if (code == TsqlContract::kLengthByValue) {
        switch (sqlite3_value_type(v)) {
            case SQLITE_INTEGER: {
                const qint64 i = sqlite3_value_int64(v);
                return sqlite3_result_int64(ctx, i >= -2147483648LL && i <= 2147483647LL ? 4 : 8);
            }
            case SQLITE_FLOAT: return sqlite3_result_int64(ctx, 8);
            case SQLITE_BLOB:
                if (TsqlRuntime::isDigits(v)) return sqlite3_result_int64(ctx, 17);  // a decimal(38)
                return sqlite3_result_int64(ctx, sqlite3_value_bytes(v));
            default: code = TsqlContract::kLengthVarchar; break;
        }
    }
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const int bytes = sqlite3_value_bytes(v);
    if (code == TsqlContract::kLengthNvarchar) return sqlite3_result_int64(ctx, 2 * textOf(v).size());
    bool ascii = true;
    for (int i = 0; i < bytes && ascii; ++i) ascii = quint8(p[i]) < 0x80;
    sqlite3_result_int64(ctx, ascii ? bytes : GbkText::byteLength(textOf(v)));
}

void destroyShared(void* p) { delete static_cast<SharedCollator*>(p); }

}  // namespace

int TsqlStringFunctions::registerAll(sqlite3* db) {
    using TsqlContract::Fn;
    struct Entry {
        Fn fn;
        void (*impl)(sqlite3_context*, int, sqlite3_value**);
        bool searches;  // needs the connection's collator
    };
    static const Entry entries[] = {
        {Fn::CharIndex, fnCharIndex, true}, {Fn::Replace, fnReplace, true},     {Fn::PatIndex, fnPatIndex, false},
        {Fn::Replicate, fnReplicate, false}, {Fn::Stuff, fnStuff, false},       {Fn::DataLength, fnDataLength, false},
    };
    const auto collator = std::make_shared<SearchCollator>();
    for (const Entry& e : entries) {
        void* data = e.searches ? new SharedCollator(collator) : nullptr;
        const int rc = sqlite3_create_function_v2(db, TsqlContract::name(e.fn), TsqlContract::arity(e.fn),
                                                  SQLITE_UTF8 | SQLITE_DETERMINISTIC, data, e.impl, nullptr, nullptr,
                                                  e.searches ? destroyShared : nullptr);
        if (rc != SQLITE_OK) return rc;  // SQLite has called destroyShared on data already
    }
    return SQLITE_OK;
}
