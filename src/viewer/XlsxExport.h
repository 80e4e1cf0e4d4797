#pragma once

#include "platform/FileWriter.h"
#include "viewer/ViewerPage.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QIODevice;

// Writes the pages of a report set as an Excel workbook (libxlsxwriter): one worksheet per
// page with the title merged over the columns, the information lines, the column title rows,
// the header's column widths (wider where an amount would not fit), amounts as numbers shown
// with their column's decimals and thousands separators, head counts as integers, the footer
// line; printed on A4 landscape fitted to the page width. Sheet layout only: the data files
// are read by ReportSetReader.
//
// The workbook is written row by row (the library's constant-memory mode), so its memory
// does not grow with the rows; pages read row by row from their data files (writeFile with
// rowsOf) keep the whole export so.
class XlsxExport {
public:
    // One page's rows: hands each to take, in order, as the page's texts; false with the
    // reason in *error when they cannot be read. It may be asked more than once.
    using RowFeed = std::function<bool(const std::function<void(const QStringList&)>& take, QString* error)>;

    static bool write(const QVector<ViewerPage>& pages, QIODevice* device, QString* error = nullptr);
    // pages: headers only (ViewerPage::withoutRows); rowsOf(i): the rows of page i, read once
    // to measure the columns and once to write them.
    static bool write(const QVector<ViewerPage>& pages, const std::function<RowFeed(int page)>& rowsOf, bool measure,
                      QIODevice* device, QString* error = nullptr);
    // The file is replaced only when the whole workbook was written.
    static bool writeFile(const QVector<ViewerPage>& pages, const QString& path, QString* error = nullptr,
                          FileWriter& files = FileWriter::disk());
    static bool writeFile(const QVector<ViewerPage>& pages, const std::function<RowFeed(int page)>& rowsOf,
                          const QString& path, QString* error = nullptr, FileWriter& files = FileWriter::disk());

    // Worksheet names: a page's sub-title (its first information line) made valid for a
    // worksheet (":" becomes "：", other characters of []*?/\ "_"; at most 31 characters; no
    // quote at either end), or "第N页"; unique regardless of case.
    static QStringList sheetNames(const QVector<ViewerPage>& pages);
};
