#pragma once

#include <QString>

// Why a statement cannot be taken: syntax the stand-in does not know, a name that is not
// in the database, a construct outside the subset. Thrown inside the translator and turned
// into an error value at its edge (TsqlSession); runtime failures travel through SQLite instead.
class TsqlError {
public:
    // number: the server's number of the message (TsqlMessages::Number), 0 for none.
    explicit TsqlError(QString message, int number = 0) : message_(std::move(message)), number_(number) {}
    const QString& message() const { return message_; }
    int number() const { return number_; }

private:
    QString message_;
    int number_;
};
