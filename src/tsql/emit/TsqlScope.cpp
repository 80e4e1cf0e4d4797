#include "tsql/emit/TsqlScope.h"

#include "tsql/parse/TsqlError.h"
#include "tsql/runtime/TsqlMessages.h"

const TsqlScope::Source& TsqlScope::add(Source source) {
    for (const Source& s : sources_)
        if (s.exposed.compare(source.exposed, Qt::CaseInsensitive) == 0)
            throw TsqlError(QStringLiteral("FROM 子句中的对象 \"%1\" 和 \"%2\" 具有相同的表现名称。请使用相关名称来区分它们。")
                                .arg(s.exposed, source.exposed));
    sources_.push_back(std::move(source));
    return sources_.back();
}

bool TsqlScope::find(const QString& qualifier, const QString& name, Hit* hit) const {
    int found = 0;
    bool qualifierSeen = false;
    for (const Source& s : sources_) {
        if (!qualifier.isEmpty()) {
            if (s.exposed.compare(qualifier, Qt::CaseInsensitive) != 0) continue;
            qualifierSeen = true;
        }
        for (const TsqlCatalog::Column& c : s.columns) {
            if (c.name.compare(name, Qt::CaseInsensitive) != 0) continue;
            if (++found > 1) throw TsqlError(TsqlMessages::ambiguousColumn(name));
            hit->source = &s;
            hit->column = &c;
        }
    }
    if (found == 1) return true;
    if (qualifierSeen) throw TsqlError(TsqlMessages::invalidColumn(qualifier + QLatin1Char('.') + name));
    return false;
}

TsqlScope::Hit TsqlScope::resolve(const QString& qualifier, const QString& name) const {
    Hit hit;
    for (const TsqlScope* scope = this; scope; scope = scope->outer_) {
        if (scope->find(qualifier, name, &hit)) {
            hit.outer = scope != this;
            return hit;
        }
    }
    throw TsqlError(TsqlMessages::invalidColumn(qualifier.isEmpty() ? name : qualifier + QLatin1Char('.') + name));
}
