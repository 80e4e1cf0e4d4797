#pragma once

#include "data/Field.h"
#include "data/RecordSet.h"

#include <QVector>

// Takes a statement's result sets row by row, as the engine produces them, so that a caller
// that only passes rows on (the console) holds one row at a time instead of the whole result.
// A back end calls beginSet, then row for each row, then endSet, once per result set.
class RowSink {
public:
    // How much of a column's description the engine could give before its rows.
    enum class Judged {
        Declared,      // type and size as given
        SizeByValues,  // text without a declared length: its longest value decides
        TypeByValues,  // an expression without a declared type: its values decide type and size
    };

    virtual ~RowSink() = default;
    virtual void beginSet(const QVector<Field>& fields, const QVector<Judged>& judged) = 0;
    // False stops the statement: the back end then ends it with an error.
    virtual bool row(RecordSet::Row&& row) = 0;
    virtual void endSet() = 0;
};
