#pragma once

#include "tsql/emit/TsqlCatalog.h"

#include <QString>
#include <deque>

// The tables a query can name, by the name each is exposed under (its alias, or its own
// name), with the emitted alias that stands for it in SQLite. Names not found here are
// looked up in the enclosing query, as correlated references are on the server.
class TsqlScope {
public:
    struct Source {
        QString exposed;  // how the statement names it
        QString alias;    // how the emitted SQL names it (unique in the statement)
        QVector<TsqlCatalog::Column> columns;
        bool nullable = false;  // the inner side of a LEFT JOIN: any of its columns may be NULL
    };
    struct Hit {
        const Source* source = nullptr;
        const TsqlCatalog::Column* column = nullptr;
        bool outer = false;  // found in an enclosing query
    };

    explicit TsqlScope(const TsqlScope* outer = nullptr) : outer_(outer) {}

    // Throws TsqlError when another source already has that exposed name.
    const Source& add(Source source);
    // Throws TsqlError for an unknown or ambiguous name.
    Hit resolve(const QString& qualifier, const QString& name) const;
    const std::deque<Source>& sources() const { return sources_; }

private:
    bool find(const QString& qualifier, const QString& name, Hit* hit) const;

    const TsqlScope* outer_;
    std::deque<Source> sources_;
};
