#include "viewer/chart/StatChartExport.h"

#include "viewer/chart/StatChartPainter.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

StatChartExport::Format StatChartExport::formatFor(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png")) return Format::Png;
    if (suffix == QLatin1String("svg")) return Format::Svg;
    return Format::Unknown;
}

bool StatChartExport::writeImage(const StatChart& chart, const QString& path, QString* error, FileWriter& files) {
    const Format format = formatFor(path);
    if (format == Format::Unknown) {
        if (error) *error = QStringLiteral("图表只能存为 .png 或 .svg 文件：%1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    const auto fill = [&](QIODevice& device, QString* why) {
        if (format == Format::Png) {
            if (StatChartPainter::image(chart).save(&device, "PNG")) return true;
            if (why && why->isEmpty()) *why = device.errorString();
            return false;
        }
        const QSize size = chart.preferredSize();
        QSvgGenerator svg;
        svg.setOutputDevice(&device);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(chart.title());
        svg.setDescription(chart.infoLines().join(QLatin1Char(' ')));
        QPainter painter;
        if (!painter.begin(&svg)) {
            if (why) *why = QStringLiteral("无法开始绘制 SVG");
            return false;
        }
        StatChartPainter::paint(chart, &painter, QRectF(QPointF(0, 0), size), size);
        // The generator does not report a failed write; the device remembers it.
        if (painter.end()) return true;
        if (why) *why = QStringLiteral("SVG 没有画完");
        return false;
    };
    QString why;
    if (files.write(path, fill, &why)) return true;
    if (error) *error = QStringLiteral("无法写入 %1：%2").arg(QDir::toNativeSeparators(path), why);
    return false;
}

int StatChartExport::writePdf(const QVector<StatChart>& charts, QIODevice* device, const QPageLayout& layout,
                              QString* error) {
    QPdfWriter pdf(device);
    pdf.setCreator(QStringLiteral("yListViewer"));
    if (!charts.isEmpty()) pdf.setTitle(charts.first().title());
    pdf.setPageLayout(layout);
    return StatChartPainter::paintSheets(charts, &pdf, error);
}

int StatChartExport::writePdfFile(const QVector<StatChart>& charts, const QString& path, const QPageLayout& layout,
                                  QString* error, FileWriter& files) {
    int sheets = 0;
    QString why;
    const auto fill = [&](QIODevice& device, QString* reason) {
        sheets = writePdf(charts, &device, layout, reason);
        return sheets > 0;
    };
    if (files.write(path, fill, &why)) return sheets;
    if (error) *error = QStringLiteral("无法写入 %1：%2").arg(QDir::toNativeSeparators(path), why);
    return 0;
}
