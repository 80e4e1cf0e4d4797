#pragma once

#include <QString>

// Why a statement cannot be taken: syntax the stand-in does not know, a name that is not
// in the database, a construct outside the subset. Thrown inside the translator and turned
// into an error value at its edge (TsqlSession); runtime failures travel through SQLite instead.
class TsqlError {
public:
    explicit TsqlError(QString message) : message_(std::move(message)) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};
