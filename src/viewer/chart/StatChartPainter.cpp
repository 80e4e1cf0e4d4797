#include "viewer/chart/StatChartPainter.h"

#include "viewer/chart/StatChartBuilder.h"

#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPagedPaintDevice>
#include <QPainter>
#include <memory>

void StatChartPainter::paint(const StatChart& chart, QPainter* painter, const QRectF& target, const QSizeF& size) {
    QGraphicsScene scene;
    QChart* drawn = StatChartBuilder::build(chart);  // the scene owns it
    scene.addItem(drawn);
    drawn->resize(size);
    drawn->layout()->activate();
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    scene.render(painter, target, scene.sceneRect(), Qt::KeepAspectRatio);
}

QImage StatChartPainter::image(const StatChart& chart) {
    const QSize size = chart.preferredSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paint(chart, &painter, QRectF(QPointF(0, 0), size), size);
    painter.end();
    return image;
}

QPageLayout StatChartPainter::sheetLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

int StatChartPainter::paintSheets(const QVector<StatChart>& charts, QPagedPaintDevice* device, QString* error) {
    if (charts.isEmpty()) {
        if (error) *error = QStringLiteral("没有可以输出的图表");
        return 0;
    }
    QPainter painter;
    if (!painter.begin(device)) {
        if (error) *error = QStringLiteral("无法开始打印或写入 PDF");
        return 0;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF sheet = device->pageLayout().paintRectPixels(device->logicalDpiX());
    const QRectF target(QPointF(0, 0), sheet.size());
    // Laid out as on a screen a little wider than the sheet's proportion asks, then scaled
    // onto it: fonts keep their screen sizes relative to the chart.
    const double aspect = sheet.height() / sheet.width();
    int sheets = 0;
    for (const StatChart& chart : charts) {
        const int per = StatChart::categoriesPerSheet(chart.kind());
        for (int first = 0; first == 0 || first < chart.count(); first += per) {
            if (sheets > 0 && !device->newPage()) {
                if (error) *error = QStringLiteral("无法开始新的一页");
                return 0;
            }
            const StatChart part = chart.part(first, per);
            const double width = 1100;
            paint(part, &painter, target, QSizeF(width, width * aspect));
            ++sheets;
        }
    }
    if (!painter.end()) {
        if (error) *error = QStringLiteral("打印或写入 PDF 没有完成");
        return 0;
    }
    return sheets;
}
