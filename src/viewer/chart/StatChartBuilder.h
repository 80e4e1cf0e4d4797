#pragma once

#include "viewer/StatChart.h"

#include <QString>

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

// Turns what a statistics page shows (StatChart) into a Qt Charts scene. Month pages: total
// pay per month as bars on the left axis, head count as a line on the right one. Posts and
// departments: total pay as horizontal bars, the first of the page at the top (the series and
// its axes hold them bottom-up, last first). Every amount
// a reader reads off it is the table's exact text (an axis of labels beside the bars); the
// bars' doubles only give their lengths. Parts are found by their object names below.
class StatChartBuilder {
public:
    static inline const QString kAmountSeries = QStringLiteral("amounts");
    static inline const QString kCountSeries = QStringLiteral("counts");
    static inline const QString kCategoryAxis = QStringLiteral("categories");
    static inline const QString kAmountLabelAxis = QStringLiteral("amountLabels");
    static inline const QString kAmountAxis = QStringLiteral("amountAxis");
    static inline const QString kCountAxis = QStringLiteral("countAxis");

    // A new chart, without animations; the caller owns it (or a view or scene it is given to).
    static QChart* build(const StatChart& data);
};
