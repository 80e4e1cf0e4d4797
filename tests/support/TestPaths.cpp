#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <sqlite3.h>

namespace TestPaths {

QString fixture(const QString& name) { return QDir(QStringLiteral(PAYSUM_FIXTURES_DIR)).filePath(name); }

QString program(const QString& name) {
#ifdef Q_OS_WIN
    return QDir(QStringLiteral(PAYSUM_BIN_DIR)).filePath(name + QStringLiteral(".exe"));
#else
    return QDir(QStringLiteral(PAYSUM_BIN_DIR)).filePath(name);
#endif
}

QString makeDatabase(const QString& path, const QString& sqlScript) {
    QFile::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        const QString e = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return e;
    }
    char* msg = nullptr;
    QString error;
    if (sqlite3_exec(db, sqlScript.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK)
        error = QString::fromUtf8(msg ? msg : "script failed");
    sqlite3_free(msg);
    sqlite3_close(db);
    return error;
}

QString programText(const QByteArray& printed) {
    QString text = QString::fromLocal8Bit(printed);
#ifdef Q_OS_WIN
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
#endif
    return text;
}

ProgramRun runProgram(const QString& name, const QStringList& args, int timeoutMs) {
    QProcess p;
    p.start(program(name), args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return {-1, QString(), QStringLiteral("did not finish")};
    }
    return {p.exitCode(), programText(p.readAllStandardOutput()), programText(p.readAllStandardError())};
}

}  // namespace TestPaths
