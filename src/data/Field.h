#pragma once

#include <QString>

enum class FieldType { Text, Integer, Decimal };

// A column of a RecordSet: its name (matched without regard to letter case),
// its type, and its defined size (characters for text, digits for decimals).
struct Field {
    QString name;
    FieldType type = FieldType::Text;
    int definedSize = 0;
    int precision = 0;  // decimals: total digits
    int scale = 0;      // decimals: digits after the point
    bool nullable = true;
};
