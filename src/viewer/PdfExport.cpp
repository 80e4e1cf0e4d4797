#include "viewer/PdfExport.h"

#include "viewer/SheetPainter.h"

#include <QDir>
#include <QPdfWriter>

QPageLayout PdfExport::layoutFor(const QVector<ViewerPage>& pages) {
    QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
    layout.setOrientation(SheetPainter::orientationFor(pages, layout));
    return layout;
}

int PdfExport::write(const QVector<ViewerPage>& pages, QIODevice* device, QString* error) {
    return write(pages, device, layoutFor(pages), error);
}

int PdfExport::write(const QVector<ViewerPage>& pages, QIODevice* device, const QPageLayout& layout, QString* error) {
    QPdfWriter pdf(device);
    pdf.setCreator(QStringLiteral("yListViewer"));
    if (!pages.isEmpty()) pdf.setTitle(pages.first().title());
    pdf.setPageLayout(layout);
    return SheetPainter::paint(pages, &pdf, error);
}

int PdfExport::writeFile(const QVector<ViewerPage>& pages, const QString& path, QString* error, FileWriter& files) {
    return writeFile(pages, path, layoutFor(pages), error, files);
}

int PdfExport::writeFile(const QVector<ViewerPage>& pages, const QString& path, const QPageLayout& layout,
                         QString* error, FileWriter& files) {
    int sheets = 0;
    QString why;
    const auto fill = [&](QIODevice& device, QString* reason) {
        sheets = write(pages, &device, layout, reason);
        // The PDF engine does not report a failed write; the device remembers it.
        return sheets > 0;
    };
    if (files.write(path, fill, &why)) return sheets;
    if (error) *error = QStringLiteral("无法写入 %1：%2").arg(QDir::toNativeSeparators(path), why);
    return 0;
}
