/*
 * Runs the stats subcommand in-process through runBatch against a SQLite database made from the
 * statistics fixture, and checks stdout, stderr, the exit code and the files on disk. The stats
 * helper fixes the connection, a range from 202512 to 202601 and the mode, so each test adds only
 * the options it varies. The cli helper passes arguments through unchanged, for the sql subcommand
 * and for help. The temporary folder lasts for the whole test object, so output folders from
 * earlier tests stay in it, and init calls makeDatabase on the same path before every test.
 */
#include "support/BatchRun.h"
#include "support/TestPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// "paysum-cli stats" in-process on the statistics fixture: the set written and its id last,
// the default folder and range, and the exit codes with their messages.
class TestCliStats : public QObject {
    Q_OBJECT

private:
    // Created once per test object; QTemporaryDir removes it with its contents when the object is
    // destroyed.
    QTemporaryDir dir_;
    QString db_;

    using Run = BatchRun;
    Run cli(const QStringList& args) {
        return runBatch(args);
    }
    // The range crosses a year boundary, December to January. Extra options go after --mode.
    Run stats(const QString& mode, const QStringList& more = {}) {
        return cli(QStringList{QStringLiteral("stats"), QStringLiteral("--db"), QStringLiteral("Provider=SQLite;Data Source=") + db_,
                               QStringLiteral("--from"), QStringLiteral("202512"), QStringLiteral("--to"),
                               QStringLiteral("202601"), QStringLiteral("--mode"), mode} +
                   more);
    }
    // Only names that start with the id are counted, so two sets written to one folder are told
    // apart.
    static QStringList filesOf(const QString& folder, const QString& id) {
        return QDir(folder).entryList({id + QStringLiteral("*")}, QDir::Files);
    }

private Q_SLOTS:
    void init() {
        db_ = dir_.filePath(QStringLiteral("stats.db"));
        QFile f(TestPaths::fixture(QStringLiteral("statistics.sql")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // makeDatabase returns an error text, so an empty string means the script ran.
        QCOMPARE(TestPaths::makeDatabase(db_, QString::fromUtf8(f.readAll())), QString());
    }

    void writesTheSetAndPrintsItsId() {
        const QString out = dir_.filePath(QStringLiteral("out"));
        const Run r = stats(QStringLiteral("部门+月份"), {QStringLiteral("--out"), out});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        // The id is the last non-empty line of stdout, so any earlier lines do not matter.
        const QString id = r.out.split(u'\n', Qt::SkipEmptyParts).last();
        // 4 × 2 + 1 = 9 files carry this id.
        QCOMPARE(filesOf(out, id).size(), 4 * 2 + 1);  // four departments, the end marker
        QVERIFY(QFile::exists(QDir(out).filePath(id + QStringLiteral(".end"))));

        // A second set goes into the same folder, limited to department 04; filesOf keeps it apart
        // from the first set.
        const Run ranged = stats(QStringLiteral("职务"), {QStringLiteral("--out"), out, QStringLiteral("--depts"), QStringLiteral("04")});
        QCOMPARE(ranged.code, 0);
        // The trimmed stdout must be exactly the id here.
        QCOMPARE(filesOf(out, ranged.out.trimmed()).size(), 3);
    }

    // Without --out the set goes to dhget beside the program; without --depts every
    // department counts.
    void defaultFolderAndRange() {
        // Run in-process, so applicationDirPath is the test program's own folder.
        const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("dhget"));
        const Run r = stats(QStringLiteral("部门"));
        QCOMPARE(r.code, 0);
        const QString id = r.out.trimmed();
        const QStringList files = filesOf(folder, id);
        // The files are removed before the count is compared, so a failing comparison still leaves
        // the shared folder clean.
        for (const QString& f : files) QFile::remove(QDir(folder).filePath(f));
        QCOMPARE(files.size(), 3);
    }

    // Code 2 is for requests that are well formed but give nothing or pick nothing. Code 1 is for
    // malformed arguments. Messages are matched as substrings of stderr.
    void exitCodes_data() {
        QTest::addColumn<QStringList>("args");  // after "stats --db CONN"
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QStringList range{"--from", "202512", "--to", "202601"};
        // From later than to: the range is empty. The expected message has a \r\n inside it.
        QTest::newRow("no data") << QStringList{"--from", "202601", "--to", "202512", "--mode", "职务"} << 2
                                 << "没有查询到相关数据！\r\n请重新设定查询条件！";
        // 月份 is refused as a mode on its own, even though it appears inside the combined mode used
        // above.
        QTest::newRow("unknown mode") << range + QStringList{"--mode", "月份"} << 2 << "统计方式“月份”不是可选的统计方式";
        QTest::newRow("no mode") << range << 1 << "缺少 --mode\n用法：paysum-cli stats";
        QTest::newRow("bad period") << QStringList{"--from", "2025-12", "--to", "202601", "--mode", "职务"} << 1
                                    << "--from 应为 YYYYMM，即年份和 01 至 12 的月份（例如 202611），不是“2025-12”";
        // Only the start of the message is checked here, unlike the full text in the row above.
        QTest::newRow("month 13") << QStringList{"--from", "202512", "--to", "202613", "--mode", "职务"} << 1
                                  << "--to 应为 YYYYMM";
        QTest::newRow("unknown option") << range + QStringList{"--mode", "职务", "--table", "01"} << 1
                                        << "未知选项 --table\n用法：paysum-cli stats";
        // The window refuses an empty department range on both pages, and so do both commands.
        QTest::newRow("empty range") << range + QStringList{"--mode", "职务", "--depts", ""} << 2 << "没有选择部门范围！";
        // Whitespace alone counts as an empty range.
        QTest::newRow("blank range") << range + QStringList{"--mode", "职务", "--depts", " \t"} << 2
                                     << "没有选择部门范围！";
    }
    void exitCodes() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        // No row may create this folder.
        const QString out = dir_.filePath(QStringLiteral("never"));
        const Run r = cli(QStringList{QStringLiteral("stats"), QStringLiteral("--db"),
                                      QStringLiteral("Provider=SQLite;Data Source=") + db_, QStringLiteral("--out"), out} +
                          args);
        QCOMPARE(r.code, code);
        // Empty stdout: no set id is printed on failure.
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QDir(out).exists());
    }

    // Uses the sql subcommand to rewrite a formula in paycell2, so that a statement the stats run
    // builds fails.
    void failingStatementExitsOne() {
        const QString connection = QStringLiteral("Provider=SQLite;Data Source=") + db_;
        // The rewrite itself must succeed first, so a later failure comes from stats.
        QCOMPARE(cli({QStringLiteral("sql"), QStringLiteral("--db"), connection,
                      QStringLiteral("update paycell2 set formula1='pay_post' where cell_code='02'")})
                     .code,
                 0);
        const Run r = stats(QStringLiteral("职务"), {QStringLiteral("--out"), dir_.filePath(QStringLiteral("failed"))});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("统计没有完成：\n")), qPrintable(r.err));
        // The error quotes the failing SQL, which now contains the rewritten formula.
        QVERIFY2(r.err.contains(QStringLiteral("cast(pay_post as money)")), qPrintable(r.err));
    }

    void usageInTheToolsHelp() {
        const Run r = cli({QStringLiteral("--help")});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QStringLiteral("paysum-cli stats --db CONN --from YYYYMM --to YYYYMM --mode")), qPrintable(r.out));
        // The stats help lists the optional --depts, which the top-level usage line is not checked
        // for.
        QVERIFY(cli({QStringLiteral("stats"), QStringLiteral("--help")}).out.contains(QStringLiteral("[--depts RANGE]")));
    }
};

// A GUI-less application object still gives applicationDirPath for defaultFolderAndRange.
QTEST_GUILESS_MAIN(TestCliStats)
#include "tst_cli_stats.moc"
