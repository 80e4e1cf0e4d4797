#pragma once

#include <QString>
#include <optional>
#include <utility>

// SQL Server's numbers for the failures a caller tells apart from the rest. The ODBC back
// end passes the server's own number (SQL Server drivers only); the stand-in gives the
// server's number for the same failure. Every other failure is just a failure.
namespace ServerError {
constexpr int kObjectExists = 2714;  // 数据库中已存在名为 'x' 的对象。
constexpr int kCannotDrop = 3701;    // DROP TABLE of a table that is not there (or not the caller's to drop)
}  // namespace ServerError

// What went wrong with a statement: the driver's own message and the statement that
// failed. It never holds the connection string, so it may be shown and printed as is.
struct DbError {
    QString message;
    QString statement;
    int serverError = 0;  // SQL Server's number of the failure (ServerError); 0 when there is none

    QString text() const {
        return statement.isEmpty() ? message : message + QStringLiteral("\n") + statement;
    }
};

// The outcome of an operation that gives nothing back: success, or a DbError.
class DbStatus {
public:
    DbStatus() = default;
    DbStatus(DbError error) : error_(std::move(error)) {}
    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    const DbError& error() const { return *error_; }

private:
    std::optional<DbError> error_;
};

// A value or the error that stopped it; errors travel as values to the form or the
// batch tool that shows them.
template <class T>
class DbResult {
public:
    DbResult(T value) : value_(std::move(value)) {}
    DbResult(DbError error) : error_(std::move(error)) {}
    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return *value_; }
    T& value() { return *value_; }
    const T& operator*() const { return *value_; }
    T& operator*() { return *value_; }
    const T* operator->() const { return &*value_; }
    T* operator->() { return &*value_; }
    const DbError& error() const { return *error_; }
    DbStatus status() const { return ok() ? DbStatus() : DbStatus(*error_); }

private:
    std::optional<T> value_;
    std::optional<DbError> error_;
};
