#include "support/TestPaths.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Every windowed program answers --help on the console without a display, and a program
// started where nobody can see a window ends with its message instead of waiting.
class TestProgramHelp : public QObject {
    Q_OBJECT

    struct Ran {
        bool finished = false;
        int code = -1;
        QString out, err;
    };

    static Ran runProgram(const QString& name, const QStringList& args, const QProcessEnvironment& env) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(TestPaths::program(name), args);
        Ran r;
        if (!p.waitForStarted(10000)) return r;
        // A bound on a hang, not a measure of speed.
        r.finished = p.waitForFinished(60000);
        if (!r.finished) p.kill(), p.waitForFinished();
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

private Q_SLOTS:
    void helpWithoutDisplay_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("usage");
        for (const char* arg : {"--help", "-h", "/?"}) {
            QTest::addRow("paysum %s", arg) << "paysum" << arg << "用法：paysum";
            QTest::addRow("paymenu %s", arg) << "paymenu" << arg << "用法：paymenu";
            QTest::addRow("yListViewer %s", arg) << "yListViewer" << arg << "yListViewer 报表编号";
        }
    }
    void helpWithoutDisplay() {
        QFETCH(QString, program);
        QFETCH(QString, argument);
        QFETCH(QString, usage);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        const Ran r = runProgram(program, {argument}, env);
        QVERIFY2(r.finished, "the program did not end");
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(usage), qPrintable(r.out + r.err));
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    }

    // Offscreen, a refusal is told on the console and the program ends.
    void refusalEndsOffscreen_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("module without a launch record") << "paysum" << QStringList() << 0 << "请在菜单中调用!";
        QTest::newRow("viewer, unknown report") << "yListViewer" << QStringList{QStringLiteral("--nonsense")} << 1
                                                << "--nonsense";
        QTest::newRow("viewer, no report") << "yListViewer" << QStringList() << 1 << "yListViewer 报表编号";
    }
    void refusalEndsOffscreen() {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        // A copy of the program in a folder of its own: no Command.txt or report sets beside it.
        QTemporaryDir dir;
        const QString copy = dir.filePath(QFileInfo(TestPaths::program(program)).fileName());
        QVERIFY(QFile::copy(TestPaths::program(program), copy));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(copy, args);
        QVERIFY(p.waitForStarted(10000));
        const bool finished = p.waitForFinished(60000);
        if (!finished) p.kill(), p.waitForFinished();
        QVERIFY2(finished, "the program waited for a click nobody can give");
        QCOMPARE(p.exitCode(), code);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        QVERIFY2(err.contains(message), qPrintable(err));
    }

    // No Qt warning on the way, also where the session names no runtime folder.
    void exportWithoutRuntimeFolderIsQuiet() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        QTemporaryDir dir;
        const Ran r = runProgram(QStringLiteral("paysum-cli"),
                                 {QStringLiteral("export"), QStringLiteral("--dir"), dir.path(), QStringLiteral("--set"),
                                  QStringLiteral("1"), QStringLiteral("--text")},
                                 env);
        QVERIFY(r.finished);
        QVERIFY2(!r.err.contains(QStringLiteral("QStandardPaths")) && !r.err.contains(QStringLiteral("qt.")), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestProgramHelp)
#include "tst_program_help.moc"
