#pragma once

#include <QtGlobal>
#include <vector>

// A T-SQL LIKE pattern compiled once and matched against UTF-8 text: % (any run), _ (one
// character), [abc], [a-c], [^x], and an optional escape character. ASCII letters match
// without regard to case, as under the server's default collation; other characters match
// exactly, and ranges compare code points.
class TsqlLikePattern {
public:
    // escape: the escape character's code point, or -1 for none.
    TsqlLikePattern(const char* pattern, int length, int escape);
    bool matches(const char* text, int length) const;

private:
    struct Range {
        char32_t low;
        char32_t high;
    };
    struct Token {
        enum class Kind { Literal, Any, Class, Star } kind;
        char32_t ch = 0;
        int first = 0;  // Class: its ranges in ranges_
        int count = 0;
        bool negated = false;
    };

    bool matchOne(const Token& t, char32_t c) const;

    std::vector<Token> tokens_;
    std::vector<Range> ranges_;
};
