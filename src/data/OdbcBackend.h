#pragma once

#include "data/Backend.h"

#include <memory>

// A database reached through an ODBC driver (SQL Server in the field). Qt SQL's ODBC driver
// opens the connection and keeps its transactions; statements run on ODBC statement handles
// of our own, each with the statement time-out, exactly as written. The values that drivers
// return unevenly (decimals as text, 32-bit integers, floats) are normalised here.
class OdbcBackend : public Backend {
public:
    ~OdbcBackend() override;

    static DbResult<std::unique_ptr<OdbcBackend>> open(const QString& odbcText, int loginTimeoutSeconds,
                                                       int commandTimeoutSeconds);

    bool isOpen() const override;
    void close() override;
    DbResult<StatementResult> stream(const QString& sql, RowSink& sink) override;
    DbStatus begin() override;
    DbStatus beginExclusive(const QString& resource) override;
    DbStatus commit() override;
    DbStatus rollback() override;

private:
    OdbcBackend() = default;
    // A statement of the back end's own, its rows kept.
    DbResult<StatementResult> run(const QString& sql);
    DbResult<StatementResult> runOnHandle(const QString& sql, RowSink& sink);
    QString name_;              // the Qt SQL connection name
    void* hdbc_ = nullptr;      // its ODBC connection handle, on which statements run
    int commandTimeoutSeconds_ = 0;
    bool sqlServer_ = false;          // Microsoft SQL Server answers (error numbers, application locks)
    bool serverTransaction_ = false;  // the open transaction was begun by a statement, not by the driver
};
