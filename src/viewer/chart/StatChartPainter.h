#pragma once

#include "viewer/StatChart.h"

#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QVector>

class QPagedPaintDevice;
class QPainter;

// Paints statistics charts without a window: into an image, onto any painter (an SVG
// generator), or onto the sheets of a paged device (a PDF writer or a printer), one page of
// the set per sheet, a long list of posts or departments continued on further sheets on the
// same axes. Needs a QApplication: Qt Charts draws on graphics widgets.
class StatChartPainter {
public:
    // The chart laid out at `size` (in pixels of a screen) and painted scaled into target.
    static void paint(const StatChart& chart, QPainter* painter, const QRectF& target, const QSizeF& size);
    // The chart at its preferred size on a white ground.
    static QImage image(const StatChart& chart);
    // The sheet: A4 landscape with 15 mm margins.
    static QPageLayout sheetLayout();
    // Paints the charts on sheets; the number of sheets, or 0 with the reason in *error.
    static int paintSheets(const QVector<StatChart>& charts, QPagedPaintDevice* device, QString* error = nullptr);
};
