#include "cli/ExportCommand.h"
#include "support/BatchRun.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// What the operator reads from the batch tool: Chinese messages that name what is missing
// or wrong before the command's usage, usage texts in Chinese around the option names, and
// a relative Data Source in --db taken from the folder the tool was started in.
class TestCliMessages : public QObject {
    Q_OBJECT

private:
    using Run = BatchRun;
    static Run cli(const QStringList& args) {
        return runBatch(args, [](const QStringList& a, QTextStream& o, QTextStream& e) { return runExportCommand(a, o, e); });
    }

private Q_SLOTS:
    // Every refusal happens before a database is opened: --db names a file that is nowhere.
    void refusals_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("err");  // what stderr starts with
        const QString db = QStringLiteral("Provider=SQLite;Data Source=nowhere/none.db");
        const QStringList range{"--from", "202610", "--to", "202611"};
        QTest::newRow("no command") << QStringList{} << 1 << "用法：paysum-cli COMMAND [OPTIONS]\n命令：\n";
        QTest::newRow("unknown command") << QStringList{"report"} << 1 << "未知命令：report\n用法：paysum-cli COMMAND";

        QTest::newRow("summary: nothing") << QStringList{"summary"} << 1
                                          << "缺少 --db、--period、--table\n用法：paysum-cli summary --db CONN";
        QTest::newRow("summary: no table") << QStringList{"summary", "--db", db, "--period", "202611"} << 1
                                           << "缺少 --table\n用法：paysum-cli summary";
        QTest::newRow("summary: no value") << QStringList{"summary", "--db", db, "--period"} << 1
                                           << "--period 缺少值\n用法：paysum-cli summary";
        QTest::newRow("summary: empty range")
            << QStringList{"summary", "--db", db, "--period", "202611", "--table", "01", "--depts", ""} << 2
            << "没有选择部门范围！\n";

        QTest::newRow("stats: nothing") << QStringList{"stats"} << 1
                                        << "缺少 --db、--from、--to、--mode\n用法：paysum-cli stats --db CONN";
        QTest::newRow("stats: no mode") << QStringList{"stats", "--db", db} + range << 1
                                        << "缺少 --mode\n用法：paysum-cli stats";
        QTest::newRow("stats: unknown option") << QStringList{"stats", "--db", db, "--period", "202611"} << 1
                                               << "未知选项 --period\n用法：paysum-cli stats";
        QTest::newRow("stats: bad period") << QStringList{"stats", "--db", db, "--from", "2026-10", "--to", "202611",
                                                          "--mode", "部门"}
                                           << 1 << "--from 应为 YYYYMM，即年份和 01 至 12 的月份（例如 202611），不是“2026-10”\n";
        QTest::newRow("stats: empty range")
            << QStringList{"stats", "--db", db, "--mode", "部门", "--depts", ""} + range << 2 << "没有选择部门范围！\n";
        QTest::newRow("stats: blank range")
            << QStringList{"stats", "--db", db, "--mode", "部门", "--depts", "   "} + range << 2 << "没有选择部门范围！\n";

        QTest::newRow("formulas: nothing") << QStringList{"formulas"} << 1
                                           << "缺少 --db、--from、--to\n用法：paysum-cli formulas --db CONN";
        QTest::newRow("formulas: set alone") << QStringList{"formulas", "--db", db, "--set", "tax=扣款"} + range << 1
                                             << "缺少 --period、--table\n用法：paysum-cli formulas";

        QTest::newRow("sql: nothing") << QStringList{"sql"} << 1
                                      << "缺少 --db、STATEMENT（或 --file F）\n用法：paysum-cli sql --db CONN";
        QTest::newRow("sql: both") << QStringList{"sql", "--db", db, "--file", "s.sql", "select 1"} << 1
                                   << "STATEMENT 和 --file F 只能给一个\n用法：paysum-cli sql";
        QTest::newRow("sql: no value") << QStringList{"sql", "select 1", "--db"} << 1 << "--db 缺少值\n用法：paysum-cli sql";
        QTest::newRow("sql: unknown option") << QStringList{"sql", "--database", db} << 1
                                             << "未知选项 --database\n用法：paysum-cli sql";

        QTest::newRow("export: nothing")
            << QStringList{"export"} << 1
            << "缺少 --dir、--set、(--pdf FILE | --csv FILE | --xlsx FILE | --text | --chart FILE)\n用法：paysum-cli export";
        QTest::newRow("export: no file") << QStringList{"export", "--dir", "d", "--set", "1", "--pdf"} << 1
                                         << "--pdf 缺少值\n用法：paysum-cli export";

        QTest::newRow("demo-db: nothing") << QStringList{"demo-db"} << 1 << "缺少 PATH\n用法：paysum-cli demo-db PATH";
        QTest::newRow("demo-db: two paths") << QStringList{"demo-db", "nowhere/a.db", "nowhere/b.db"} << 1
                                            << "只能给一个 PATH，又给了 nowhere/b.db\n用法：paysum-cli demo-db";
        QTest::newRow("demo-db: not a number") << QStringList{"demo-db", "nowhere/a.db", "--tables", "two"} << 1
                                               << "--tables 需要一个数，不是“two”\n用法：paysum-cli demo-db";
    }
    void refusals() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, err);
        const Run r = cli(args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.startsWith(err), qPrintable(r.err));
        QCOMPARE(r.out, QString());
        QVERIFY(!QDir(QStringLiteral("nowhere")).exists());
    }

    // "COMMAND --help": the synopsis keeps the option names and placeholders, the words that
    // explain it are Chinese.
    void usageTexts_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("synopsis");
        QTest::newRow("sql") << "sql" << "paysum-cli sql --db CONN [--file F | STATEMENT]";
        QTest::newRow("summary") << "summary" << "paysum-cli summary --db CONN --period YYYYMM --table CODE";
        QTest::newRow("stats") << "stats" << "paysum-cli stats --db CONN --from YYYYMM --to YYYYMM --mode";
        QTest::newRow("export") << "export" << "paysum-cli export --dir DIR --set ID";
        QTest::newRow("demo-db") << "demo-db" << "paysum-cli demo-db PATH [--employees N]";
        QTest::newRow("formulas") << "formulas" << "paysum-cli formulas --db CONN --from YYYYMM --to YYYYMM";
    }
    void usageTexts() {
        QFETCH(QString, command);
        QFETCH(QString, synopsis);
        const Run r = cli({command, QStringLiteral("--help")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err, QString());
        QVERIFY2(r.out.startsWith(QStringLiteral("用法：") + synopsis), qPrintable(r.out));
        // The explaining lines: indented, not a continued synopsis ("[--...").
        static const QRegularExpression chinese(QStringLiteral("\\p{Han}"));
        static const QRegularExpression englishWord(QStringLiteral("\\b(the|and|of|a|or|writes|prints)\\b"));
        int explaining = 0;
        for (const QString& line : r.out.split(u'\n', Qt::SkipEmptyParts)) {
            const QString t = line.trimmed();
            if (!line.startsWith(QLatin1String("  ")) || t.startsWith(u'[') || t.startsWith(u'-')) continue;
            ++explaining;
            QVERIFY2(t.contains(chinese) && !t.contains(englishWord), qPrintable(line));
        }
        QVERIFY2(explaining > 0, qPrintable(r.out));

        const Run all = cli({QStringLiteral("--help")});
        QVERIFY2(all.out.startsWith(QStringLiteral("用法：paysum-cli COMMAND [OPTIONS]\n命令：\n")), qPrintable(all.out));
        QVERIFY(all.out.contains(synopsis));
        QVERIFY(all.out.endsWith(QStringLiteral("COMMAND --help 显示该命令的用法。\n")));
    }

    // The built program started in a folder of the operator's: "Data Source=data/pay.db" is
    // that folder's file for every command that opens a database (the program's own folder
    // holds no such file).
    void relativeDataSourceFromTheCurrentFolder_data() {
        QTest::addColumn<QStringList>("args");  // after "--db CONN"
        QTest::addColumn<QString>("out");       // what stdout starts with
        QTest::newRow("sql") << QStringList{"sql", "select count(*) as n from paydata where pay_month = '11'"} << "n\n20\n";
        QTest::newRow("summary") << QStringList{"summary", "--period", "202611", "--table", "01", "--out", "out"} << "";
        QTest::newRow("stats") << QStringList{"stats", "--from", "202610", "--to", "202611", "--mode", "部门", "--out", "out"}
                               << "";
        QTest::newRow("formulas") << QStringList{"formulas", "--from", "202611", "--to", "202611"} << "期间\t工资表\t";
    }
    void relativeDataSourceFromTheCurrentFolder() {
        QFETCH(QStringList, args);
        QFETCH(QString, out);
        QTemporaryDir work;
        QVERIFY(QDir(work.path()).mkpath(QStringLiteral("data")));
        const TestPaths::ProgramRun made = TestPaths::runProgram(
            QStringLiteral("paysum-cli"), {QStringLiteral("demo-db"), work.filePath(QStringLiteral("data/pay.db")),
                                           QStringLiteral("--employees"), QStringLiteral("20"), QStringLiteral("--periods"),
                                           QStringLiteral("2")});
        QVERIFY2(made.code == 0, qPrintable(made.err));
        QVERIFY(!QFile::exists(QFileInfo(TestPaths::program(QStringLiteral("paysum-cli"))).dir().filePath(QStringLiteral("data/pay.db"))));

        QStringList full{args.first(), QStringLiteral("--db"), QStringLiteral("Provider=SQLite;Data Source=data/pay.db")};
        full << args.mid(1);
        QProcess p;
        p.setWorkingDirectory(work.path());
        p.start(TestPaths::program(QStringLiteral("paysum-cli")), full);
        QVERIFY(p.waitForFinished(120000));
        const QString err = TestPaths::programText(p.readAllStandardError());
        const QString printed = TestPaths::programText(p.readAllStandardOutput());
        QVERIFY2(p.exitCode() == 0, qPrintable(err));
        QCOMPARE(err, QString());
        QVERIFY2(printed.startsWith(out), qPrintable(printed));
        if (full.contains(QStringLiteral("out"))) {
            // The set went where --out said, relative to the same folder.
            const QString id = printed.trimmed();
            QVERIFY2(QFile::exists(QDir(work.filePath(QStringLiteral("out"))).filePath(id + QStringLiteral(".end"))),
                     qPrintable(id));
        }
    }

    // "export" runs in a program of its own beside the batch tool: handed over with its
    // arguments as they came (blanks, quotes, Chinese), its output and its exit code.
    void exportIsHandedOverWhole_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("usage") << QStringList{"export", "--dir", "d", "--set", "1", "--pdf"};
        QTest::newRow("a set that is not there")
            << QStringList{"export", "--dir", QStringLiteral("报表 \"一\" 月"), "--set", "1", "--text"};
        QTest::newRow("help") << QStringList{"export", "--help"};
    }
    void exportIsHandedOverWhole() {
        QFETCH(QStringList, args);
        const Run inProcess = cli(args);
        const TestPaths::ProgramRun handed = TestPaths::runProgram(QStringLiteral("paysum-cli"), args);
        QCOMPARE(handed.code, inProcess.code);
        QCOMPARE(handed.out, inProcess.out);
        QCOMPARE(handed.err, inProcess.err);
    }

    // Without its companion the batch tool says which program is missing.
    void exportWithoutItsProgram() {
        QTemporaryDir alone;
        const QString cli = TestPaths::program(QStringLiteral("paysum-cli"));
        const QString copy = QDir(alone.path()).filePath(QFileInfo(cli).fileName());
        QVERIFY(QFile::copy(cli, copy));
        QProcess p;
        p.start(copy, {QStringLiteral("export"), QStringLiteral("--help")});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        const QString err = TestPaths::programText(p.readAllStandardError());
        QVERIFY2(err.startsWith(QStringLiteral("找不到程序：")) && err.contains(QStringLiteral("paysum-export")), qPrintable(err));
        QCOMPARE(p.readAllStandardOutput(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestCliMessages)
#include "tst_cli_messages.moc"
