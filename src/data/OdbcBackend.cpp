#include "data/OdbcBackend.h"

#include "data/ConnectionString.h"
#include "data/ResultCollector.h"
#include "data/SqlText.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringList>
#include <QVariant>

#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

#include <iterator>

namespace {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager's wide characters are UTF-16");

QString messageOf(const QSqlError& e) {
    const QString db = e.databaseText().trimmed();
    return db.isEmpty() ? e.driverText().trimmed() : db;
}

// Every diagnostic record of the handle, one per line, as the driver wrote it, and the
// native error number of the first record that is no mere information (on SQL Server the
// server's message number).
DbError errorOf(SQLSMALLINT type, SQLHANDLE handle, const QString& sql) {
    QStringList lines;
    int number = 0;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR text[1024] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN r = SQLGetDiagRecW(type, handle, i, state, &native, text, SQLSMALLINT(std::size(text)), &length);
        if (!SQL_SUCCEEDED(r)) break;
        // Informational records (class 01) may come first; the number is the failure's.
        const bool info = state[0] == u'0' && state[1] == u'1';
        if (number == 0 && !info) number = int(native);
        const qsizetype n = qBound(qsizetype(0), qsizetype(length), qsizetype(std::size(text)) - 1);
        lines.append(QString::fromUtf16(reinterpret_cast<const char16_t*>(text), n).trimmed());
    }
    lines.removeAll(QString());
    return DbError{lines.isEmpty() ? QStringLiteral("ODBC 语句执行失败。") : lines.join(QLatin1Char('\n')), sql, number};
}

// Whether the driver talks to Microsoft SQL Server (its own driver or FreeTDS), whose
// application locks and error numbers the program uses.
bool isSqlServer(SQLHDBC hdbc) {
    SQLWCHAR name[128] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(hdbc, SQL_DBMS_NAME, name, SQLSMALLINT(sizeof name), &length))) return false;
    const qsizetype n = qBound(qsizetype(0), qsizetype(length / qsizetype(sizeof(SQLWCHAR))), qsizetype(std::size(name)) - 1);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(name), n)
        .startsWith(QLatin1String("Microsoft SQL Server"), Qt::CaseInsensitive);
}

Field fieldOf(const QString& name, SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits, SQLSMALLINT nullable) {
    Field out;
    out.name = name;
    out.nullable = nullable != SQL_NO_NULLS;
    switch (sqlType) {
        case SQL_INTEGER:
        case SQL_SMALLINT:
        case SQL_TINYINT:
        case SQL_BIGINT:
        case SQL_BIT:
            out.type = FieldType::Integer;
            out.definedSize = 8;
            out.precision = 19;
            break;
        case SQL_DECIMAL:
        case SQL_NUMERIC:
        case SQL_FLOAT:
        case SQL_REAL:
        case SQL_DOUBLE:
            out.type = FieldType::Decimal;
            out.precision = size > 0 && size < 100 ? int(size) : 19;
            out.definedSize = out.precision;
            out.scale = digits > 0 ? digits : 0;
            break;
        default:
            out.type = FieldType::Text;
            out.definedSize = size > 0 && size < (1u << 30) ? int(size) : 0;
            break;
    }
    return out;
}

bool isBinary(SQLSMALLINT sqlType) {
    return sqlType == SQL_BINARY || sqlType == SQL_VARBINARY || sqlType == SQL_LONGVARBINARY;
}

// Decimals are read as text and parsed exactly; digits past four decimals (floats) are
// rounded to four.
Value decimalOf(const QString& text, const Field& field) {
    const int keep = qMax(field.scale, int(Decimal::kMoneyScale));
    const std::optional<Decimal> d = Decimal::parse(text);
    if (!d) return Value(text);
    if (d->scale() > keep) {
        if (auto r = d->rescaled(keep)) return Value(*r);
    }
    return Value(*d);
}

// One column of the current row, read in pieces so that long texts arrive whole.
DbResult<Value> columnValue(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT sqlType, const Field& field,
                            const QString& sql) {
    if (field.type == FieldType::Integer) {
        SQLBIGINT v = 0;
        SQLLEN ind = 0;
        const SQLRETURN r = SQLGetData(stmt, column, SQL_C_SBIGINT, &v, 0, &ind);
        if (!SQL_SUCCEEDED(r)) return errorOf(SQL_HANDLE_STMT, stmt, sql);
        if (ind == SQL_NULL_DATA) return Value();
        return Value(qint64(v));
    }
    const bool binary = isBinary(sqlType);
    QByteArray bytes;
    QString text;
    char buffer[4096];
    for (;;) {
        SQLLEN ind = 0;
        const SQLRETURN r =
            SQLGetData(stmt, column, binary ? SQL_C_BINARY : SQL_C_WCHAR, buffer, SQLLEN(sizeof buffer), &ind);
        if (r == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(r)) return errorOf(SQL_HANDLE_STMT, stmt, sql);
        if (ind == SQL_NULL_DATA) return Value();
        // A piece fills the buffer (less a wide terminator for text) unless it is the last.
        const SQLLEN room = binary ? SQLLEN(sizeof buffer) : SQLLEN(sizeof buffer - sizeof(SQLWCHAR));
        const SQLLEN got = (ind == SQL_NO_TOTAL || ind > room) ? room : ind;
        if (binary)
            bytes.append(buffer, qsizetype(got));
        else
            text.append(QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), qsizetype(got / 2)));
        if (r == SQL_SUCCESS) break;
    }
    if (binary) return Value(QString::fromUtf8(bytes));
    if (field.type == FieldType::Decimal) return decimalOf(text, field);
    return Value(text);
}

// A statement handle of the connection that frees itself.
struct Statement {
    SQLHSTMT h = SQL_NULL_HSTMT;
    ~Statement() {
        if (h != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, h);
    }
};

// Qt's ODBC driver passes a string that names a driver or server as it is, but puts
// "DSN=" in front of anything else; a data-source string therefore goes in with its data
// source first and without its own "DSN=", so that the driver manager receives every item.
QString qtDatabaseName(const QString& odbcText) {
    if (odbcText.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive) ||
        odbcText.contains(QLatin1String("SERVER="), Qt::CaseInsensitive))
        return odbcText;
    const ConnectionString cs(odbcText);
    for (const ConnectionString::Item& item : cs.items()) {
        if (item.key.compare(QLatin1String("DSN"), Qt::CaseInsensitive) != 0) continue;
        QString rest = odbcText;
        rest.remove(item.begin, item.end - item.begin);
        rest = rest.trimmed();
        return rest.isEmpty() ? item.value : item.value + QLatin1Char(';') + rest;
    }
    return odbcText;
}

}  // namespace

OdbcBackend::~OdbcBackend() { close(); }

DbResult<std::unique_ptr<OdbcBackend>> OdbcBackend::open(const QString& odbcText, int loginTimeoutSeconds,
                                                         int commandTimeoutSeconds) {
    static QAtomicInt counter;
    std::unique_ptr<OdbcBackend> b(new OdbcBackend());
    b->name_ = QStringLiteral("paysum-odbc-%1").arg(counter.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), b->name_);
        if (!db.isValid()) return DbError{QStringLiteral("没有可用的 ODBC 数据库驱动 (Qt QODBC)。"), QString()};
        db.setDatabaseName(qtDatabaseName(odbcText));
        // A server that accepts the connection and never answers must not hang the program.
        if (loginTimeoutSeconds > 0)
            db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(loginTimeoutSeconds));
        if (!db.open()) {
            DbError e{messageOf(db.lastError()), QString()};
            return e;
        }
        // Statements run on the driver's own connection handle, each on a handle of its
        // own that carries the statement time-out (see run()).
        const QVariant h = db.driver()->handle();
        if (h.metaType() == QMetaType::fromType<SQLHANDLE>()) b->hdbc_ = *static_cast<const SQLHANDLE*>(h.constData());
        if (!b->hdbc_) return DbError{QStringLiteral("ODBC 连接句柄不可用。"), QString()};
    }
    b->commandTimeoutSeconds_ = commandTimeoutSeconds;
    b->sqlServer_ = isSqlServer(b->hdbc_);
    return DbResult<std::unique_ptr<OdbcBackend>>(std::move(b));
}

bool OdbcBackend::isOpen() const {
    return !name_.isEmpty() && QSqlDatabase::database(name_, false).isOpen();
}

void OdbcBackend::close() {
    hdbc_ = nullptr;
    if (name_.isEmpty()) return;
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
    name_.clear();
}

// Hands the statement's current result set, of `columns` columns, to sink.
static DbStatus readSet(SQLHSTMT h, SQLSMALLINT columns, RowSink& sink, const QString& sql) {
    QVector<Field> fields;
    QVector<SQLSMALLINT> types;
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = SQL_NULLABLE_UNKNOWN;
        SQLULEN size = 0;
        if (!SQL_SUCCEEDED(SQLDescribeColW(h, c, name, SQLSMALLINT(std::size(name)), &nameLength, &type, &size,
                                           &digits, &nullable)))
            return errorOf(SQL_HANDLE_STMT, h, sql);
        const qsizetype n = qBound(qsizetype(0), qsizetype(nameLength), qsizetype(std::size(name)) - 1);
        fields.append(fieldOf(QString::fromUtf16(reinterpret_cast<const char16_t*>(name), n), type, size, digits,
                              nullable));
        types.append(type);
    }
    sink.beginSet(fields, QVector<RowSink::Judged>(fields.size(), RowSink::Judged::Declared));
    for (;;) {
        const SQLRETURN f = SQLFetch(h);
        if (f == SQL_NO_DATA) break;
        // Errors met while the server computes the rows (an overflow) arrive here.
        if (!SQL_SUCCEEDED(f)) return errorOf(SQL_HANDLE_STMT, h, sql);
        RecordSet::Row row(fields.size());
        for (int c = 0; c < fields.size(); ++c) {
            DbResult<Value> v = columnValue(h, SQLUSMALLINT(c + 1), types[c], fields[c], sql);
            if (!v) return v.error();
            row[c] = std::move(*v);
        }
        if (!sink.row(std::move(row))) return DbError{QStringLiteral("结果没有读完：接收结果的一方已停止。"), sql};
    }
    sink.endSet();
    return DbStatus();
}

DbResult<StatementResult> OdbcBackend::run(const QString& sql) {
    StatementResult all;
    ResultCollector collector(all);
    DbResult<StatementResult> r = stream(sql, collector);
    if (!r) return r.error();
    all.rowsAffected = r->rowsAffected;
    return all;
}

DbResult<StatementResult> OdbcBackend::stream(const QString& sql, RowSink& sink) {
    DbResult<StatementResult> r = runOnHandle(sql, sink);
    if (r || sqlServer_ || r.error().serverError == 0) return r;
    // Another engine's numbers mean something else: no number rather than a wrong one.
    DbError e = r.error();
    e.serverError = 0;
    return e;
}

DbResult<StatementResult> OdbcBackend::runOnHandle(const QString& sql, RowSink& sink) {
    if (!isOpen() || !hdbc_) return DbError{QStringLiteral("数据库连接没有打开。"), sql};
    Statement st;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, hdbc_, &st.h)))
        return errorOf(SQL_HANDLE_DBC, hdbc_, sql);
    // The time-out is a statement attribute: set on every statement, so a query that the
    // server never finishes ends with the driver's time-out message instead of hanging.
    if (commandTimeoutSeconds_ > 0)
        SQLSetStmtAttr(st.h, SQL_ATTR_QUERY_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(commandTimeoutSeconds_)), SQL_IS_UINTEGER);

    const SQLRETURN ex = SQLExecDirectW(st.h, const_cast<SQLWCHAR*>(reinterpret_cast<const SQLWCHAR*>(sql.utf16())),
                                        SQLINTEGER(sql.size()));
    if (ex != SQL_NO_DATA && !SQL_SUCCEEDED(ex)) return errorOf(SQL_HANDLE_STMT, st.h, sql);

    StatementResult result;
    qint64 affected = 0;
    bool counted = false;
    SQLSMALLINT columns = 0;
    // A batch may report row counts before its result set (no SET NOCOUNT on the server).
    for (;;) {
        if (!SQL_SUCCEEDED(SQLNumResultCols(st.h, &columns))) columns = 0;
        if (columns > 0) break;
        SQLLEN n = -1;
        if (ex != SQL_NO_DATA && SQL_SUCCEEDED(SQLRowCount(st.h, &n)) && n >= 0) {
            affected += n;
            counted = true;
        }
        const SQLRETURN more = SQLMoreResults(st.h);
        if (more == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(more)) return errorOf(SQL_HANDLE_STMT, st.h, sql);
    }
    result.rowsAffected = counted ? affected : (ex == SQL_NO_DATA ? 0 : -1);
    if (columns <= 0) return result;

    if (const DbStatus s = readSet(st.h, columns, sink, sql); !s) return s.error();
    result.hasRows = true;
    // The result sets after the first, in order; counts between them are left out. A batch
    // that fails after its rows reports it with the next result.
    for (;;) {
        const SQLRETURN more = SQLMoreResults(st.h);
        if (more == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(more)) return errorOf(SQL_HANDLE_STMT, st.h, sql);
        SQLSMALLINT n = 0;
        if (SQL_SUCCEEDED(SQLNumResultCols(st.h, &n)) && n > 0)
            if (const DbStatus s = readSet(st.h, n, sink, sql); !s) return s.error();
    }
    return result;
}

DbStatus OdbcBackend::begin() {
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (!db.transaction()) return DbError{messageOf(db.lastError()), QStringLiteral("BEGIN TRANSACTION")};
    return DbStatus();
}

DbStatus OdbcBackend::beginExclusive(const QString& resource) {
    if (!sqlServer_) return begin();
    // The server's own transaction, begun and ended by statements rather than by the driver's
    // transaction mode, holds an exclusive application lock on the resource: a second
    // connection's sp_getapplock waits until the first commits or rolls back (or loses its
    // session). The lock's wait ends a second before the statement's time-out, so that the
    // server answers "timed out" (-1) before the driver cancels the batch.
    const int seconds = commandTimeoutSeconds_;
    const int waitMs = seconds > 1 ? (seconds - 1) * 1000 : (seconds == 1 ? 500 : -1);
    const QString batch =
        QStringLiteral("BEGIN TRANSACTION; DECLARE @result int; "
                       "EXEC @result = sp_getapplock @Resource = N'%1', @LockMode = 'Exclusive', "
                       "@LockOwner = 'Transaction', @LockTimeout = %2; SELECT @result AS result")
            .arg(sqlEscape(resource))
            .arg(waitMs);
    serverTransaction_ = true;
    DbResult<StatementResult> r = run(batch);
    if (!r) {
        const DbError e = r.error();
        rollback();
        return e;
    }
    // 0: granted at once, 1: granted after waiting; below 0: not granted.
    const qint64 result = r->rows.recordCount() > 0 ? r->rows.value(0).toInteger() : -999;
    if (result >= 0) return DbStatus();
    rollback();
    if (result == -1)
        return DbError{QStringLiteral("'%1' 正被另一个连接使用，等了 %2 秒仍没有释放。").arg(resource).arg(qMax(seconds, 1)),
                       QString()};
    return DbError{QStringLiteral("没有取得 '%1' 的锁（sp_getapplock 返回 %2）。").arg(resource).arg(result), batch};
}

DbStatus OdbcBackend::commit() {
    if (serverTransaction_) {
        serverTransaction_ = false;
        return run(QStringLiteral("COMMIT TRANSACTION")).status();
    }
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (!db.commit()) return DbError{messageOf(db.lastError()), QStringLiteral("COMMIT")};
    return DbStatus();
}

DbStatus OdbcBackend::rollback() {
    if (serverTransaction_) {
        serverTransaction_ = false;
        // A failure may have ended the transaction already (a deadlock victim's is rolled back).
        return run(QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION")).status();
    }
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (!db.rollback()) return DbError{messageOf(db.lastError()), QStringLiteral("ROLLBACK")};
    return DbStatus();
}
