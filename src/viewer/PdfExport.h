#pragma once

#include "platform/FileWriter.h"
#include "viewer/ViewerPage.h"

#include <QPageLayout>
#include <QVector>

class QIODevice;

// Writes the pages of a report set as one PDF document on A4 (portrait unless the widest
// table needs landscape), laid out by SheetPainter. Needs a QGuiApplication: fonts do.
class PdfExport {
public:
    // The sheet: A4 with 15 mm margins, landscape when the widest table needs it.
    static QPageLayout layoutFor(const QVector<ViewerPage>& pages);
    // Returns the number of sheets written, or 0 with the reason in *error.
    static int write(const QVector<ViewerPage>& pages, QIODevice* device, QString* error = nullptr);
    static int write(const QVector<ViewerPage>& pages, QIODevice* device, const QPageLayout& layout, QString* error);
    // The file is replaced only when the whole document was written.
    static int writeFile(const QVector<ViewerPage>& pages, const QString& path, QString* error = nullptr,
                         FileWriter& files = FileWriter::disk());
    // The same on a sheet chosen elsewhere (a print dialog's).
    static int writeFile(const QVector<ViewerPage>& pages, const QString& path, const QPageLayout& layout,
                         QString* error, FileWriter& files);
};
