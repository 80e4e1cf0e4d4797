#include "data/Connection.h"

#include "data/OdbcBackend.h"
#include "data/ResultCollector.h"
#include "data/SqlText.h"
#include "data/SqliteBackend.h"

#include <QCoreApplication>

Connection::Connection() = default;
Connection::~Connection() { close(); }

DbStatus Connection::open(const QString& connectString, const Options& options) {
    if (isOpen()) return DbStatus();
    const ConnectionString cs(connectString);
    kind_ = cs.kind();
    secrets_.clear();
    for (const ConnectionString::Item& item : cs.items())
        if ((item.key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0 ||
             item.key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0) &&
            !item.value.isEmpty())
            secrets_.append(item.value);

    if (kind_ == ConnectionString::Kind::Embedded) {
        const QString dir =
            options.programDir.isEmpty() ? QCoreApplication::applicationDirPath() : options.programDir;
        auto b = SqliteBackend::open(cs.embeddedPath(dir), options.commandTimeoutSeconds, options.pageCacheKiB);
        if (!b) return scrub(b.error());
        // The embedded file stands in for SQL Server: it takes the program's T-SQL as written.
        if (const DbStatus s = (*b)->speakTsql(); !s) return scrub(s.error());
        backend_ = std::move(*b);
    } else {
        auto b = OdbcBackend::open(cs.odbcText(), options.loginTimeoutSeconds, options.commandTimeoutSeconds);
        if (!b) return scrub(b.error());
        backend_ = std::move(*b);
    }
    return DbStatus();
}

bool Connection::isOpen() const { return backend_ && backend_->isOpen(); }

void Connection::close() {
    if (backend_) backend_->close();
    backend_.reset();
}

DbError Connection::scrub(DbError error) const {
    // Drivers do not echo passwords, but a message shown to an operator is no place to trust that.
    for (const QString& s : secrets_) {
        error.message.replace(s, QStringLiteral("***"));
        error.statement.replace(s, QStringLiteral("***"));
    }
    return error;
}

DbResult<StatementResult> Connection::run(const QString& sql) {
    StatementResult all;
    ResultCollector collector(all);
    auto r = stream(sql, collector);
    if (!r) return r.error();
    all.rowsAffected = r->rowsAffected;
    return all;
}

DbResult<StatementResult> Connection::stream(const QString& sql, RowSink& sink) {
    if (!isOpen()) return DbError{QStringLiteral("数据库连接没有打开。"), sql};
    auto r = backend_->stream(sql, sink);
    if (!r) return scrub(r.error());
    return r;
}

DbResult<qint64> Connection::execute(const QString& sql) {
    auto r = run(sql);
    if (!r) return r.error();
    return r->rowsAffected;
}

DbResult<RecordSet> Connection::query(const QString& sql) {
    auto r = run(sql);
    if (!r) return r.error();
    return std::move(r->rows);
}

DbStatus Connection::begin() {
    if (!isOpen()) return DbError{QStringLiteral("数据库连接没有打开。"), QString()};
    const DbStatus s = backend_->begin();
    return s ? s : DbStatus(scrub(s.error()));
}

DbStatus Connection::beginExclusive(const QString& resource) {
    if (!isOpen()) return DbError{QStringLiteral("数据库连接没有打开。"), QString()};
    // The name reaches the server inside a statement: a plain identifier, nothing else.
    if (!isPlainIdentifier(resource))
        return DbError{QStringLiteral("“%1”不能作为锁定的资源名。").arg(resource), QString()};
    const DbStatus s = backend_->beginExclusive(resource);
    return s ? s : DbStatus(scrub(s.error()));
}

DbStatus Connection::commit() {
    if (!isOpen()) return DbError{QStringLiteral("数据库连接没有打开。"), QString()};
    const DbStatus s = backend_->commit();
    return s ? s : DbStatus(scrub(s.error()));
}

DbStatus Connection::rollback() {
    if (!isOpen()) return DbError{QStringLiteral("数据库连接没有打开。"), QString()};
    const DbStatus s = backend_->rollback();
    return s ? s : DbStatus(scrub(s.error()));
}
