#pragma once

#include <QString>
#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

// A prepared statement on a bare SQLite handle, for the demo generator's bulk inserts:
// values are bound in parameter order, run() executes and resets it for the next row.
// The first error is kept, so a caller checks once after a whole table.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Text must stay valid until run() returns (it is not copied).
    SqliteStatement& text(const char* utf8, int bytes = -1);
    SqliteStatement& text(const std::string& utf8) { return text(utf8.data(), int(utf8.size())); }
    SqliteStatement& integer(std::int64_t value);
    SqliteStatement& real(double value);
    SqliteStatement& null();
    bool run();

    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }

    // Runs statements that give no rows; "" or the engine's message.
    static QString exec(sqlite3* db, const char* sql);

private:
    void fail();

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int next_ = 1;
    QString error_;
};
