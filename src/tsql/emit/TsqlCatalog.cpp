#include "tsql/emit/TsqlCatalog.h"

#include "tsql/parse/TsqlError.h"
#include "tsql/runtime/TsqlMessages.h"
#include "tsql/runtime/TsqlSqliteErrors.h"

#include <QRegularExpression>
#include <sqlite3.h>

QString TsqlCatalog::identityType(const QString& type, qint64 seed, qint64 increment) {
    return QStringLiteral("%1 identity(%2,%3)").arg(type).arg(seed).arg(increment);
}

TsqlCatalog::TsqlCatalog(sqlite3* db) : db_(db) {
    sqlite3_prepare_v2(db_, "PRAGMA main.schema_version", -1, &mainVersion_, nullptr);
    sqlite3_prepare_v2(db_, "PRAGMA temp.schema_version", -1, &tempVersion_, nullptr);
    sqlite3_prepare_v2(db_, "SELECT name, type, \"notnull\" OR pk > 0 FROM pragma_table_info(?1, ?2) ORDER BY cid", -1,
                       &tableInfo_, nullptr);
    sqlite3_prepare_v2(db_,
                       "SELECT DISTINCT ii.name FROM pragma_index_list(?1, ?2) AS il, pragma_index_xinfo(il.name, ?2) AS ii "
                       "WHERE ii.\"key\" AND ii.name IS NOT NULL AND ii.coll = 'BINARY'",
                       -1, &indexInfo_, nullptr);
}

TsqlCatalog::~TsqlCatalog() {
    sqlite3_finalize(mainVersion_);
    sqlite3_finalize(tempVersion_);
    sqlite3_finalize(tableInfo_);
    sqlite3_finalize(indexInfo_);
}

qint64 TsqlCatalog::readVersion(sqlite3_stmt* stmt) {
    if (!stmt) return -1;
    qint64 v = -1;
    if (sqlite3_step(stmt) == SQLITE_ROW) v = sqlite3_column_int64(stmt, 0);
    sqlite3_reset(stmt);
    return v;
}

TsqlCatalog::Version TsqlCatalog::refresh() {
    Version v;
    v.main = readVersion(mainVersion_);
    v.temp = readVersion(tempVersion_);
    if (!(v == version_)) {
        tables_.clear();
        version_ = v;
    }
    return v;
}

QString TsqlCatalog::failed(int rc) const {
    // A schema that cannot be read (a damaged or replaced file) is no missing table.
    if (rc == SQLITE_DONE) return QString();
    return TsqlSqliteErrors::serverMessage(db_, sqlite3_extended_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)),
                                           QString());
}

bool TsqlCatalog::exists(const QString& table, bool temp) { return find(table, temp) != nullptr; }

const QVector<TsqlCatalog::Column>& TsqlCatalog::columns(const QString& table, bool temp) {
    if (const QVector<Column>* cols = find(table, temp)) return *cols;
    throw TsqlError(TsqlMessages::invalidObject(table));
}

const QVector<TsqlCatalog::Column>* TsqlCatalog::find(const QString& table, bool temp) {
    const QString key = (temp ? QStringLiteral("temp.") : QStringLiteral("main.")) + table.toLower();
    auto it = tables_.constFind(key);
    if (it != tables_.constEnd()) return &*it;

    QVector<Column> cols;
    if (tableInfo_) {
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(tableInfo_, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(tableInfo_, 2, temp ? "temp" : "main", -1, SQLITE_STATIC);
        int rc;
        while ((rc = sqlite3_step(tableInfo_)) == SQLITE_ROW) {
            Column c;
            c.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(tableInfo_, 0)));
            c.declared = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(tableInfo_, 1)));
            static const QRegularExpression identity(
                QStringLiteral("\\s+identity\\s*\\(\\s*(-?\\d+)\\s*,\\s*(-?\\d+)\\s*\\)\\s*$"),
                QRegularExpression::CaseInsensitiveOption);
            const QRegularExpressionMatch m = identity.match(c.declared);
            if (m.hasMatch()) {
                c.identity = true;
                c.seed = m.captured(1).toLongLong();
                c.increment = m.captured(2).toLongLong();
                c.declared = c.declared.left(m.capturedStart());
            }
            c.type = TsqlType::fromDeclared(c.declared);
            c.notNull = sqlite3_column_int(tableInfo_, 2) != 0;  // a key column is NOT NULL on the server
            cols.append(c);
        }
        const QString failure = failed(rc);
        sqlite3_reset(tableInfo_);
        sqlite3_clear_bindings(tableInfo_);
        if (!failure.isEmpty()) throw TsqlError(failure);
    }
    if (indexInfo_ && !cols.isEmpty()) {
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(indexInfo_, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(indexInfo_, 2, temp ? "temp" : "main", -1, SQLITE_STATIC);
        int rc;
        while ((rc = sqlite3_step(indexInfo_)) == SQLITE_ROW) {
            const QString column = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(indexInfo_, 0)));
            for (Column& c : cols)
                if (c.name.compare(column, Qt::CaseInsensitive) == 0) c.indexed = true;
        }
        const QString failure = failed(rc);
        sqlite3_reset(indexInfo_);
        sqlite3_clear_bindings(indexInfo_);
        if (!failure.isEmpty()) throw TsqlError(failure);
    }
    if (cols.isEmpty()) return nullptr;
    return &*tables_.insert(key, cols);
}
