#include "cli/SqlCommand.h"

#include "cli/CommandDatabase.h"
#include "cli/CommandOptions.h"
#include "data/Connection.h"
#include "data/SqlScript.h"

#include "platform/GbkText.h"

#include <QFile>

QString sqlUsage() {
    return QStringLiteral(
        "paysum-cli sql --db CONN [--file F | STATEMENT]\n"
        "  在一个连接上执行语句，输出每个结果集，以 TAB 分隔；\n"
        "  脚本文件（UTF-8 或 GBK）在只有 GO 的行处分成批，依次执行");
}

void printRecordSet(const RecordSet& rows, QTextStream& out) {
    QStringList header;
    // As the server's own tools show an expression without an alias: never an empty header.
    for (const Field& f : rows.fields()) header << (f.name.isEmpty() ? QStringLiteral("(无列名)") : f.name);
    out << header.join(QLatin1Char('\t')) << '\n';
    for (const RecordSet::Row& row : rows.allRows()) {
        QStringList cells;
        for (const Value& v : row) cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        out << cells.join(QLatin1Char('\t')) << '\n';
    }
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

    Connection cn;
    if (!CommandDatabase::open(cn, db, err)) return 1;
    for (const QString& batch : batches) {
        auto r = cn.run(batch);
        if (!r) {
            err << r.error().text() << '\n';
            return 1;
        }
        if (r->hasRows) {
            printRecordSet(r->rows, out);
            for (const RecordSet& more : r->moreSets) printRecordSet(more, out);
        } else {
            out << qMax<qint64>(r->rowsAffected, 0) << " rows affected\n";
        }
    }
    return 0;
}
