#include "viewer/PageColumnFacts.h"

#include "data/Decimal.h"

#include <QRegularExpression>
#include <algorithm>

PageColumnFacts::PageColumnFacts(const PageHeader& header) {
    const int columns = header.columnCount();
    numeric_.fill(false, columns);
    decimals_.fill(0, columns);
    headCounts_.fill(false, columns);
    for (int c = 0; c < columns; ++c) {
        numeric_[c] = header.codes.at(c) == QLatin1Char('4');
        headCounts_[c] = !numeric_[c] && header.titles[c].trimmed().endsWith(QStringLiteral("人数"));
    }
}

void PageColumnFacts::take(const QStringList& row) {
    static const QRegularExpression whole(QStringLiteral("^\\s*-?\\d{1,15}\\s*$"));
    for (int c = 0; c < decimals_.size(); ++c) {
        const QString& text = row[c];
        if (numeric_[c]) {
            if (const auto d = Decimal::parse(text); d && !text.trimmed().isEmpty())
                decimals_[c] = std::max(decimals_[c], d->scale());
        } else if (headCounts_[c] && !text.trimmed().isEmpty() && !whole.match(text).hasMatch()) {
            headCounts_[c] = false;
        }
    }
}
