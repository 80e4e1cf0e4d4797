#pragma once

#include "platform/FileWriter.h"
#include "viewer/StatChart.h"

#include <QPageLayout>
#include <QString>
#include <QVector>

class QIODevice;

// Writes statistics charts to files, whole or not at all (through FileWriter): one page's
// chart as a PNG or SVG picture, the set's charts as a PDF document. Needs a QApplication.
class StatChartExport {
public:
    enum class Format { Png, Svg, Unknown };
    // By the file name's suffix, in any case.
    static Format formatFor(const QString& path);

    // The chart at its preferred size; false with the reason in *error (an unknown suffix,
    // a failed write).
    static bool writeImage(const StatChart& chart, const QString& path, QString* error = nullptr,
                           FileWriter& files = FileWriter::disk());
    // The number of sheets written, or 0 with the reason in *error.
    static int writePdf(const QVector<StatChart>& charts, QIODevice* device, const QPageLayout& layout, QString* error);
    static int writePdfFile(const QVector<StatChart>& charts, const QString& path, const QPageLayout& layout,
                            QString* error = nullptr, FileWriter& files = FileWriter::disk());
};
