#include "platform/ProgramFolder.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Where the suite's files go: beside the program where it may write there, else the user's
// data folder. The choice as such, the probe, and the built programs in a copied program
// folder, writable and mounted read-only (a private read-only bind mount: root writes
// through permission bits, not through a read-only mount; skipped where no mount can be made).
class TestProgramFolder : public QObject {
    Q_OBJECT

private:
    // The command run inside a private mount namespace where programDir is read-only.
    static QStringList readOnlyWrapper(const QString& programDir) {
        return {QStringLiteral("unshare"), QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                QStringLiteral("mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && exec \"$@\""), programDir};
    }
    static bool readOnlyMountWorks() {
#ifdef Q_OS_LINUX
        QTemporaryDir dir;
        QProcess p;
        const QStringList wrap = readOnlyWrapper(dir.path());
        p.start(wrap.first(), wrap.mid(1) + QStringList{QStringLiteral("sh"), QStringLiteral("-c"),
                                                        QStringLiteral("! touch \"$0\"/probe 2>/dev/null"), dir.path()});
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
               !QFile::exists(dir.filePath(QStringLiteral("probe")));
#else
        return false;
#endif
    }
    struct Ran {
        int code = -1;
        QString out;
        QString err;
    };
    static Ran run(const QStringList& wrapper, const QString& program, const QStringList& args, const QString& home) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess p;
        p.setProcessEnvironment(env);
        const QStringList command = wrapper + QStringList{program} + args;
        p.start(command.first(), command.mid(1));
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return {-1, QString(), QStringLiteral("did not finish")};
        }
        return {p.exitCode(), TestPaths::programText(p.readAllStandardOutput()), TestPaths::programText(p.readAllStandardError())};
    }

private Q_SLOTS:
    void choice_data() {
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("writable: beside the program") << true << QStringLiteral("/opt/pay");
        QTest::newRow("not writable: the user's folder") << false << QStringLiteral("/home/op/.local/share/paysum");
    }
    void choice() {
        QFETCH(bool, writable);
        QFETCH(QString, chosen);
        QCOMPARE(ProgramFolder::choose(QStringLiteral("/opt/pay"), writable, QStringLiteral("/home/op/.local/share/paysum")), chosen);
    }

    void probe() {
        QTemporaryDir dir;
        QVERIFY(ProgramFolder::isWritable(dir.path()));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(!ProgramFolder::isWritable(dir.filePath(QStringLiteral("missing"))));
        QCOMPARE(ProgramFolder::filesFor(dir.path()), dir.path());
        QCOMPARE(ProgramFolder::filesFor(QStringLiteral(" /nonexistent/pay/ ")), QStringLiteral(" /nonexistent/pay/ "));
#ifdef Q_OS_LINUX
        // The package manager's folders, even for root.
        QVERIFY(!ProgramFolder::isWritable(QStringLiteral("/usr/lib")));
#endif
        QVERIFY(ProgramFolder::userDataDir().endsWith(QStringLiteral("/paysum")));
    }

    // The batch tool writes its report sets, and the module reads Command.txt and finds the
    // launch record's relative database, in one and the same folder: beside the programs, or
    // in the user's data folder when the programs' folder is read-only.
    void programsAgree_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("writable program folder") << false;
        QTest::newRow("read-only program folder") << true;
    }
    void programsAgree() {
        QFETCH(bool, readOnly);
        if (readOnly && !readOnlyMountWorks())
            QSKIP("no private read-only bind mount here (unshare -m and mount need the right to mount)");
        QTemporaryDir root;
        const QString programs = QDir(root.path()).filePath(QStringLiteral("programs"));
        const QString home = QDir(root.path()).filePath(QStringLiteral("home"));
        const QString userFiles = QDir(home).filePath(QStringLiteral(".local/share/paysum"));
        QVERIFY(QDir().mkpath(programs) && QDir().mkpath(home));
        for (const QString& name : {QStringLiteral("paysum-cli"), QStringLiteral("paysum")})
            QVERIFY(QFile::copy(TestPaths::program(name), QDir(programs).filePath(QFileInfo(TestPaths::program(name)).fileName())));
        const QString files = readOnly ? userFiles : programs;
        const QString elsewhere = readOnly ? programs : userFiles;
        QVERIFY(QDir().mkpath(files));
        const QStringList wrapper = readOnly ? readOnlyWrapper(programs) : QStringList();

        // The set of a run without --out.
        const QString db = QDir(root.path()).filePath(QStringLiteral("stats.db"));
        QFile script(TestPaths::fixture(QStringLiteral("statistics.sql")));
        QVERIFY(script.open(QIODevice::ReadOnly));
        QCOMPARE(TestPaths::makeDatabase(db, QString::fromUtf8(script.readAll())), QString());
        const Ran stats = run(wrapper, QDir(programs).filePath(QStringLiteral("paysum-cli")),
                              {QStringLiteral("stats"), QStringLiteral("--db"), QStringLiteral("Provider=SQLite;Data Source=") + db,
                               QStringLiteral("--from"), QStringLiteral("202512"), QStringLiteral("--to"), QStringLiteral("202601"),
                               QStringLiteral("--mode"), QStringLiteral("部门")},
                              home);
        QVERIFY2(stats.code == 0, qPrintable(stats.err));
        const QString id = stats.out.trimmed().split(u'\n').last();
        QVERIFY2(QFile::exists(QDir(files).filePath(QStringLiteral("dhget/%1.end").arg(id))), qPrintable(files));
        QVERIFY(!QFileInfo::exists(QDir(elsewhere).filePath(QStringLiteral("dhget"))));

        // The module: the launch record from Command.txt there, its relative database taken
        // from there (missing on purpose: the module says so, naming where it looked, and ends).
        QFile command(QDir(files).filePath(QStringLiteral("Command.txt")));
        QVERIFY(command.open(QIODevice::WriteOnly));
        command.write("1,张会计,20261130090512,000001,Z,华兴机械,,操作员设定,岱禾工资管理系统,20261130090512,0,"
                      "Provider=SQLite;Data Source=nothere.db,0\r\n");
        command.close();
        const Ran module = run(wrapper, QDir(programs).filePath(QStringLiteral("paysum")), {}, home);
        QCOMPARE(module.code, 1);
        QVERIFY2(module.err.contains(QStringLiteral("不能启动")) &&
                     module.err.contains(QDir::toNativeSeparators(QDir(files).filePath(QStringLiteral("nothere.db")))),
                 qPrintable(module.err));
        QVERIFY(!QFileInfo::exists(QDir(elsewhere).filePath(QStringLiteral("Pay_Run"))));
    }
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
