#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// A page header file (.pg) as the viewer reads it: 16 GBK lines ended by CR LF (LF alone is
// accepted too). Parsing checks what showing the page relies on (the line count, the titles,
// one width and one code per column) and turns a bad header into a message. The flag and
// option lines are kept as they stand; nothing here depends on their meaning.
struct PageHeader {
    static constexpr int kLineCount = 16;

    QString formatCode;        // line 1
    QString reportId;          // line 3
    QString title;             // line 4
    QStringList titles;        // line 5: one per column
    QStringList secondTitles;  // line 6: the second title row
    QVector<int> widthsTwips;  // line 7
    QString codes;             // line 8: one digit per column, "4" numeric
    QString flags;             // line 9
    QString options;           // line 10
    QStringList info;          // lines 11 to 13
    QStringList footer;        // lines 14 to 16

    int columnCount() const { return int(titles.size()); }

    // The bytes of a header file; nullopt with the reason in *error when they are not one.
    static std::optional<PageHeader> parse(const QByteArray& bytes, QString* error = nullptr);
    static std::optional<PageHeader> parseLines(QStringList lines, QString* error = nullptr);
};
