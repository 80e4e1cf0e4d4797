#pragma once

#include <QString>

// The one way a text value enters a statement: between single quotes, with every quote
// inside doubled, so that no value can change what the statement does.
inline QString sqlEscape(const QString& value) {
    QString out = value;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return out;
}

// A column name taken from outside (the launch record's rights column): letters, digits
// and underscores only, not starting with a digit.
inline bool isPlainIdentifier(const QString& name) {
    if (name.isEmpty() || name.size() > 128 || name.at(0).isDigit()) return false;
    for (QChar c : name)
        if (!(c == QLatin1Char('_') || (c.unicode() < 128 && c.isLetterOrNumber()))) return false;
    return true;
}
