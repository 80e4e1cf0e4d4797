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

QString groupField(const StatMode& mode) {
    return mode.group == StatMode::Group::Post ? QStringLiteral("pay_post") : QStringLiteral("dept_code");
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

QString PageRows::groupKey(const Value& v) { return v.toString().trimmed().toCaseFolded(); }

PageRows::PageRows(const RecordSet& payRS, const StatMode& mode) : payRS_(payRS), mode_(mode) {
    if (!mode.byMonth) return;
    // The page's group by value, not by a filter text: a quote in a post or a code is just a
    // character.
    const int col = payRS.fieldIndex(groupField(mode));
    const QVector<RecordSet::Row>& rows = payRS.allRows();
    for (int i = 0; i < rows.size(); ++i) rowsByGroup_[groupKey(rows[i][col])].append(i);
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
        for (const int i : rowsByGroup_.value(groupKey(sumRS.value(groupField(mode))))) addRow(rows[i]);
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
