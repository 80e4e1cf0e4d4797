#include "tsql/runtime/TsqlLikePattern.h"

namespace {

char32_t fold(char32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Reads one code point; bytes that are not valid UTF-8 stand for themselves.
char32_t decode(const unsigned char* s, int length, int* pos) {
    const unsigned char b = s[*pos];
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (extra && *pos + extra >= length) extra = 0;
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int i = 1; i <= extra; ++i) {
        if ((s[*pos + i] & 0xC0) != 0x80) {
            ++*pos;
            return b;
        }
        c = (c << 6) | (s[*pos + i] & 0x3F);
    }
    *pos += extra + 1;
    return c;
}

}  // namespace

TsqlLikePattern::TsqlLikePattern(const char* pattern, int length, int escape) {
    const auto* p = reinterpret_cast<const unsigned char*>(pattern);
    std::vector<char32_t> cps;
    for (int pos = 0; pos < length;) cps.push_back(decode(p, length, &pos));

    for (size_t i = 0; i < cps.size(); ++i) {
        const char32_t c = cps[i];
        Token t{Token::Kind::Literal};
        if (escape >= 0 && c == char32_t(escape) && i + 1 < cps.size()) {
            t.ch = fold(cps[++i]);
        } else if (c == '%') {
            if (!tokens_.empty() && tokens_.back().kind == Token::Kind::Star) continue;
            t.kind = Token::Kind::Star;
        } else if (c == '_') {
            t.kind = Token::Kind::Any;
        } else if (c == '[') {
            // A class runs to the next "]"; without one the "[" is an ordinary character.
            size_t close = i + 1;
            while (close < cps.size() && cps[close] != ']') ++close;
            if (close >= cps.size()) {
                t.ch = c;
            } else {
                t.kind = Token::Kind::Class;
                size_t j = i + 1;
                if (j < close && cps[j] == '^') {
                    t.negated = true;
                    ++j;
                }
                t.first = int(ranges_.size());
                for (; j < close; ++j) {
                    if (j + 2 < close && cps[j + 1] == '-') {
                        ranges_.push_back({fold(cps[j]), fold(cps[j + 2])});
                        j += 2;
                    } else {
                        ranges_.push_back({fold(cps[j]), fold(cps[j])});
                    }
                }
                t.count = int(ranges_.size()) - t.first;
                i = close;
            }
        } else {
            t.ch = fold(c);
        }
        tokens_.push_back(t);
    }
}

bool TsqlLikePattern::matchOne(const Token& t, char32_t c) const {
    switch (t.kind) {
        case Token::Kind::Literal: return fold(c) == t.ch;
        case Token::Kind::Any: return true;
        case Token::Kind::Class: {
            const char32_t f = fold(c);
            bool in = false;
            for (int i = t.first; i < t.first + t.count && !in; ++i) in = f >= ranges_[i].low && f <= ranges_[i].high;
            return in != t.negated;
        }
        case Token::Kind::Star: break;
    }
    return false;
}

bool TsqlLikePattern::matches(const char* text, int length) const {
    // Every token but % takes exactly one character, so the classic walk that remembers the
    // last % and retries one character further on is enough.
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    const size_t n = tokens_.size();
    size_t ti = 0;
    int pos = 0;
    bool haveStar = false;
    size_t starToken = 0;
    int starPos = 0;
    while (pos < length) {
        if (ti < n && tokens_[ti].kind == Token::Kind::Star) {
            haveStar = true;
            starToken = ++ti;
            starPos = pos;
            continue;
        }
        int after = pos;
        const char32_t c = decode(s, length, &after);
        if (ti < n && matchOne(tokens_[ti], c)) {
            ++ti;
            pos = after;
            continue;
        }
        if (!haveStar) return false;
        decode(s, length, &starPos);  // the last % takes one more character
        pos = starPos;
        ti = starToken;
    }
    while (ti < n && tokens_[ti].kind == Token::Kind::Star) ++ti;
    return ti == n;
}
