#include "tsql/runtime/TsqlCollation.h"

#include "tsql/runtime/TsqlContract.h"

#include <QByteArray>
#include <QHash>
#include <QVector>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

namespace TsqlCollation {

UCollator* openCollator(QString* error) {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* icu = ucol_open("zh", &status);  // pinyin is the Chinese default
    if (U_FAILURE(status)) {
        if (error) *error = QStringLiteral("ICU 中文排序规则不可用：%1").arg(QLatin1String(u_errorName(status)));
        if (icu) ucol_close(icu);
        return nullptr;
    }
    // Case and width differ at the third level: compared up to the second only.
    ucol_setStrength(icu, UCOL_SECONDARY);
    // Chinese's own collation puts Han before Latin; the server puts digits and Latin first.
    const int32_t none = UCOL_REORDER_CODE_NONE;
    ucol_setReorderCodes(icu, &none, 1, &status);
    if (U_FAILURE(status)) {
        if (error) *error = QStringLiteral("ICU 排序规则设置失败：%1").arg(QLatin1String(u_errorName(status)));
        ucol_close(icu);
        return nullptr;
    }
    return icu;
}

namespace {

// One ICU collator with what makes plain ASCII text quick: the primary weight order of
// every ASCII character (0 for one the collator ignores). At secondary strength two ASCII
// texts compare as the sequences of their characters' primary weights do: ASCII has no
// accents, its case differences are tertiary, and no ASCII character contracts or
// expands. The tests check this against ICU itself.
class Collator {
public:
    static std::unique_ptr<Collator> open(QString* error) {
        UCollator* icu = openCollator(error);
        if (!icu) return nullptr;
        std::unique_ptr<Collator> c(new Collator(icu));
        c->rankAscii();
        c->learnPlainKeys();
        return c;
    }
    ~Collator() { ucol_close(icu_); }
    Collator(const Collator&) = delete;
    Collator& operator=(const Collator&) = delete;

    int compare(const char* a, int na, const char* b, int nb) const {
        // The server ignores trailing blanks.
        while (na > 0 && a[na - 1] == ' ') --na;
        while (nb > 0 && b[nb - 1] == ' ') --nb;
        if (na == nb && std::memcmp(a, b, size_t(na)) == 0) return 0;
        if (ascii(a, na) && ascii(b, nb)) return compareAscii(a, na, b, nb);
        // Grouping and ordering compare the same few texts (posts, departments) over and
        // over: their sort keys are kept, and two keys compare as bytes.
        const QByteArray* ka = sortKey(a, na);
        if (ka) {
            const QByteArray first = *ka;  // shared, not copied: keeping b's key may move a's
            if (const QByteArray* kb = sortKey(b, nb)) {
                const int c = std::memcmp(first.constData(), kb->constData(), size_t(std::min(first.size(), kb->size())));
                return c != 0 ? c : int(first.size() - kb->size());
            }
        }
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult r = ucol_strcollUTF8(icu_, a, na, b, nb, &status);
        if (U_FAILURE(status)) {
            // Not expected for any input (bad UTF-8 reads as U+FFFD); stay a total order.
            const int c = std::memcmp(a, b, size_t(std::min(na, nb)));
            return c != 0 ? c : na - nb;
        }
        return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
    }

    // The sort key of a text, trailing blanks dropped; valid until the next call.
    QByteArrayView key(const char* s, int n) const {
        while (n > 0 && s[n - 1] == ' ') --n;
        if (const int length = plainKey(s, n)) return QByteArrayView(plain_.data(), length);
        if (const QByteArray* kept = sortKey(s, n)) return *kept;
        const QString text = QString::fromUtf8(s, n);
        const auto* utf16 = reinterpret_cast<const UChar*>(text.utf16());
        const int32_t length = ucol_getSortKey(icu_, utf16, int32_t(text.size()), nullptr, 0);
        scratch_.resize(qMax(length, 1));
        ucol_getSortKey(icu_, utf16, int32_t(text.size()), reinterpret_cast<uint8_t*>(scratch_.data()), length);
        scratch_.resize(qMax(length - 1, 0));  // without the final 0
        return scratch_;
    }

    // Several values' keys as one, for a GROUP BY of several texts: one key to sort and
    // compare instead of one per text. Each text is 0x02, its key and 0x00 (no key holds a 0
    // byte, so a key that is the start of another ends first, as alone); a NULL is 0x01,
    // before any text. Valid until the next call.
    const QByteArray& joinedKey(int argc, sqlite3_value** argv) const {
        joined_.clear();
        for (int i = 0; i < argc; ++i) {
            if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
                joined_ += '\x01';
                continue;
            }
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
            joined_ += '\x02';
            joined_ += key(text, sqlite3_value_bytes(argv[i]));
            joined_ += '\0';
        }
        return joined_;
    }

private:
    explicit Collator(UCollator* icu) : icu_(icu) {}

    static bool ascii(const char* s, int n) {
        for (int i = 0; i < n; ++i)
            if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
        return true;
    }

    void rankAscii() {
        std::array<char, 128> chars;
        for (int c = 0; c < 128; ++c) chars[size_t(c)] = char(c);
        UErrorCode status = U_ZERO_ERROR;
        const auto cmp = [&](char x, char y) {
            return ucol_strcollUTF8(icu_, &x, 1, &y, 1, &status);
        };
        std::stable_sort(chars.begin(), chars.end(), [&](char x, char y) { return cmp(x, y) == UCOL_LESS; });
        quint8 rank = 0;
        for (size_t i = 0; i < chars.size(); ++i) {
            const char c = chars[i];
            if (ucol_strcollUTF8(icu_, &c, 1, "", 0, &status) == UCOL_EQUAL) {
                rank_[size_t(quint8(c))] = 0;  // ignored, like a control character
                continue;
            }
            if (i == 0 || rank == 0 || cmp(chars[i - 1], c) != UCOL_EQUAL) ++rank;
            rank_[size_t(quint8(c))] = rank;
        }
    }

    // ICU's key of a text of ASCII letters and digits (ids, codes) is built of parts that the
    // collator gives each character and each length: every one of these characters has a
    // one-byte primary weight and the common secondary weight, so the key is the primaries
    // in turn, the level separator and the secondary level of that many common weights (a
    // run the collator compresses by its length alone). Learnt from the collator itself at
    // start and checked against it on samples; any difference turns the quick way off.
    void learnPlainKeys() {
        const auto icuKey = [this](const QByteArray& text) {
            const QString u = QString::fromLatin1(text);
            uint8_t key[4 * kKeptLength + 16];
            const int32_t n = ucol_getSortKey(icu_, reinterpret_cast<const UChar*>(u.utf16()), int32_t(u.size()), key,
                                              int32_t(sizeof key));
            return n > 0 && n <= int32_t(sizeof key) ? QByteArray(reinterpret_cast<const char*>(key), n - 1) : QByteArray();
        };
        static const char kPlain[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        for (const char* p = kPlain; *p; ++p) {
            const QByteArray k = icuKey(QByteArray(1, *p));
            if (k.size() != 3 || quint8(k[0]) <= 2 || k[1] != '\x01' || k[2] != '\x05') return;
            primary_[size_t(quint8(*p))] = quint8(k[0]);
        }
        secondaries_.resize(kKeptLength + 1);
        for (int n = 1; n <= kKeptLength; ++n) {
            const QByteArray k = icuKey(QByteArray(n, '0'));
            const QByteArray primaries(n, char(primary_[size_t('0')]));
            if (!k.startsWith(primaries + '\x01')) return;
            secondaries_[n] = k.mid(n);  // the separator and the secondary level
            if (secondaries_[n].size() > kSecondaryRoom) return;
        }
        plainKeys_ = true;
        for (const QByteArray& sample : {QByteArray("Az09"), QByteArray("zZ"), QByteArray("C001"), QByteArray(kPlain)}) {
            const int length = plainKey(sample.constData(), int(sample.size()));
            if (length == 0 || QByteArrayView(plain_.data(), length) != icuKey(sample)) {
                plainKeys_ = false;
                return;
            }
        }
    }

    // The key of a plain text of 1 to kKeptLength characters into plain_: its length, 0 for
    // any other text.
    int plainKey(const char* s, int n) const {
        if (!plainKeys_ || n < 1 || n > kKeptLength) return 0;
        char* out = plain_.data();
        for (int i = 0; i < n; ++i) {
            const quint8 c = quint8(s[i]);
            const quint8 p = c < 0x80 ? primary_[c] : 0;
            if (p == 0) return 0;
            out[i] = char(p);
        }
        const QByteArray& tail = secondaries_[n];
        std::memcpy(out + n, tail.constData(), size_t(tail.size()));
        return n + int(tail.size());
    }

    int compareAscii(const char* a, int na, const char* b, int nb) const {
        int i = 0, j = 0;
        for (;;) {
            while (i < na && rank_[size_t(quint8(a[i]))] == 0) ++i;
            while (j < nb && rank_[size_t(quint8(b[j]))] == 0) ++j;
            if (i == na || j == nb) return (i == na ? 0 : 1) - (j == nb ? 0 : 1);
            const int d = int(rank_[size_t(quint8(a[i]))]) - int(rank_[size_t(quint8(b[j]))]);
            if (d != 0) return d;
            ++i;
            ++j;
        }
    }

    // The kept sort key of a text, or null when the text is too long to keep or has no key.
    // Valid until the next call.
    const QByteArray* sortKey(const char* s, int n) const {
        if (n > kKeptLength) return nullptr;
        const auto hit = keys_.constFind(QByteArray::fromRawData(s, n));
        if (hit != keys_.constEnd()) return &*hit;
        UChar utf16[kKeptLength];
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF8WithSub(utf16, kKeptLength, &length, s, n, 0xFFFD, nullptr, &status);
        if (U_FAILURE(status) || length > kKeptLength) return nullptr;
        uint8_t key[4 * kKeptLength + 16];
        const int32_t keyLength = ucol_getSortKey(icu_, utf16, length, key, int32_t(sizeof key));
        if (keyLength <= 0 || keyLength > int32_t(sizeof key)) return nullptr;
        if (keys_.size() >= kKeptTexts) keys_.clear();
        // Without the key's final 0.
        return &*keys_.insert(QByteArray(s, n), QByteArray(reinterpret_cast<const char*>(key), keyLength - 1));
    }

    static constexpr int kKeptLength = 64;       // bytes of UTF-8; posts and names are far shorter
    // Distinct texts kept: enough for the employee ids of a large payroll (grouping by pay_id
    // with 65 536 kept, 100 000 ids pushed each other out and every row paid for a new key);
    // about 70 bytes each, under 20 MiB when full.
    static constexpr int kKeptTexts = 1 << 18;

    UCollator* icu_;
    std::array<quint8, 128> rank_{};
    std::array<quint8, 128> primary_{};  // one-byte primary weights of letters and digits
    QVector<QByteArray> secondaries_;    // by length: the separator and the secondary level
    bool plainKeys_ = false;
    static constexpr int kSecondaryRoom = 32;
    mutable std::array<char, kKeptLength + kSecondaryRoom> plain_{};
    mutable QHash<QByteArray, QByteArray> keys_;
    mutable QByteArray scratch_;
    mutable QByteArray joined_;
};

int compareCallback(void* self, int na, const void* a, int nb, const void* b) {
    return static_cast<const Collator*>(self)->compare(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

void destroyCallback(void* self) { delete static_cast<Collator*>(self); }

void sortKeyFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QByteArrayView k = static_cast<const Collator*>(sqlite3_user_data(ctx))->key(text, sqlite3_value_bytes(argv[0]));
    // Handed over as text: SQLite sorts a text key by its bytes on a quick path that it has
    // for text but not for blobs, and a sort key never holds a 0 byte. Nothing ever reads it as
    // characters: it only orders and groups.
    sqlite3_result_text(ctx, k.constData(), int(k.size()), SQLITE_TRANSIENT);
}

void sortKeysFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const QByteArray& joined = static_cast<const Collator*>(sqlite3_user_data(ctx))->joinedKey(argc, argv);
    // Text, as the single key: see sortKeyFunction. SQLite compares texts by their length,
    // not to a 0 byte.
    sqlite3_result_text(ctx, joined.constData(), int(joined.size()), SQLITE_TRANSIENT);
}

}  // namespace

int registerOn(sqlite3* db, QString* error) {
    std::unique_ptr<Collator> c = Collator::open(error);
    if (!c) return SQLITE_ERROR;
    // SQLite (3.38 on, 3.40 here) puts a Bloom filter before an automatic index that hashes a
    // text by its bytes, whatever collation the join compares by: 'c001 ' would miss 'c001'.
    // The filter only saves time, so it is switched off on the connection (the bits are
    // SQLITE_BloomFilter and SQLITE_BloomPulldown of SQLite's sources).
    constexpr int kBloomFilters = 0x00080000 | 0x00100000;
    sqlite3_test_control(SQLITE_TESTCTRL_OPTIMIZATIONS, db, kBloomFilters);
    // SQLite owns the collator from here on (also when registering fails); the function
    // shares it and ends with the connection too.
    Collator* shared = c.get();
    int rc = sqlite3_create_collation_v2(db, TsqlContract::kCollation, SQLITE_UTF8, c.release(), &compareCallback, &destroyCallback);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, TsqlContract::name(TsqlContract::Fn::SortKey),
                                        TsqlContract::arity(TsqlContract::Fn::SortKey), SQLITE_UTF8 | SQLITE_DETERMINISTIC, shared,
                                        &sortKeyFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, TsqlContract::name(TsqlContract::Fn::SortKeys),
                                        TsqlContract::arity(TsqlContract::Fn::SortKeys), SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                        shared, &sortKeysFunction, nullptr, nullptr, nullptr);
    return rc;
}

bool equalsEmpty(const char* text, int length) {
    while (length > 0 && text[length - 1] == ' ') --length;
    if (length == 0) return true;
    using Closer = void (*)(UCollator*);
    thread_local const std::unique_ptr<UCollator, Closer> icu(openCollator(nullptr), [](UCollator* c) {
        if (c) ucol_close(c);
    });
    if (!icu) return false;
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(icu.get(), text, length, "", 0, &status);
    return U_SUCCESS(status) && r == UCOL_EQUAL;
}

int compare(const QByteArray& a, const QByteArray& b) {
    static const std::unique_ptr<Collator> shared = Collator::open(nullptr);
    if (!shared) return a.compare(b);
    return shared->compare(a.constData(), int(a.size()), b.constData(), int(b.size()));
}

}  // namespace TsqlCollation
