#include "data/ResultCollector.h"

namespace {

int longestText(const QVector<RecordSet::Row>& rows, int col) {
    int longest = 1;
    for (const RecordSet::Row& r : rows) longest = qMax(longest, int(r[col].toString().size()));
    return longest;
}

// An expression column has no declared type: its values decide, the way a server
// types an expression by its operands.
void settleUndeclared(QVector<RecordSet::Row>& rows, int col, Field& field) {
    bool anyText = false, anyDecimal = false, anyValue = false;
    for (const RecordSet::Row& r : rows) {
        switch (r[col].kind()) {
            case Value::Kind::Text: anyText = true; break;
            case Value::Kind::Decimal: anyDecimal = true; break;
            case Value::Kind::Integer: break;
            case Value::Kind::Null: continue;
        }
        anyValue = true;
    }
    if (!anyValue || anyText) {
        field.type = FieldType::Text;
        for (RecordSet::Row& r : rows)
            if (!r[col].isNull() && r[col].kind() != Value::Kind::Text) r[col] = Value(r[col].toString());
        field.definedSize = longestText(rows, col);
    } else if (anyDecimal) {
        field.type = FieldType::Decimal;
        field.precision = field.definedSize = 19;
        field.scale = Decimal::kMoneyScale;
        for (RecordSet::Row& r : rows)
            if (r[col].kind() == Value::Kind::Integer) r[col] = Value(Decimal(r[col].toInteger(), 0));
    } else {
        field.type = FieldType::Integer;
        field.precision = 19;
        field.definedSize = 8;
    }
}

}  // namespace

void ResultCollector::beginSet(const QVector<Field>& fields, const QVector<Judged>& judged) {
    fields_ = fields;
    judged_ = judged;
    rows_.clear();
}

bool ResultCollector::row(RecordSet::Row&& row) {
    rows_.append(std::move(row));
    return true;
}

void ResultCollector::endSet() {
    for (int c = 0; c < fields_.size(); ++c) {
        const Judged j = c < judged_.size() ? judged_[c] : Judged::Declared;
        if (j == Judged::TypeByValues)
            settleUndeclared(rows_, c, fields_[c]);
        else if (j == Judged::SizeByValues)
            fields_[c].definedSize = longestText(rows_, c);
    }
    // The first result set is the statement's answer; later ones are kept in order.
    RecordSet& set = result_.hasRows ? result_.moreSets.emplace_back() : result_.rows;
    for (const Field& f : fields_) set.appendField(f);
    for (RecordSet::Row& r : rows_) set.appendRow(std::move(r));
    set.finishLoading();
    rows_.clear();
    result_.hasRows = true;
}
