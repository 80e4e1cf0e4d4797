#include "tsql/TsqlSession.h"

#include "tsql/runtime/TsqlAggregates.h"
#include "tsql/emit/TsqlCatalog.h"
#include "tsql/runtime/TsqlCollation.h"
#include "tsql/runtime/TsqlContract.h"
#include "tsql/runtime/TsqlConvertFunctions.h"
#include "tsql/runtime/TsqlDateFunctions.h"
#include "tsql/parse/TsqlError.h"
#include "tsql/runtime/TsqlFunctions.h"
#include "tsql/runtime/TsqlNumberFunctions.h"
#include "tsql/runtime/TsqlStringFunctions.h"
#include "tsql/parse/TsqlParser.h"
#include "tsql/emit/TsqlStatementEmitter.h"

#include <sqlite3.h>

namespace {

constexpr int kCacheLimit = 256;  // distinct statement texts kept; the program sends far fewer

}  // namespace

TsqlSession::TsqlSession(sqlite3* db)
    : db_(db), state_(new TsqlSessionFunctions::State()), catalog_(new TsqlCatalog(db)) {
    int rc = TsqlFunctions::registerAll(db);
    if (rc == SQLITE_OK) rc = TsqlAggregates::registerAll(db);
    if (rc == SQLITE_OK) rc = TsqlStringFunctions::registerAll(db);
    if (rc == SQLITE_OK) rc = TsqlNumberFunctions::registerAll(db);
    if (rc == SQLITE_OK) rc = TsqlSessionFunctions::registerAll(db, state_.get());
    if (rc == SQLITE_OK) rc = TsqlDateFunctions::registerAll(db);
    if (rc == SQLITE_OK) rc = TsqlConvertFunctions::registerAll(db);
    if (rc != SQLITE_OK) {
        setupError_ = QStringLiteral("无法在数据库连接上注册函数：%1").arg(QString::fromUtf8(sqlite3_errstr(rc)));
        return;
    }
    QString why;
    if (TsqlCollation::registerOn(db, &why) != SQLITE_OK)
        setupError_ = QStringLiteral("无法在数据库连接上注册排序规则 %1：%2")
                          .arg(QLatin1String(TsqlContract::kCollation), why.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(db)) : why);
}

TsqlSession::~TsqlSession() = default;

TsqlSession::Split TsqlSession::split(const QString& batch) {
    Split out;
    const auto hit = splits_.constFind(batch);
    if (hit != splits_.constEnd()) {
        out.statements = *hit;
        return out;
    }
    try {
        TsqlParser parser(batch);
        for (const TsqlStatement& st : parser.parseBatch()) out.statements << st.text;
    } catch (const TsqlError& e) {
        out.error = e.message();
        return out;
    }
    if (out.statements.isEmpty()) {
        out.error = QStringLiteral("语句为空：没有可执行的 SQL 语句。");
        return out;
    }
    if (splits_.size() >= kCacheLimit) splits_.clear();
    splits_.insert(batch, out.statements);
    return out;
}

TsqlSession::Translation TsqlSession::translate(const QString& statement) {
    Translation out;
    const TsqlCatalog::Version version = catalog_->refresh();
    const auto hit = translations_.constFind(statement);
    if (hit != translations_.constEnd() && hit->mainVersion == version.main && hit->tempVersion == version.temp) {
        out.statements = hit->statements;
        out.resultTypes = hit->resultTypes;
        out.inserts = hit->inserts;
        out.identityQuery = hit->identityQuery;
        return out;
    }
    try {
        TsqlParser parser(statement);
        const std::vector<TsqlStatement> parsed = parser.parseBatch();
        if (parsed.size() != 1)
            throw TsqlError(parsed.empty() ? QStringLiteral("语句为空：没有可执行的 SQL 语句。")
                                           : QStringLiteral("一次只能翻译一条语句。"));
        TsqlStatementEmitter emitter(*catalog_);
        out.statements = emitter.translate(parsed.front());
        out.resultTypes = emitter.resultTypes();
        out.inserts = emitter.inserts();
        out.identityQuery = emitter.identityQuery();
    } catch (const TsqlError& e) {
        out.error = e.message();
        out.errorNumber = e.number();
        return out;
    }
    if (translations_.size() >= kCacheLimit) translations_.clear();
    translations_.insert(statement, Cached{out.statements, out.resultTypes, out.inserts, out.identityQuery,
                                           version.main, version.temp});
    return out;
}

void TsqlSession::beginBatch() { state_->scopeIdentity.reset(); }

void TsqlSession::finished(const Translation& t, qint64 rows) {
    state_->rowCount = rows;
    if (!t.inserts) return;
    if (t.identityQuery.isEmpty()) {
        // An INSERT into a table without one: @@IDENTITY is NULL.
        state_->identity.reset();
        return;
    }
    if (rows <= 0) return;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = t.identityQuery.toUtf8();
    if (sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL) {
        state_->identity = sqlite3_column_int64(stmt, 0);
        state_->scopeIdentity = state_->identity;
    }
    sqlite3_finalize(stmt);
}
