#include "tsql/runtime/TsqlSqliteErrors.h"

#include "tsql/runtime/TsqlMessages.h"

#include <QRegularExpression>
#include <QStringList>
#include <sqlite3.h>

namespace {

// SQLite names a table of the connection's private schema without "temp.", and the
// server names every table of the program with its schema.
QString shownTable(const QString& table) { return QStringLiteral("dbo.") + table; }

QString afterPrefix(const QString& message, QLatin1String prefix) {
    return message.startsWith(prefix) ? message.mid(prefix.size()).trimmed() : QString();
}

// "main.t" or "t" without its schema.
QString withoutSchema(const QString& name) {
    for (const QLatin1String schema : {QLatin1String("main."), QLatin1String("temp.")})
        if (name.startsWith(schema, Qt::CaseInsensitive)) return name.mid(schema.size());
    return name;
}

QString statementKind(const QString& sql) {
    const QString head = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    return head == QLatin1String("UPDATE") ? head : QStringLiteral("INSERT");
}

struct UniqueIndex {
    QString name;
    QString origin;  // "pk", "u" (UNIQUE constraint) or "c" (CREATE INDEX)
};

// The unique index of `table` over exactly `columns`, looked up in the file.
UniqueIndex uniqueIndexOver(sqlite3* db, const QString& table, const QStringList& columns) {
    UniqueIndex found;
    sqlite3_stmt* st = nullptr;
    const char* sql =
        "SELECT il.name, il.origin, group_concat(ii.name, ',') FROM pragma_index_list(?1) AS il "
        "JOIN pragma_index_info(il.name) AS ii WHERE il.\"unique\" GROUP BY il.name, il.origin";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return found;
    const QByteArray t = table.toUtf8();
    sqlite3_bind_text(st, 1, t.constData(), t.size(), SQLITE_TRANSIENT);
    QStringList wanted = columns;
    for (QString& c : wanted) c = c.toLower();
    wanted.sort();
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList have = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)))
                               .toLower()
                               .split(QLatin1Char(','));
        have.sort();
        if (have != wanted) continue;
        found.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        found.origin = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        break;
    }
    sqlite3_finalize(st);
    return found;
}

QString duplicate(sqlite3* db, int code, const QString& detail) {
    // "t.a, t.b": the table and the columns of the key.
    QString table;
    QStringList columns;
    for (const QString& part : detail.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString p = part.trimmed();
        const int dot = int(p.lastIndexOf(QLatin1Char('.')));
        if (dot < 0) continue;
        table = p.left(dot);
        columns << p.mid(dot + 1);
    }
    const UniqueIndex index = table.isEmpty() ? UniqueIndex{} : uniqueIndexOver(db, table, columns);
    if (index.origin == QLatin1String("c")) return TsqlMessages::duplicateIndexKey(index.name, shownTable(table));
    if (index.origin == QLatin1String("u"))
        return TsqlMessages::duplicateKey(QStringLiteral("UNIQUE KEY"), QStringLiteral("UQ_") + table, shownTable(table));
    if (index.origin == QLatin1String("pk") || code == SQLITE_CONSTRAINT_PRIMARYKEY)
        return TsqlMessages::duplicateKey(QStringLiteral("PRIMARY KEY"), QStringLiteral("PK_") + table, shownTable(table));
    return TsqlMessages::duplicateKey(QStringLiteral("UNIQUE KEY"), QStringLiteral("UQ_") + table, shownTable(table));
}

}  // namespace

namespace TsqlSqliteErrors {

QString replacedFile() {
    return QStringLiteral("数据库文件已损坏或被替换（在使用中被截短、被另一个文件覆盖，或者不是数据库文件），操作没有完成。");
}

QString serverMessage(sqlite3* db, int code, const QString& message, const QString& sql) {
    // The runtime functions speak the server's language already; SQLite's own texts are English.
    if (!message.isEmpty() && message.front().unicode() > 0x7F) return message;
    // The one runtime message that begins with a function's name.
    if (message == TsqlMessages::dateDiffOverflow()) return message;

    if (const QString t = afterPrefix(message, QLatin1String("no such table:")); !t.isEmpty())
        return TsqlMessages::invalidObject(withoutSchema(t));
    if (const QString c = afterPrefix(message, QLatin1String("no such column:")); !c.isEmpty())
        return TsqlMessages::invalidColumn(c);
    if (const QString c = afterPrefix(message, QLatin1String("ambiguous column name:")); !c.isEmpty())
        return TsqlMessages::ambiguousColumn(c);
    // SQLite's sum() past 64 bits: the server's SUM of bigint fails the same way.
    if (message == QLatin1String("integer overflow")) return TsqlMessages::arithmeticOverflow(QStringLiteral("bigint"));
    // A formula longer than SQLite's expression depth or parser stack take.
    if (message.startsWith(QLatin1String("Expression tree is too large")) ||
        message == QLatin1String("parser stack overflow"))
        return TsqlMessages::nestedTooDeeply();

    switch (code) {
        case SQLITE_CONSTRAINT_TRIGGER:
            // RAISE in a trigger of the database: its author's words, as a server trigger's error is.
            return message;
        case SQLITE_CONSTRAINT_NOTNULL: {
            const QString target = afterPrefix(message, QLatin1String("NOT NULL constraint failed:"));
            const int dot = int(target.lastIndexOf(QLatin1Char('.')));
            return TsqlMessages::nullNotAllowed(target.mid(dot + 1), shownTable(target.left(qMax(dot, 0))),
                                                statementKind(sql));
        }
        case SQLITE_CONSTRAINT_PRIMARYKEY:
        case SQLITE_CONSTRAINT_UNIQUE:
            return duplicate(db, code, afterPrefix(message, QLatin1String("UNIQUE constraint failed:")));
        case SQLITE_IOERR_SHORT_READ:
            // The file ended before a page SQLite knew of: cut short or being copied over.
            return replacedFile();
        default:
            break;
    }
    switch (code & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return QStringLiteral("数据库文件正被另一个连接锁定，语句没有执行。");
        case SQLITE_READONLY: return QStringLiteral("数据库文件是只读的，不能写入。");
        case SQLITE_FULL: return QStringLiteral("磁盘已满，数据库文件不能写入。");
        case SQLITE_IOERR: return QStringLiteral("读写数据库文件时出错。");
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return replacedFile();
        case SQLITE_CANTOPEN: return QStringLiteral("无法打开数据库文件。");
        case SQLITE_NOMEM: return QStringLiteral("内存不足，语句没有执行。");
        case SQLITE_TOOBIG: return QStringLiteral("值太大，语句没有执行。");
        case SQLITE_INTERRUPT: return QStringLiteral("语句被中断。");
        case SQLITE_CONSTRAINT: return QStringLiteral("语句与表的约束冲突，已终止。");
        default: return QStringLiteral("数据库不能执行该语句（错误代码 %1）。").arg(code);
    }
}

}  // namespace TsqlSqliteErrors
