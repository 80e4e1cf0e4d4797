#pragma once

#include <QString>
#include <QVector>

// One pay item of the chosen payroll table: its name in the lists, its paydata column
// and its kind ("2" and "8" are the numeric kinds).
struct PayItemInfo {
    QString ItemName;
    QString ItemField;
    QString ItemType;

    bool isNumeric() const { return ItemType == QLatin1String("2") || ItemType == QLatin1String("8"); }
    bool operator==(const PayItemInfo& o) const {
        return ItemName == o.ItemName && ItemField == o.ItemField && ItemType == o.ItemType;
    }
};

using PayItemList = QVector<PayItemInfo>;
