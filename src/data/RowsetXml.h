#pragma once

#include "data/RecordSet.h"

#include <QString>
#include <optional>

class QIODevice;
class RowSink;

// Saves a RecordSet in the row-set XML persistence format of ADO (the format of the page
// data files) and reads such a document back into a RecordSet with its fields and rows.
// Saving takes every stored row, whatever the filter; a NULL is a missing attribute and an
// empty text an empty one.
class RowsetXml {
public:
    RowsetXml() = delete;

    // False with a message in *error when a value cannot be written or the device fails.
    static bool save(const RecordSet& rs, QIODevice* device, QString* error = nullptr);
    // The loaded set has its cursor on the first row; nullopt with a message in *error when
    // the document is not row-set XML or a value does not fit its field.
    static std::optional<RecordSet> load(QIODevice* device, QString* error = nullptr);

    // The file is replaced only when the whole document was written.
    static bool saveFile(const RecordSet& rs, const QString& path, QString* error = nullptr);
    static std::optional<RecordSet> loadFile(const QString& path, QString* error = nullptr);

    // As load, but each row goes to sink as it is read (one set), so that a document of any
    // length is read in the memory of one row. False with a message as load; rows handed on
    // before a problem stay with the sink.
    static bool read(QIODevice* device, RowSink& sink, QString* error = nullptr);
    static bool readFile(const QString& path, RowSink& sink, QString* error = nullptr);
};
