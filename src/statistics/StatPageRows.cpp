#include "statistics/StatPageRows.h"

#include "data/Decimal.h"

namespace StatPageRows {

namespace {

Decimal amountOf(const Value& v) {
    bool ok = false;
    const Decimal d = v.toDecimal(&ok);
    return ok ? d : Decimal(0, Decimal::kMoneyScale);
}

// The 小计's total pay with two decimals ("0.00"), or with every decimal it has when it has
// more: rounding a total of four-decimal amounts would show a different total than its rows.
QString subtotal(const Value& allpay) {
    const Decimal d = amountOf(allpay);
    const QString plain = d.toString();
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    return d.toFixed(qMax(2, point < 0 ? 0 : int(plain.size() - point - 1)));
}

// A sum over no value at all (every formula value NULL) is no pay: 0.
QString plain(const Value& allpay) { return allpay.isNull() ? QStringLiteral("0") : allpay.toString(); }

// The group as a page shows it; textOf(field) gives a field's text of the row.
template <class TextOf>
QString groupText(const StatMode& mode, const TextOf& textOf) {
    if (mode.group == StatMode::Group::Post) return textOf(QStringLiteral("pay_post")).trimmed();
    return textOf(QStringLiteral("dept_code")).trimmed() + QStringLiteral(" ") + textOf(QStringLiteral("dept_name")).trimmed();
}

}  // namespace

QString average(const Value& allpay, const Value& cnt) {
    const qint64 count = cnt.isNull() ? 0 : cnt.toInteger();
    const Decimal sum = amountOf(allpay);
    if (count <= 0) return Decimal(0, 2).toFixed(2);
    // sum at four decimals divided by count, to two decimals: units / (100 * count), rounded.
    const std::optional<qint64> money = sum.toMoneyUnits();
    if (!money) return QString();  // past 64 bits of 1/10000: not a money value
    const qint64 units = *money;
    const qint64 divisor = 100 * count;
    qint64 q = units / divisor;
    const qint64 r = units % divisor;
    if (2 * (r < 0 ? -r : r) >= divisor) q += units < 0 ? -1 : 1;
    return Decimal(q, 2).toFixed(2);
}

QString subTitle(const RecordSet& sumRS, const StatMode& mode) {
    if (!mode.byMonth) return QString();
    return mode.groupName() + QStringLiteral(": ") +
           groupText(mode, [&sumRS](const QString& field) { return sumRS.text(field); });
}

PageRows::PageRows(const RecordSet& payRS, const RecordSet& sumRS, const StatMode& mode) : payRS_(payRS), mode_(mode) {
    if (mode.byMonth) cut(sumRS);
}

void PageRows::cut(const RecordSet& sumRS) {
    const int detailRows = payRS_.fieldIndex(QStringLiteral("nrows"));
    const int detailCnt = payRS_.fieldIndex(QStringLiteral("cnt"));
    const int totalRows = sumRS.fieldIndex(QStringLiteral("nrows"));
    const int totalCnt = sumRS.fieldIndex(QStringLiteral("cnt"));
    const auto mismatch = [this](int page) {
        error_ = QStringLiteral("统计明细与合计对不上（第 %1 页）：统计工作表在统计过程中被改动，没有写出报表。请重新统计。").arg(page);
        pageRange_.clear();
    };
    if (detailRows < 0 || detailCnt < 0 || totalRows < 0 || totalCnt < 0) return mismatch(1);
    const QVector<RecordSet::Row>& detail = payRS_.allRows();
    const QVector<RecordSet::Row>& totals = sumRS.allRows();
    const auto count = [](const Value& v) { return v.isNull() ? 0 : v.toInteger(); };
    int next = 0;
    for (int page = 0; page < totals.size(); ++page) {
        const qint64 wanted = count(totals[page][totalRows]);
        const int first = next;
        qint64 rows = 0, cnt = 0;
        while (rows < wanted && next < detail.size()) {
            const qint64 n = count(detail[next][detailRows]);
            if (n <= 0) return mismatch(page + 1);  // a detail row stands for one row at least
            rows += n;
            cnt += count(detail[next][detailCnt]);
            ++next;
        }
        // The head count too: the page's months add up to its 小计.
        if (wanted <= 0 || rows != wanted || cnt != count(totals[page][totalCnt])) return mismatch(page + 1);
        pageRange_.append({first, next});
    }
    if (next != detail.size()) return mismatch(int(totals.size()));
}

RecordSet PageRows::Query_New(const RecordSet& sumRS) const {
    const StatMode& mode = mode_;
    const int year = payRS_.fieldIndex(QStringLiteral("pay_year"));
    const int month = payRS_.fieldIndex(QStringLiteral("pay_month"));
    const int cntCol = payRS_.fieldIndex(QStringLiteral("cnt"));
    const int allpayCol = payRS_.fieldIndex(QStringLiteral("allpay"));
    RecordSet page;
    page.appendField(mode.firstField(), FieldType::Text, kFieldSize);
    page.appendField(QStringLiteral("Number"), FieldType::Text, kFieldSize);
    page.appendField(QStringLiteral("SumPay"), FieldType::Text, kFieldSize);
    page.appendField(QStringLiteral("AvePay"), FieldType::Text, kFieldSize);
    const auto addRow = [&](const RecordSet::Row& row) {
        page.addNew();
        if (mode.byMonth)
            page.setValue(0, row[year].toString() + QStringLiteral("-") + row[month].toString());
        else
            page.setValue(0, groupText(mode, [&](const QString& field) { return row[payRS_.fieldIndex(field)].toString(); }));
        const Value& cnt = row[cntCol];
        const Value& allpay = row[allpayCol];
        page.setValue(1, cnt.toString());
        page.setValue(2, plain(allpay));
        page.setValue(3, average(allpay, cnt));
    };
    const QVector<RecordSet::Row>& rows = payRS_.allRows();
    if (mode.byMonth) {
        const QPair<int, int> range = pageRange_.value(sumRS.absolutePosition() - 1, {0, 0});
        for (int i = range.first; i < range.second; ++i) addRow(rows[i]);
    } else {
        for (const RecordSet::Row& row : rows) addRow(row);
    }
    page.addNew();
    const Value cnt = sumRS.value(QStringLiteral("cnt"));
    const Value allpay = sumRS.value(QStringLiteral("allpay"));
    page.setValue(0, QStringLiteral("小计"));
    page.setValue(1, cnt.toString());
    page.setValue(2, subtotal(allpay));
    page.setValue(3, average(allpay, cnt));
    page.moveFirst();
    return page;
}

}  // namespace StatPageRows
