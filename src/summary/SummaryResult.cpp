#include "summary/SummaryResult.h"

namespace Summary {

ResultTable Query_Sel(const RecordSet& selectRS, const QStringList& names, const PayItemList& selItems) {
    ResultTable out;
    RecordSet& rs = out.rows;
    rs.appendField(QStringLiteral("dept_name"), FieldType::Text, kPageFieldSize);
    rs.appendField(QStringLiteral("Number"), FieldType::Text, kPageFieldSize);
    QVector<int> source;     // column of selectRS for each item position, -1 for an empty name
    QVector<int> target;     // field of the result for each item position
    for (const QString& name : names) {
        if (name.isEmpty()) {
            source.append(-1);
            target.append(-1);
            continue;
        }
        const int col = selectRS.fieldIndex(name);
        if (col < 0) {
            out.error = QStringLiteral("汇总结果中没有项目列“%1”。").arg(name);
            return out;
        }
        source.append(col);
        target.append(rs.fieldCount());
        rs.appendField(name, FieldType::Text, kPageFieldSize);
    }
    const int nameCol = selectRS.fieldIndex(QStringLiteral("dept_name"));
    const int numberCol = selectRS.fieldIndex(QStringLiteral("Number"));
    if (nameCol < 0 || numberCol < 0) {
        out.error = QStringLiteral("汇总结果缺少部门名称或人数列。");
        return out;
    }

    QVector<Decimal> sums(names.size(), Decimal(0, Decimal::kMoneyScale));
    qint64 heads = 0;
    auto numeric = [&](int i) { return i < selItems.size() && selItems[i].isNumeric(); };
    for (const RecordSet::Row& row : selectRS.allRows()) {
        rs.addNew();
        rs.setValue(0, row[nameCol].toString().trimmed());
        rs.setValue(1, row[numberCol].toString().trimmed());
        for (int i = 0; i < names.size(); ++i) {
            if (source[i] < 0) continue;
            const Value& v = row[source[i]];
            rs.setValue(target[i], v.toString().trimmed());
            if (!numeric(i)) continue;
            bool ok = false;
            const Decimal d = v.toDecimal(&ok);
            if (!ok) continue;  // NULL or empty: nothing to add
            // The total is money as on the server: beyond its range the run fails with the
            // server's own message rather than report a wrong total.
            const std::optional<Decimal> money = d.rescaled(Decimal::kMoneyScale);
            const std::optional<Decimal> total = money ? sums[i].plus(*money) : std::nullopt;
            if (!total || !total->toMoneyUnits()) {
                out.error = moneyOverflowMessage() + QStringLiteral("\n合计：") + names[i];
                return out;
            }
            sums[i] = *total;
        }
        heads += row[numberCol].toInteger();
    }

    rs.addNew();  // the separator: every field empty
    for (int f = 0; f < rs.fieldCount(); ++f) rs.setValue(f, QString());
    rs.addNew();
    rs.setValue(0, QStringLiteral("合计"));
    rs.setValue(1, QString::number(heads));
    for (int i = 0; i < names.size(); ++i)
        if (target[i] >= 0) rs.setValue(target[i], numeric(i) ? sums[i].toString() : QString());
    rs.moveFirst();
    return out;
}

}  // namespace Summary
