#pragma once

#include <QString>

// The one place that writes names and values into SQLite text: names always in double
// quotes, values always as literals with their quotes doubled, so that nothing a value
// holds can change what a statement does.
class TsqlSqlText {
public:
    static QString name(const QString& identifier);
    static QString text(const QString& value);
    // A table in its schema: "main"."t", or "temp"."#t" for a connection's private table.
    static QString table(const QString& name, bool temp);
    // Without its trailing blanks (U+0020 only), which the server ignores in comparisons
    // and when it fits a text into a column.
    static QString withoutTrailingBlanks(QString value);
};
