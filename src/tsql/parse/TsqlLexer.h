#pragma once

#include "tsql/parse/TsqlToken.h"

#include <vector>

// Splits T-SQL text into tokens: names (plain, [bracketed] or "quoted"), strings ('' for a
// quote, N'' for national text), numbers, $money, symbols; comments and blanks are dropped,
// line breaks are remembered on the next token. What the tokens mean is the parser's business.
class TsqlLexer {
public:
    // Always ends with an End token. Throws TsqlError on an unterminated string, name or comment.
    static std::vector<TsqlToken> tokenize(const QString& text);
};
