#include "ViewerPage.h"

#include "Twips.h"

std::optional<ViewerPage> ViewerPage::make(PageHeader header, const RecordSet& rows, QString* error) {
    if (rows.fieldCount() != header.columnCount()) {
        if (error)
            *error = QStringLiteral("页头有 %1 个栏目，数据文件有 %2 个字段").arg(header.columnCount()).arg(rows.fieldCount());
        return std::nullopt;
    }
    ViewerPage page;
    page.header_ = std::move(header);
    page.cells_.reserve(rows.allRows().size());
    for (const RecordSet::Row& row : rows.allRows()) {
        QStringList texts;
        texts.reserve(row.size());
        for (const Value& v : row) texts.append(v.toString());
        page.cells_.append(texts);
    }
    return page;
}

bool ViewerPage::isNumeric(int column) const { return header_.codes.at(column) == QLatin1Char('4'); }

Qt::Alignment ViewerPage::alignment(int column) const {
    return (isNumeric(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

int ViewerPage::widthPixels(int column, double logicalDpi) const {
    return Twips::toPixels(widthTwips(column), logicalDpi);
}

int ViewerPage::tableWidthTwips() const {
    int sum = 0;
    for (int w : header_.widthsTwips) sum += w;
    return sum;
}

bool ViewerPage::isTotalRow(int row) const {
    if (columnCount() == 0) return false;
    const QString first = cells_[row][0].trimmed();
    return first == QStringLiteral("合计") || first == QStringLiteral("小计");
}
