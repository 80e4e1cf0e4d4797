#include "data/SqliteBackend.h"

#include "data/RowSink.h"
#include "data/SqliteFileGuard.h"
#include "platform/GbkText.h"
#include "tsql/runtime/TsqlMessages.h"
#include "tsql/TsqlSession.h"
#include "tsql/runtime/TsqlSqliteErrors.h"
#include "tsql/parse/TsqlType.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

// The stand-in's error numbers are the server's, which callers know from DbError.h.
static_assert(int(TsqlMessages::kObjectExists) == ServerError::kObjectExists);
static_assert(int(TsqlMessages::kCannotDrop) == ServerError::kCannotDrop);

namespace {

// Passes rows on unchanged and counts those of the last result set, for @@ROWCOUNT.
class RowCounter : public RowSink {
public:
    explicit RowCounter(RowSink& inner) : inner_(inner) {}
    void beginSet(const QVector<Field>& fields, const QVector<Judged>& judged) override {
        ++sets_;
        rows_ = 0;
        inner_.beginSet(fields, judged);
    }
    bool row(RecordSet::Row&& row) override {
        ++rows_;
        return inner_.row(std::move(row));
    }
    void endSet() override { inner_.endSet(); }
    int sets() const { return sets_; }
    qint64 lastSetRows() const { return rows_; }

private:
    RowSink& inner_;
    int sets_ = 0;
    qint64 rows_ = 0;
};

// How a declared column type reads back: SQL Server type names as the suite's tables use them.
struct DeclaredType {
    bool known = false;
    FieldType type = FieldType::Text;
    int size = 0;
    int precision = 0;
    int scale = 0;
    // char(n) and nchar(n): values come back n long, padded with blanks, as the server
    // returns them (the file may hold them shorter). n counts characters for nchar and bytes in
    // the suite's code page for char.
    int padTo = 0;
    bool national = false;
};

// How a column of the server's type reads back. One reading of type names serves the
// translator and the reader (TsqlType::fromDeclared).
DeclaredType readingOf(const TsqlType& type) {
    switch (type.kind()) {
        case TsqlType::Kind::Money: {
            const int p = type.precision() > 0 ? type.precision() : 19;  // smallmoney: 10
            return {true, FieldType::Decimal, p, p, Decimal::kMoneyScale};
        }
        case TsqlType::Kind::Decimal:
            return {true, FieldType::Decimal, type.precision(), type.precision(), type.scale()};
        case TsqlType::Kind::Float: return {true, FieldType::Decimal, 19, 19, Decimal::kMoneyScale};
        case TsqlType::Kind::Int: return {true, FieldType::Integer, 8, 19, 0};
        case TsqlType::Kind::Text:
            return {true, FieldType::Text, qMax(0, type.length()), 0, 0, type.fixed() ? type.length() : 0,
                    type.national()};
        default: return {};  // dates, blobs and the like: judged by their values
    }
}

DeclaredType declaredType(const char* decl) {
    if (!decl || !*decl) return {};
    return readingOf(TsqlType::fromDeclared(QString::fromUtf8(decl)));
}

// The type an expression column has on the server, when the statement was translated:
// money and decimals read at their own scale. Anything else is judged by its values.
DeclaredType expressionType(const TsqlType& type) {
    if (type.is(TsqlType::Kind::Money) || type.is(TsqlType::Kind::Decimal)) return readingOf(type);
    if (type.is(TsqlType::Kind::Text) && type.fixed()) return readingOf(type);
    return {};
}

// A text of a char(n) or nchar(n) column, blanks added up to n.
Value fixedText(const char* p, int bytes, const DeclaredType& t) {
    QString s = QString::fromUtf8(p, bytes);
    bool ascii = true;
    for (int i = 0; i < bytes && ascii; ++i) ascii = quint8(p[i]) < 0x80;
    const int length = ascii ? bytes : t.national ? int(s.toUcs4().size()) : GbkText::byteLength(s);
    if (length < t.padTo) s.append(QString(t.padTo - length, QLatin1Char(' ')));
    return Value(s);
}

// A decimal at the column's scale, or at its own when the column's scale would take it past
// 38 digits.
Value atScale(const Decimal& d, int scale) {
    const auto r = d.rescaled(qBound(0, scale, Decimal::kMaxScale));
    return Value(r ? *r : d);
}

Value readCell(sqlite3_stmt* stmt, int col, const DeclaredType& t) {
    const bool decimal = t.known && t.type == FieldType::Decimal;
    switch (sqlite3_column_type(stmt, col)) {
        case SQLITE_NULL:
            return Value();
        case SQLITE_INTEGER: {
            const qint64 v = sqlite3_column_int64(stmt, col);
            if (decimal) return atScale(Decimal(v, 0), t.scale);
            if (t.known && t.type == FieldType::Text) {
                const QByteArray digits = QByteArray::number(v);
                return t.padTo > 0 ? fixedText(digits.constData(), digits.size(), t) : Value(QString::fromLatin1(digits));
            }
            return Value(v);
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_column_double(stmt, col);
            if (t.known && t.type == FieldType::Text)
                return Value(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, col))));
            // Decimals at their own scale; a float (or a value of no known type) at money's.
            return Value(Decimal::fromDouble(v, decimal ? t.scale : Decimal::kMoneyScale));
        }
        case SQLITE_BLOB: {
            // The stand-in carries and stores a value longer than a double holds as its digits
            // in a BLOB (FixedPoint::Carrier::Digits), whatever type the column is read as.
            const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, col));
            const QByteArrayView bytes(p, sqlite3_column_bytes(stmt, col));
            if (!t.known || decimal)
                if (const auto d = Decimal::parse(bytes)) return decimal ? atScale(*d, t.scale) : Value(*d);
            return Value(QString::fromUtf8(bytes.data(), bytes.size()));
        }
        default: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
            const QByteArrayView bytes(p, sqlite3_column_bytes(stmt, col));
            // Digits as text: written by another tool into a column of text affinity, or by
            // an earlier version of the stand-in.
            if (decimal)
                if (const auto d = Decimal::parse(bytes)) return atScale(*d, t.scale);
            if (t.padTo > 0) return fixedText(bytes.data(), int(bytes.size()), t);
            return Value(QString::fromUtf8(bytes.data(), bytes.size()));
        }
    }
}

}  // namespace

SqliteBackend::~SqliteBackend() { close(); }

DbResult<std::unique_ptr<SqliteBackend>> SqliteBackend::open(const QString& path, int commandTimeoutSeconds,
                                                             int pageCacheKiB) {
    if (path.isEmpty()) return DbError{QStringLiteral("连接字符串中没有数据库文件 (Data Source)。"), QString()};
    if (!QFileInfo(path).isFile()) return DbError{QStringLiteral("数据库文件不存在：%1").arg(QDir::toNativeSeparators(path)), QString()};

    std::unique_ptr<SqliteBackend> b(new SqliteBackend());
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &b->db_, SQLITE_OPEN_READWRITE, SqliteFileGuard::vfsName());
    if (rc != SQLITE_OK) {
        DbError e{QStringLiteral("无法打开数据库文件 %1：%2")
                      .arg(path, TsqlSqliteErrors::serverMessage(
                                     b->db_, rc, QString::fromUtf8(b->db_ ? sqlite3_errmsg(b->db_) : sqlite3_errstr(rc)),
                                     QString())),
                  QString()};
        return e;
    }
    sqlite3_extended_result_codes(b->db_, 1);
    b->timeoutMs_ = commandTimeoutSeconds > 0 ? commandTimeoutSeconds * 1000 : 0;
    // Waiting for another writer's lock counts against the same time-out.
    b->lockWaitMs_ = b->timeoutMs_ > 0 ? b->timeoutMs_ : 300000;
    sqlite3_busy_timeout(b->db_, b->lockWaitMs_);
    sqlite3_progress_handler(b->db_, 10000, &SqliteBackend::onProgress, b.get());
    sqlite3_exec(b->db_, kConnectionPragmas, nullptr, nullptr, nullptr);
    if (pageCacheKiB > 0)
        sqlite3_exec(b->db_, QByteArray("PRAGMA cache_size = -" + QByteArray::number(pageCacheKiB)).constData(), nullptr,
                     nullptr, nullptr);

    // A file that is not a database opens fine and fails on first read: find out now.
    sqlite3_stmt* probe = nullptr;
    const bool read = sqlite3_prepare_v2(b->db_, "select count(*) from sqlite_master", -1, &probe, nullptr) == SQLITE_OK &&
                      sqlite3_step(probe) == SQLITE_ROW;
    const bool replaced = SqliteFileGuard::takeReplaced(b->db_);
    if (!read || replaced) {
        DbError e{QStringLiteral("无法打开数据库文件 %1：%2")
                      .arg(path, replaced ? TsqlSqliteErrors::replacedFile()
                                          : TsqlSqliteErrors::serverMessage(b->db_, sqlite3_extended_errcode(b->db_),
                                                                            QString::fromUtf8(sqlite3_errmsg(b->db_)),
                                                                            QString())),
                  QString()};
        sqlite3_finalize(probe);
        return e;
    }
    sqlite3_finalize(probe);
    return DbResult<std::unique_ptr<SqliteBackend>>(std::move(b));
}

void SqliteBackend::close() {
    tsql_.reset();
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

int SqliteBackend::onProgress(void* self) {
    auto* b = static_cast<SqliteBackend*>(self);
    if (b->timeoutMs_ > 0 && b->clock_.isValid() && b->clock_.elapsed() > b->timeoutMs_) {
        b->timedOut_ = true;
        return 1;
    }
    return 0;
}

DbError SqliteBackend::errorFor(const QString& sql, const char* sqliteSql) const {
    if (timedOut_)
        return DbError{QStringLiteral("命令超时：语句在 %1 秒内没有完成。").arg(timeoutMs_ / 1000), sql};
    if (!db_) return DbError{QStringLiteral("数据库连接没有打开。"), sql};
    return DbError{TsqlSqliteErrors::serverMessage(db_, sqlite3_extended_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)),
                                                   QString::fromUtf8(sqliteSql ? sqliteSql : "")),
                   sql};
}

DbStatus SqliteBackend::speakTsql() {
    if (!db_) return DbError{QStringLiteral("数据库连接没有打开。"), QString()};
    auto session = std::make_unique<TsqlSession>(db_);
    if (!session->setupError().isEmpty()) return DbError{session->setupError(), QString()};
    tsql_ = std::move(session);
    return DbStatus();
}

DbResult<StatementResult> SqliteBackend::stream(const QString& sql, RowSink& sink) {
    if (!db_) return DbError{QStringLiteral("数据库连接没有打开。"), sql};
    StatementResult result;
    const sqlite3_int64 changesBefore = sqlite3_total_changes64(db_);
    timedOut_ = false;
    clock_.start();
    const DbStatus s = guarded(tsql_ ? runTsql(sql, sink, result.hasRows)
                                     : runSqlite(sql.toUtf8(), sql, sink, result.hasRows), sql);
    clock_.invalidate();
    if (!s) return s.error();
    result.rowsAffected = sqlite3_total_changes64(db_) - changesBefore;
    if (const DbStatus written = keepCacheForReading(result.rowsAffected); !written) return DbError{written.error().message, sql};
    return result;
}

DbStatus SqliteBackend::keepCacheForReading(qint64 changed) {
    if (sqlite3_get_autocommit(db_)) {
        writingOut_ = false;
        return DbStatus();
    }
    // SQLite writes changed pages out in mid-transaction only once nine tenths of the cache
    // hold them: a long transaction that fills a work table then reads through the tenth left,
    // every page read pushing out the one before (ten times the reads of the same statements
    // outside a transaction). Once that has happened in this transaction, the changed pages
    // are written out after each statement that made more, so that the cache stays for
    // reading. A transaction that fits the cache is left as it is: its pages are written at
    // the commit, and other connections keep reading until then.
    int spills = 0, highest = 0;
    sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_SPILL, &spills, &highest, 0);
    if (spills != spillsSeen_) {
        spillsSeen_ = spills;
        writingOut_ = true;
    }
    if (!writingOut_ || changed <= 0) return DbStatus();
    const int rc = sqlite3_db_cacheflush(db_);
    // Busy: another connection still reads; the pages wait for the commit, as before.
    if (rc == SQLITE_OK || rc == SQLITE_BUSY) return guarded(DbStatus(), QString());
    return DbError{TsqlSqliteErrors::serverMessage(db_, rc, QString::fromUtf8(sqlite3_errstr(rc)), QString()), QString()};
}

DbStatus SqliteBackend::runTsql(const QString& sql, RowSink& sink, bool& hasRows) {
    const TsqlSession::Split split = tsql_->split(sql);
    if (!split.error.isEmpty()) return DbError{split.error, sql};
    tsql_->beginBatch();
    // One statement at a time: each is bound to the tables as the ones before it left them.
    for (const QString& statement : split.statements) {
        const TsqlSession::Translation t = tsql_->translate(statement);
        if (!t.error.isEmpty()) return DbError{t.error, sql, t.errorNumber};
        // @@ROWCOUNT: the rows a query gave, or the rows a statement changed.
        const sqlite3_int64 changesBefore = sqlite3_total_changes64(db_);
        RowCounter counted(sink);
        const auto finished = [&] {
            tsql_->finished(t, counted.sets() > 0 ? counted.lastSetRows() : sqlite3_total_changes64(db_) - changesBefore);
        };
        if (t.statements.size() == 1) {
            if (const DbStatus s = runSqlite(t.statements.front().toUtf8(), sql, counted, hasRows, &t.resultTypes); !s)
                return s;
            finished();
            continue;
        }
        // Several SQLite statements stand for one T-SQL statement: all of them or none.
        if (const DbStatus s = runPlain("SAVEPOINT tsql_statement"); !s) return s;
        for (const QString& part : t.statements) {
            if (const DbStatus s = runSqlite(part.toUtf8(), sql, counted, hasRows); !s) {
                runPlain("ROLLBACK TO tsql_statement");
                runPlain("RELEASE tsql_statement");
                return s;
            }
        }
        if (const DbStatus s = runPlain("RELEASE tsql_statement"); !s) return s;
        finished();
    }
    return DbStatus();
}

DbStatus SqliteBackend::runSqlite(const QByteArray& utf8, const QString& shown, RowSink& sink, bool& hasRows,
                                  const QVector<TsqlType>* expressionTypes) {
    const char* tail = utf8.constData();
    const char* const end = tail + utf8.size();

    while (tail < end) {
        sqlite3_stmt* stmt = nullptr;
        const char* next = nullptr;
        if (sqlite3_prepare_v2(db_, tail, int(end - tail), &stmt, &next) != SQLITE_OK) return errorFor(shown, tail);
        tail = next;
        if (!stmt) continue;  // blanks or a comment

        const int cols = sqlite3_column_count(stmt);
        const bool collect = cols > 0;
        QVector<DeclaredType> types;
        if (collect) {
            types.resize(cols);
            QVector<Field> fields(cols);
            QVector<RowSink::Judged> judged(cols, RowSink::Judged::Declared);
            for (int c = 0; c < cols; ++c) {
                types[c] = declaredType(sqlite3_column_decltype(stmt, c));
                if (!types[c].known && expressionTypes && c < expressionTypes->size())
                    types[c] = expressionType(expressionTypes->at(c));
                // Only a T-SQL statement's answer is padded as the server's would be.
                if (!expressionTypes) types[c].padTo = 0;
                fields[c].name = QString::fromUtf8(sqlite3_column_name(stmt, c));
                fields[c].type = types[c].type;
                fields[c].definedSize = types[c].size;
                fields[c].precision = types[c].precision;
                fields[c].scale = types[c].scale;
                if (!types[c].known)
                    judged[c] = RowSink::Judged::TypeByValues;
                else if (fields[c].type == FieldType::Text && fields[c].definedSize <= 0)
                    judged[c] = RowSink::Judged::SizeByValues;
            }
            sink.beginSet(fields, judged);
            hasRows = true;
        }
        int rc;
        bool stopped = false;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (!collect) continue;
            RecordSet::Row row(cols);
            for (int c = 0; c < cols; ++c) row[c] = readCell(stmt, c, types[c]);
            if (!sink.row(std::move(row))) {
                stopped = true;
                break;
            }
        }
        if (stopped) {
            sqlite3_finalize(stmt);
            return DbError{QStringLiteral("结果没有读完：接收结果的一方已停止。"), shown};
        }
        if (rc != SQLITE_DONE) {
            DbError e = errorFor(shown, sqlite3_sql(stmt));
            sqlite3_finalize(stmt);
            return e;
        }
        sqlite3_finalize(stmt);
        if (collect) sink.endSet();
    }
    return DbStatus();
}

DbStatus SqliteBackend::runPlain(const char* sql) {
    char* msg = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        DbError e{TsqlSqliteErrors::serverMessage(db_, sqlite3_extended_errcode(db_),
                                                  QString::fromUtf8(msg ? msg : sqlite3_errmsg(db_)), QString::fromLatin1(sql)),
                  QString::fromLatin1(sql)};
        sqlite3_free(msg);
        return e;
    }
    return DbStatus();
}

DbStatus SqliteBackend::guarded(const DbStatus& status, const QString& sql) const {
    // Whatever the statement made of it, a file changed under it gave no answer to trust.
    if (db_ && SqliteFileGuard::takeReplaced(db_)) return DbError{TsqlSqliteErrors::replacedFile(), sql};
    return status;
}

DbStatus SqliteBackend::begin() {
    return beginWriting(QStringLiteral("数据库正被另一个连接写入，等了 %1 秒仍没有结束。").arg(lockWaitMs_ / 1000));
}

DbStatus SqliteBackend::beginExclusive(const QString& resource) {
    // Owning the file's write lock owns every table in it, the resource among them.
    return beginWriting(QStringLiteral("'%1' 正被另一个连接使用（数据库正被另一个连接写入），等了 %2 秒仍没有释放。")
                            .arg(resource)
                            .arg(lockWaitMs_ / 1000));
}

DbStatus SqliteBackend::beginWriting(const QString& waitedInVain) {
    // The write lock at once: SQLite lets a transaction that has read wait for no writer (it
    // refuses the lock at once, since both could be waiting for the other), so the waiting
    // is done here, by the busy handler, before anything is read.
    writingOut_ = false;
    const DbStatus s = runPlain("BEGIN IMMEDIATE");
    if (!s && (sqlite3_extended_errcode(db_) & 0xFF) == SQLITE_BUSY) return DbError{waitedInVain, QString()};
    return guarded(s, QStringLiteral("BEGIN IMMEDIATE"));
}
DbStatus SqliteBackend::commit() { return guarded(runPlain("COMMIT"), QStringLiteral("COMMIT")); }
DbStatus SqliteBackend::rollback() { return guarded(runPlain("ROLLBACK"), QStringLiteral("ROLLBACK")); }
