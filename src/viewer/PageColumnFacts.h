#pragma once

#include "viewer/PageHeader.h"

#include <QStringList>
#include <QVector>

// What a page's rows tell about its columns, measured one row at a time so that a page can
// be measured while its data file is read: the most decimals of each numeric column's
// numbers, and which "人数" columns hold whole numbers only (head counts).
class PageColumnFacts {
public:
    explicit PageColumnFacts(const PageHeader& header);

    void take(const QStringList& row);

    const QVector<int>& decimals() const { return decimals_; }
    const QVector<bool>& headCounts() const { return headCounts_; }

private:
    QVector<bool> numeric_;
    QVector<int> decimals_;
    QVector<bool> headCounts_;  // stays true while every row's text is a whole number or empty
};
