#include "cli/Progress.h"
#include "support/TestPaths.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The batch tool's progress line: drawn and cleared on a terminal, nothing at all otherwise,
// for the library class and for the built program under a pseudo-terminal and a pipe.
class TestCliProgress : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void drawsAndClearsOneLine() {
        QString text;
        {
            QTextStream err(&text);
            Progress p(err, true);
            QVERIFY(p.isShown());
            p.step(QStringLiteral("演示数据库：表结构"));
            p.rows(7);  // too soon after the step: not drawn
            p.rows(4096, 4096);  // the last count always is
            p.step(QStringLiteral("演示数据库：索引"));
            p.rows(1234567);
        }
        QCOMPARE(text, QStringLiteral("\r\x1b[K演示数据库：表结构\r\x1b[K演示数据库：表结构：4,096/4,096 行"
                                      "\r\x1b[K演示数据库：索引\r\x1b[K"));
    }

    void nothingWhenNotATerminal() {
        QString text;
        QTextStream toText(&text);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("err.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QTextStream toFile(&file);
        for (QTextStream* s : {&toText, &toFile}) {
            Progress p(*s);
            QVERIFY(!p.isShown());
            p.step(QStringLiteral("汇总：汇总2026年11月的工资数据"));
            p.rows(10, 10);
            p.clear();
        }
        toFile.flush();
        QCOMPARE(text, QString());
        QCOMPARE(file.size(), 0);
    }

    // The program itself: progress on a terminal (a pseudo-terminal made by script(1)), and not
    // a byte of it when stderr is a pipe.
    void theProgramOnATerminalAndRedirected() {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("demo.db"));
        const QStringList args{QStringLiteral("demo-db"), db, QStringLiteral("--employees"), QStringLiteral("3000"),
                               QStringLiteral("--periods"), QStringLiteral("2")};
        const TestPaths::ProgramRun piped = TestPaths::runProgram(QStringLiteral("paysum-cli"), args);
        QCOMPARE(piped.code, 0);
        QCOMPARE(piped.err, QString());
        QVERIFY(piped.out.startsWith(db + QStringLiteral("：")));

        const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
        if (script.isEmpty()) QSKIP("script(1) from bsdutils is needed for a pseudo-terminal");
        QString command = TestPaths::program(QStringLiteral("paysum-cli"));
        for (const QString& a : args) command += QStringLiteral(" '") + a + QLatin1Char('\'');
        QProcess p;
        p.start(script, {QStringLiteral("-qec"), command, QStringLiteral("/dev/null")});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QString shown = TestPaths::programText(p.readAllStandardOutput());
        QVERIFY2(shown.contains(QStringLiteral("\r\x1b[K演示数据库：工资数据 2026-10（第 1/2 期）")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("\r\x1b[K演示数据库：索引")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("\r\x1b[K") + db + QStringLiteral("：")), qPrintable(shown));  // cleared first
    }
};

QTEST_GUILESS_MAIN(TestCliProgress)
#include "tst_cli_progress.moc"
