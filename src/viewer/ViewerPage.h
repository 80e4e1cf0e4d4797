#pragma once

#include "viewer/AmountFormat.h"
#include "viewer/PageHeader.h"
#include "data/RecordSet.h"

class PageColumnFacts;

#include <QStringList>
#include <QVector>
#include <qnamespace.h>
#include <optional>

// One page of a report set as the viewer shows it: the header and the rows of the data file
// as texts, the two checked against each other. What every output asks of a page (widths in
// pixels, alignment, which rows are totals) is answered here, so that the window, paper, CSV
// and text agree.
class ViewerPage {
public:
    // nullopt with the reason in *error when the data file's fields do not match the columns.
    static std::optional<ViewerPage> make(PageHeader header, const RecordSet& rows, QString* error = nullptr);
    // A page that answers for its columns as facts measured over rows it does not hold (a
    // writer that reads the data file row by row); rowCount() is 0.
    static ViewerPage withoutRows(PageHeader header, const PageColumnFacts& facts);
    // A data row as the page's texts (NULL as empty).
    static QStringList texts(const RecordSet::Row& row);

    const PageHeader& header() const { return header_; }
    const QString& title() const { return header_.title; }
    const QStringList& titles() const { return header_.titles; }
    const QStringList& secondTitles() const { return header_.secondTitles; }
    const QStringList& infoLines() const { return header_.info; }
    const QStringList& footer() const { return header_.footer; }

    int columnCount() const { return header_.columnCount(); }
    int rowCount() const { return int(cells_.size()); }
    // NULL reads as an empty text.
    const QString& cell(int row, int column) const { return cells_[row][column]; }
    // The cell as shown: numbers of a numeric column with grouped thousands and as many
    // decimals as the most precise number of that column (two at least), so that amounts
    // line up; the data stays untouched.
    QString shown(int row, int column) const;
    // The same for a text of that column (a row the page does not hold).
    QString shownText(const QString& text, int column) const;
    const QStringList& row(int row) const { return cells_[row]; }

    // Code "4" on line 8: a numeric column.
    bool isNumeric(int column) const;
    // Decimals shown in a numeric column: those of its most precise number, two at least.
    int decimals(int column) const { return AmountFormat::decimalsFor(decimals_[column]); }
    // A head count column ("人数", "总人数"): not coded numeric, but whole numbers only;
    // shown as they stand, right-aligned, and as integers in a spreadsheet.
    bool isHeadCount(int column) const { return headCounts_[column]; }
    // Right for numeric and head count columns, left otherwise.
    Qt::Alignment alignment(int column) const;
    int widthTwips(int column) const { return header_.widthsTwips[column]; }
    // Twips at 1440 to the inch, at the given logical resolution.
    int widthPixels(int column, double logicalDpi) const;
    int tableWidthTwips() const;
    // The "合计" row of a summary and the "小计" row of a statistics page.
    bool isTotalRow(int row) const;
    static bool isTotalRow(const QStringList& row);

private:
    PageHeader header_;
    QVector<QStringList> cells_;
    QVector<int> decimals_;  // per numeric column: the most decimals of its numbers
    QVector<bool> headCounts_;
};
