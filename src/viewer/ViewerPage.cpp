#include "viewer/ViewerPage.h"

#include "viewer/PageColumnFacts.h"

#include <algorithm>

#include "platform/Twips.h"

#include <QRegularExpression>

std::optional<ViewerPage> ViewerPage::make(PageHeader header, const RecordSet& rows, QString* error) {
    if (rows.fieldCount() != header.columnCount()) {
        if (error)
            *error = QStringLiteral("页头有 %1 个栏目，数据文件有 %2 个字段").arg(header.columnCount()).arg(rows.fieldCount());
        return std::nullopt;
    }
    PageColumnFacts facts(header);
    ViewerPage page = withoutRows(std::move(header), facts);
    page.cells_.reserve(rows.allRows().size());
    for (const RecordSet::Row& row : rows.allRows()) page.cells_.append(texts(row));
    for (const QStringList& r : page.cells_) facts.take(r);
    page.decimals_ = facts.decimals();
    page.headCounts_ = facts.headCounts();
    return page;
}

ViewerPage ViewerPage::withoutRows(PageHeader header, const PageColumnFacts& facts) {
    ViewerPage page;
    page.header_ = std::move(header);
    page.decimals_ = facts.decimals();
    page.headCounts_ = facts.headCounts();
    return page;
}

QStringList ViewerPage::texts(const RecordSet::Row& row) {
    QStringList texts;
    texts.reserve(row.size());
    for (const Value& v : row) texts.append(v.toString());
    return texts;
}

QString ViewerPage::shown(int row, int column) const { return shownText(cells_[row][column], column); }

QString ViewerPage::shownText(const QString& text, int column) const {
    return isNumeric(column) ? AmountFormat::shown(text, decimals(column)) : text;
}

bool ViewerPage::isNumeric(int column) const { return header_.codes.at(column) == QLatin1Char('4'); }

Qt::Alignment ViewerPage::alignment(int column) const {
    return (isNumeric(column) || isHeadCount(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

int ViewerPage::widthPixels(int column, double logicalDpi) const {
    return Twips::toPixels(widthTwips(column), logicalDpi);
}

int ViewerPage::tableWidthTwips() const {
    int sum = 0;
    for (int w : header_.widthsTwips) sum += w;
    return sum;
}

bool ViewerPage::isTotalRow(int row) const { return isTotalRow(cells_[row]); }

bool ViewerPage::isTotalRow(const QStringList& row) {
    if (row.isEmpty()) return false;
    const QString first = row[0].trimmed();
    return first == QStringLiteral("合计") || first == QStringLiteral("小计");
}
