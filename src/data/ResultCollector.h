#pragma once

#include "data/Backend.h"
#include "data/RowSink.h"

// The RowSink behind Connection::run: keeps every row, the first result set in
// StatementResult::rows and later ones in moreSets, and settles the columns whose values
// decide their type or size once the set is complete.
class ResultCollector : public RowSink {
public:
    explicit ResultCollector(StatementResult& result) : result_(result) {}

    void beginSet(const QVector<Field>& fields, const QVector<Judged>& judged) override;
    bool row(RecordSet::Row&& row) override;
    void endSet() override;

private:
    StatementResult& result_;
    QVector<Field> fields_;
    QVector<Judged> judged_;
    QVector<RecordSet::Row> rows_;
};
