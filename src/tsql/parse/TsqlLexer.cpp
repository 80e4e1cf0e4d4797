#include "tsql/parse/TsqlLexer.h"

#include "tsql/parse/TsqlError.h"

namespace {

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isNameStart(QChar c) { return c.isLetter() || c == u'_' || c == u'#'; }
bool isNamePart(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'@' || c == u'$';
}

// Digits, an optional point with more digits, an optional exponent; returns the kind.
TsqlToken::Kind scanNumber(const QString& s, int& i) {
    const int n = s.size();
    bool point = false;
    bool exponent = false;
    while (i < n && isAsciiDigit(s[i])) ++i;
    if (i < n && s[i] == u'.') {
        point = true;
        ++i;
        while (i < n && isAsciiDigit(s[i])) ++i;
    }
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        int j = i + 1;
        if (j < n && (s[j] == u'+' || s[j] == u'-')) ++j;
        if (j < n && isAsciiDigit(s[j])) {
            exponent = true;
            i = j;
            while (i < n && isAsciiDigit(s[i])) ++i;
        }
    }
    return exponent ? TsqlToken::Kind::Float : point ? TsqlToken::Kind::Decimal : TsqlToken::Kind::Integer;
}

// A name between brackets or double quotes; the closing character doubled stands for itself.
QString scanQuotedName(const QString& s, int& i, QChar close) {
    const int n = s.size();
    const int start = i;
    ++i;
    QString name;
    while (i < n) {
        if (s[i] == close) {
            if (i + 1 < n && s[i + 1] == close) {
                name += close;
                i += 2;
                continue;
            }
            ++i;
            if (name.isEmpty()) throw TsqlError(QStringLiteral("对象名或列名为空。"));
            return name;
        }
        name += s[i++];
    }
    throw TsqlError(QStringLiteral("字符串 '%1' 后的引号不完整。").arg(s.mid(start, 40)));
}

}  // namespace

std::vector<TsqlToken> TsqlLexer::tokenize(const QString& s) {
    std::vector<TsqlToken> out;
    const int n = s.size();
    int i = 0;
    bool lineStart = true;
    while (i < n) {
        const QChar c = s[i];
        if (c == u'\n' || c == u'\r') {
            lineStart = true;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c.unicode() == 0) throw TsqlError(QStringLiteral("语句中含有空字符 (U+0000)。"));
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n' && s[i] != u'\r') ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            // Block comments nest, as on the server.
            int depth = 1;
            i += 2;
            while (i < n && depth > 0) {
                if (s[i] == u'/' && i + 1 < n && s[i + 1] == u'*') {
                    ++depth;
                    i += 2;
                } else if (s[i] == u'*' && i + 1 < n && s[i + 1] == u'/') {
                    --depth;
                    i += 2;
                } else {
                    if (s[i] == u'\n' || s[i] == u'\r') lineStart = true;
                    ++i;
                }
            }
            if (depth > 0) throw TsqlError(QStringLiteral("缺少注释结束标记 '*/'。"));
            continue;
        }

        TsqlToken t;
        t.pos = i;
        t.lineStart = lineStart;
        lineStart = false;
        if (c == u'\'' || ((c == u'N' || c == u'n') && i + 1 < n && s[i + 1] == u'\'')) {
            if (c != u'\'') {
                t.national = true;
                ++i;
            }
            ++i;
            QString value;
            bool closed = false;
            while (i < n) {
                if (s[i] == u'\'') {
                    if (i + 1 < n && s[i + 1] == u'\'') {
                        value += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += s[i++];
            }
            if (!closed)
                throw TsqlError(QStringLiteral("字符串 '%1' 后的引号不完整。").arg(value.left(40)));
            t.kind = TsqlToken::Kind::String;
            t.text = value;
        } else if (c == u'[' || c == u'"') {
            t.kind = TsqlToken::Kind::QuotedName;
            t.text = scanQuotedName(s, i, c == u'[' ? QChar(u']') : QChar(u'"'));
        } else if (isAsciiDigit(c) || (c == u'.' && i + 1 < n && isAsciiDigit(s[i + 1]))) {
            t.kind = scanNumber(s, i);
            t.text = s.mid(t.pos, i - t.pos);
        } else if (c == u'$' && i + 1 < n &&
                   (isAsciiDigit(s[i + 1]) || (s[i + 1] == u'.' && i + 2 < n && isAsciiDigit(s[i + 2])))) {
            ++i;
            const int start = i;
            if (scanNumber(s, i) == TsqlToken::Kind::Float) throw TsqlError(QStringLiteral("'$' 后的金额无效。"));
            t.kind = TsqlToken::Kind::Money;
            t.text = s.mid(start, i - start);
        } else if (c == u'@') {
            ++i;
            while (i < n && isNamePart(s[i])) ++i;
            t.kind = TsqlToken::Kind::Variable;
            t.text = s.mid(t.pos, i - t.pos);
        } else if (isNameStart(c)) {
            while (i < n && isNamePart(s[i])) ++i;
            t.kind = TsqlToken::Kind::Word;
            t.text = s.mid(t.pos, i - t.pos);
        } else {
            t.kind = TsqlToken::Kind::Symbol;
            const QString two = s.mid(i, 2);
            if (two == QLatin1String("<=") || two == QLatin1String(">=") || two == QLatin1String("<>") ||
                two == QLatin1String("!=") || two == QLatin1String("!<") || two == QLatin1String("!>")) {
                t.text = two;
                i += 2;
            } else {
                t.text = QString(c);
                ++i;
            }
        }
        t.end = i;
        out.push_back(t);
    }
    TsqlToken end;
    end.pos = end.end = n;
    end.lineStart = true;
    out.push_back(end);
    return out;
}
