#include "cli/SqlCommand.h"

#include "cli/CommandDatabase.h"
#include "cli/CommandOptions.h"
#include "data/Connection.h"
#include "data/RowSink.h"
#include "data/SqlScript.h"

#include "platform/GbkText.h"

#include <QFile>

QString sqlUsage() {
    return QStringLiteral(
        "paysum-cli sql --db CONN [--file F | STATEMENT]\n"
        "  在一个连接上执行语句，输出每个结果集，以 TAB 分隔；\n"
        "  脚本文件（UTF-8 或 GBK）在只有 GO 的行处分成批，依次执行");
}

namespace {

void printHeader(const QVector<Field>& fields, QTextStream& out) {
    // As the server's own tools show an expression without an alias: never an empty header.
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0) out << '\t';
        out << (fields[i].name.isEmpty() ? QStringLiteral("(无列名)") : fields[i].name);
    }
    out << '\n';
}

// A value's text does not depend on how its column is settled after the last row (an
// integer reads the same as that integer as a decimal or as text), so a row can be
// printed the moment it arrives.
void printRow(const RecordSet::Row& row, QTextStream& out) {
    for (int i = 0; i < row.size(); ++i) {
        if (i > 0) out << '\t';
        if (row[i].isNull())
            out << QLatin1String("NULL");
        else
            out << row[i].toString();
    }
    out << '\n';
}

// Prints each result set as its rows arrive: memory stays that of one row, however many
// rows the statement gives. Stops the statement once the output cannot be written.
class ConsoleRows : public RowSink {
public:
    explicit ConsoleRows(QTextStream& out) : out_(out) {}
    void beginSet(const QVector<Field>& fields, const QVector<Judged>&) override { printHeader(fields, out_); }
    bool row(RecordSet::Row&& row) override {
        printRow(row, out_);
        return out_.status() == QTextStream::Ok;
    }
    void endSet() override {}

private:
    QTextStream& out_;
};

}  // namespace

void printRecordSet(const RecordSet& rows, QTextStream& out) {
    printHeader(rows.fields(), out);
    for (const RecordSet::Row& row : rows.allRows()) printRow(row, out);
}

int runSqlCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    QString db, file, statement;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--db") || a == QLatin1String("--file")) {
            if (i + 1 >= args.size()) {
                CommandOptions::refuse(err, CommandOptions::noValueMessage(a), sqlUsage());
                return 1;
            }
            (a == QLatin1String("--db") ? db : file) = args[++i];
        } else if (a.startsWith(QLatin1String("--"))) {
            CommandOptions::refuse(err, CommandOptions::unknownMessage(a), sqlUsage());
            return 1;
        } else if (statement.isEmpty()) {
            statement = a;
        } else {
            statement += QLatin1Char(' ') + a;
        }
    }
    if (!CommandOptions::requireAll({{QStringLiteral("--db"), !db.isEmpty()},
                                     {QStringLiteral("STATEMENT（或 --file F）"), !file.isEmpty() || !statement.isEmpty()}},
                                    err, sqlUsage()))
        return 1;
    if (!file.isEmpty() && !statement.isEmpty()) {
        CommandOptions::refuse(err, QStringLiteral("STATEMENT 和 --file F 只能给一个"), sqlUsage());
        return 1;
    }

    QStringList batches;
    if (!file.isEmpty()) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            err << QStringLiteral("无法读取脚本 %1：%2").arg(file, f.errorString()) << '\n';
            return 1;
        }
        // Read as the launch record is: UTF-8 when valid, else GBK; anything else would put
        // replacement characters into the database.
        QString why;
        const std::optional<QString> text = GbkText::decodeFileTextStrictly(f.readAll(), &why);
        if (!text) {
            err << QStringLiteral("无法读取脚本 %1：%2").arg(file, why) << '\n';
            return 1;
        }
        batches = splitSqlBatches(*text);
    } else {
        batches << statement;
    }

    // SQLite's own default cache: the rows are passed on once, so memory stays flat.
    constexpr int kPageCacheKiB = 2000;
    Connection cn;
    if (!CommandDatabase::open(cn, db, err, kPageCacheKiB)) return 1;
    ConsoleRows console(out);
    for (const QString& batch : batches) {
        auto r = cn.stream(batch, console);
        // Output that cannot be written is told once, by the program's end.
        if (out.status() != QTextStream::Ok) return 1;
        if (!r) {
            err << r.error().text() << '\n';
            return 1;
        }
        if (!r->hasRows) out << qMax<qint64>(r->rowsAffected, 0) << " rows affected\n";
    }
    return 0;
}
