// The chart calls of a build without Qt Charts: each one answers why nothing is drawn, so
// that the batch tool's chart export fails with a message instead of the build failing.
#include "viewer/chart/StatChartExport.h"
#include "viewer/chart/StatChartPainter.h"

namespace {

QString absent() { return QStringLiteral("这个版本的程序不绘制图表（构建时没有 Qt Charts）。"); }

}  // namespace

bool StatChartExport::writeImage(const StatChart&, const QString&, QString* error, FileWriter&) {
    if (error) *error = absent();
    return false;
}

int StatChartExport::writePdf(const QVector<StatChart>&, QIODevice*, const QPageLayout&, QString* error) {
    if (error) *error = absent();
    return 0;
}

int StatChartExport::writePdfFile(const QVector<StatChart>&, const QString&, const QPageLayout&, QString* error,
                                  FileWriter&) {
    if (error) *error = absent();
    return 0;
}

void StatChartPainter::paint(const StatChart&, QPainter*, const QRectF&, const QSizeF&) {}

QImage StatChartPainter::image(const StatChart&) { return QImage(); }

QPageLayout StatChartPainter::sheetLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

int StatChartPainter::paintSheets(const QVector<StatChart>&, QPagedPaintDevice*, QString* error) {
    if (error) *error = absent();
    return 0;
}
