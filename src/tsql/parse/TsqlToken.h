#pragma once

#include <QString>

// One token of a T-SQL text, with where it stands. Words keep their spelling; keywords are
// recognised by the parser, not here, because most of them are also legal names.
struct TsqlToken {
    enum class Kind { End, Word, QuotedName, String, Integer, Decimal, Float, Money, Variable, Symbol };

    Kind kind = Kind::End;
    QString text;            // name, string value, literal digits (money without "$"), or the symbol
    int pos = 0;             // offset of the first character in the statement text
    int end = 0;             // offset just past the token
    bool national = false;   // N'...'
    bool lineStart = false;  // a line break stands between this token and the one before

    bool isWord(const char* word) const {
        return kind == Kind::Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char* symbol) const { return kind == Kind::Symbol && text == QLatin1String(symbol); }
};
