/*
 * Calls the summary, export and sql commands directly as functions, with string streams for stdout
 * and stderr and a FileWriter that is either the real disk or a FailingFileWriter. Fault tests
 * first run a command with a writer built with 0, which lets the command succeed and counts its
 * write steps. They then rerun the command once for each step, with a writer that fails at that
 * step. Each run checks the exit code, the message and that no new file is left. init clears the
 * output folder and builds a new database from the summary fixture. The Linux-only tests start the
 * built program as a child process, or mount a small tmpfs, to get real full-device errors.
 */
#include "cli/ExportCommand.h"
#include "output/ReportSetWriter.h"
#include "cli/SqlCommand.h"
#include "cli/SummaryCommand.h"
#include "platform/GbkText.h"
#include "platform/SettingsStore.h"
#include "summary/ItemChoice.h"
#include "support/FailingFileWriter.h"
#include "support/TestPaths.h"
#include "viewer/ReportSetReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

// Faults and bad input through the batch tool, run in-process: a disk that fails at every
// step of a write, scripts in the wrong encoding, texts that would break a header file,
// choices that name nothing. Each case checks the message, the exit code and the disk.
class TestFaults : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString db_;

    // The code stays at -1 until the command returns.
    struct Run {
        int code = -1;
        QString out;
        QString err;
    };
    using Command = int (*)(const QStringList&, QTextStream&, QTextStream&, FileWriter&);
    // Both streams write into the Run's strings. They are flushed before returning because
    // QTextStream buffers, and the strings could otherwise be incomplete.
    static Run run(Command command, const QStringList& args, FileWriter& files = FileWriter::disk()) {
        Run r;
        QTextStream out(&r.out), err(&r.err);
        r.code = command(args, out, err, files);
        out.flush();
        err.flush();
        return r;
    }
    // runSqlCommand writes no files, so the writer is ignored.
    static int sql(const QStringList& a, QTextStream& o, QTextStream& e, FileWriter&) { return runSqlCommand(a, o, e); }

    QString conn() const { return QStringLiteral("Provider=SQLite;Data Source=") + db_; }
    QString outDir() const { return dir_.filePath(QStringLiteral("dhget")); }
    // The period value is at index 3, which badChoices overwrites. Extra options come after --out,
    // so an extra --table follows the default one.
    QStringList summaryArgs(const QStringList& extra = {}) const {
        return QStringList{QStringLiteral("--db"), conn(), QStringLiteral("--period"), QStringLiteral("202611"),
                           QStringLiteral("--table"), QStringLiteral("01"), QStringLiteral("--out"), outDir()} +
               extra;
    }
    // A folder that does not exist gives an empty list, the same as an empty folder.
    QStringList filesIn(const QString& dir) const { return QDir(dir).entryList(QDir::Files); }
    // A file that cannot be opened reads as empty.
    static QByteArray contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeBytes(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), qint64(bytes.size()));
    }
    QString scalar(const QString& statement) {
        const Run r = run(sql, {QStringLiteral("--db"), conn(), statement});
        return r.code == 0 ? r.out.section(QLatin1Char('\n'), 1, 1) : QStringLiteral("error: ") + r.err;
    }

private Q_SLOTS:
    void init() {
        // outDir is inside the shared dir_, so a set from an earlier test would otherwise still be
        // there.
        QDir(outDir()).removeRecursively();
        db_ = dir_.filePath(QStringLiteral("pay.db"));
        // Removed first so that makeDatabase starts from no file.
        QFile::remove(db_);
        QFile f(TestPaths::fixture(QStringLiteral("summary.sql")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(TestPaths::makeDatabase(db_, QString::fromUtf8(f.readAll())), QString());
    }

    // Every step of writing the set (open, write, put in place, for header, data and end
    // marker) failing in turn: exit 1 with the reason, and no file of the set left.
    void fullDiskWhileWritingTheSet() {
        // Built with 0, the writer lets every step through; steps() then gives the number of write
        // steps one whole set takes.
        FailingFileWriter counting(0);
        const Run whole = run(runSummaryCommand, summaryArgs(), counting);
        QCOMPARE(whole.code, 0);
        QVERIFY(counting.steps() >= 8);
        // Clears the successful set so that each failing run starts from an empty folder.
        QDir(outDir()).removeRecursively();
        // Steps are numbered from 1 to the counted total, so every step fails once, the last step
        // included.
        for (int step = 1; step <= counting.steps(); ++step) {
            FailingFileWriter failing(step);
            const Run r = run(runSummaryCommand, summaryArgs(), failing);
            QVERIFY2(r.code == 1, qPrintable(QStringLiteral("step %1: exit %2").arg(step).arg(r.code)));
            QVERIFY2(r.err.contains(QStringLiteral("无法写入报表文件")) && r.err.contains(FailingFileWriter::message()),
                     qPrintable(r.err));
            // Empty stdout: no set id was printed.
            QCOMPARE(r.out, QString());  // no set id: nothing was written
            QCOMPARE(filesIn(outDir()), QStringList());
        }
    }

    // A viewer started after page 1 learns that the set will not be finished when the end
    // marker cannot be written: the writer removes the set and the reader stops waiting.
    void viewerToldWhenTheEndMarkerFails() {
        FailingFileWriter counting(0);
        // A probe run on a one-page set measures how many steps this smaller set takes.
        ReportFileSet probe(outDir(), counting);
        QString error;
        QVERIFY(probe.prepare([] { return 0.5; }, &error));
        RecordSet rows;
        rows.appendField(QStringLiteral("dept_name"), FieldType::Text, 30);
        // Sixteen header texts, the same for every page. The record set has one text field and no
        // rows.
        const QStringList header{"92", "", "LUD515.N01.V01", "表", "部门名称", "", "1200", "3", "0", "0110",
                                 "", "", "", "", "", ""};
        // Every page number gets the same page.
        auto page = [&](int) { return ReportPage{header, rows, QString()}; };
        QVERIFY(writeReportSet(probe, 1, page, {}).ok());
        // Removes the probe's files so the real run starts from an empty folder.
        probe.removeFiles();

        // Fails only at the last counted step, after every page is written.
        FailingFileWriter failing(counting.steps());  // the last step: making the end marker durable
        ReportFileSet set(outDir(), failing);
        QVERIFY(set.prepare([] { return 0.25; }, &error));
        std::unique_ptr<ReportSetReader> viewer;
        // The callback gets the set id while the set is being written. It opens a reader on it and
        // returns whether the reader sees the set as Receiving.
        const SetOutcome out = writeReportSet(set, 1, page, [&](const QString& id, QString*) {
            viewer = std::make_unique<ReportSetReader>(outDir(), id);
            viewer->refresh();
            return viewer->state() == ReportSetReader::State::Receiving;
        });
        QVERIFY(!out.ok());
        QVERIFY2(out.error.contains(FailingFileWriter::message()), qPrintable(out.error));
        // The writer removed every file of the set after the failure.
        QCOMPARE(filesIn(outDir()), QStringList());
        QVERIFY(viewer);
        // A second refresh after the failure moves the reader from Receiving to Failed, and its
        // error says the set was not finished.
        viewer->refresh();
        QCOMPARE(int(viewer->state()), int(ReportSetReader::State::Failed));
        QVERIFY2(viewer->error().contains(QStringLiteral("没有写完")), qPrintable(viewer->error()));
    }

    // An export that fails at any step leaves the file that was there before untouched; the
    // last step is the one where the last buffered bytes are written.
    void fullDiskWhileExporting_data() {
        QTest::addColumn<QString>("option");
        QTest::newRow("csv") << QStringLiteral("--csv");
        QTest::newRow("pdf") << QStringLiteral("--pdf");
        QTest::newRow("xlsx") << QStringLiteral("--xlsx");
    }
    void fullDiskWhileExporting() {
        QFETCH(QString, option);
        // The set is written to the real disk. Only the export goes through the counting and
        // failing writers.
        const Run made = run(runSummaryCommand, summaryArgs());
        QCOMPARE(made.code, 0);
        const QString id = made.out.trimmed();
        const QString target = dir_.filePath(QStringLiteral("export.out"));
        const QStringList args{QStringLiteral("--dir"), outDir(), QStringLiteral("--set"), id, option, target};
        FailingFileWriter counting(0);
        QCOMPARE(run(runExportCommand, args, counting).code, 0);
        QVERIFY(counting.steps() >= 3);
        for (int step = 1; step <= counting.steps(); ++step) {
            // The target is reset before each run, so any change by a failed export would show.
            writeBytes(target, "the earlier export");
            FailingFileWriter failing(step);
            const Run r = run(runExportCommand, args, failing);
            QVERIFY2(r.code == 1, qPrintable(QStringLiteral("step %1: exit %2").arg(step).arg(r.code)));
            QVERIFY2(r.err.contains(QStringLiteral("无法写入")), qPrintable(r.err));
            QCOMPARE(contents(target), QByteArray("the earlier export"));
            // Only export.out matches, so no temporary or partial file is left beside the target.
            QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral("export.out*")}, QDir::Files),
                     QStringList{QStringLiteral("export.out")});
        }
    }

#ifdef Q_OS_LINUX
    // Text on stdout redirected to a full device is a failure, not a success.
    void textExportToAFullDevice() {
        const Run made = run(runSummaryCommand, summaryArgs());
        QCOMPARE(made.code, 0);
        QProcess p;
        // Every write to /dev/full fails with "no space left".
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
        p.start(TestPaths::program(QStringLiteral("paysum-cli")),
                {QStringLiteral("export"), QStringLiteral("--dir"), outDir(), QStringLiteral("--set"),
                 made.out.trimmed(), QStringLiteral("--text")});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        // The child's stderr bytes are turned into text with programText before they are searched.
        QVERIFY2(TestPaths::programText(p.readAllStandardError()).contains(QStringLiteral("无法写出")),
                 qPrintable(TestPaths::programText(p.readAllStandardError())));
    }
#endif

#ifdef Q_OS_LINUX
    // The real thing: a small file system filled to the last byte. Every export and the
    // settings fail with the system's reason, exit 1, and leave the earlier file as it was
    // and nothing beside it; text on stdout into a file there fails too.
    void exportsIntoAFullFileSystem() {
        // Mounting needs root, so the test is skipped rather than failed without it.
        if (::geteuid() != 0) QSKIP("mounting a small tmpfs needs root; the injected full disk above covers the same steps");
        QTemporaryDir mountPoint;
        QVERIFY(mountPoint.isValid());
        QProcess mount;
        mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                              QStringLiteral("size=256k"), QStringLiteral("tmpfs"), mountPoint.path()});
        if (!mount.waitForFinished(30000) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
            QSKIP(qPrintable(QStringLiteral("cannot mount a small tmpfs here: ") +
                             TestPaths::programText(mount.readAllStandardError()).trimmed()));
        // Unmounts lazily on every way out of the test, a failing comparison included.
        const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), mountPoint.path()}); });
        const QDir full(mountPoint.path());

        const Run made = run(runSummaryCommand, summaryArgs());
        QCOMPARE(made.code, 0);
        const QString id = made.out.trimmed();
        const QStringList kinds{QStringLiteral("csv"), QStringLiteral("pdf"), QStringLiteral("xlsx")};
        // The earlier files are written while space is still free.
        for (const QString& kind : kinds) writeBytes(full.filePath(QStringLiteral("earlier.") + kind), "the earlier export");
        SettingsStore settings(full.filePath(QStringLiteral("settings")));
        QString error;
        // Saved before filling, so an ini exists to be kept whole later.
        QVERIFY2(settings.set(QStringLiteral("paysum"), QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"), &error),
                 qPrintable(error));
        const QString ini = full.filePath(QStringLiteral("settings/paysum.ini"));
        const QByteArray iniBefore = contents(ini);
        QVERIFY(!iniBefore.isEmpty());
        {
            // Writes 4096-byte blocks until a short write, then single bytes until none fits, so
            // no free byte is left. Unbuffered makes each write reach the file system at once.
            QFile filler(full.filePath(QStringLiteral("filler")));
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size()) {
            }
            while (filler.write("x", 1) == 1) {
            }
        }
        // Hidden files are listed too, so a leftover dot-file from a failed write would show in
        // the comparison at the end.
        const QStringList before = full.entryList(QDir::Files | QDir::Hidden, QDir::Name);

        for (const QString& kind : kinds) {
            const QString target = full.filePath(QStringLiteral("earlier.") + kind);
            const Run r = run(runExportCommand, {QStringLiteral("--dir"), outDir(), QStringLiteral("--set"), id,
                                                 QStringLiteral("--") + kind, target});
            QVERIFY2(r.code == 1, qPrintable(kind + QStringLiteral(": exit %1").arg(r.code)));
            // The system's own reason must appear in the message next to the tool's text.
            QVERIFY2(r.err.contains(QStringLiteral("无法写入")) && r.err.contains(QStringLiteral("No space left on device")),
                     qPrintable(r.err));
            QCOMPARE(contents(target), QByteArray("the earlier export"));
        }
        QProcess text;
        // The redirection creates report.txt, which is why it is added to the expected list below.
        text.setStandardOutputFile(full.filePath(QStringLiteral("report.txt")));
        text.start(TestPaths::program(QStringLiteral("paysum-cli")),
                   {QStringLiteral("export"), QStringLiteral("--dir"), outDir(), QStringLiteral("--set"), id,
                    QStringLiteral("--text")});
        QVERIFY(text.waitForFinished(60000));
        QCOMPARE(text.exitCode(), 1);
        QVERIFY2(TestPaths::programText(text.readAllStandardError()).contains(QStringLiteral("无法写出")), "no message");

        // A 3000-character value makes the new ini larger than the old one, so it cannot fit.
        QVERIFY(!settings.set(QStringLiteral("paysum"), QStringLiteral("s"), QStringLiteral("k"), QString(3000, QLatin1Char('v')),
                              &error));
        QVERIFY2(error.contains(QStringLiteral("无法保存设置文件")), qPrintable(error));
        QCOMPARE(contents(ini), iniBefore);
        QCOMPARE(full.entryList(QDir::Files | QDir::Hidden, QDir::Name), before + QStringList{QStringLiteral("report.txt")});
        // The settings folder holds only the ini: no temporary file is left from the failed save.
        QCOMPARE(QDir(full.filePath(QStringLiteral("settings"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("paysum.ini")});
    }
#endif

    // Settings that cannot be stored are reported; the old file stays whole.
    void settingsThatCannotBeStored() {
        const QString blocked = dir_.filePath(QStringLiteral("settings-blocked"));
        // A plain file stands where the store expects its folder.
        writeBytes(blocked, "a file where the settings folder should be");
        SettingsStore settings(blocked);
        QString error;
        QVERIFY(!ItemChoice::SaveItem(settings, Period::fromText(QStringLiteral("2026年11月")), QStringLiteral("01"),
                                      {QStringLiteral("奖金")}, &error));
        QVERIFY2(error.contains(QStringLiteral("无法保存设置文件")), qPrintable(error));
        // The blocking file is untouched.
        QCOMPARE(contents(blocked), QByteArray("a file where the settings folder should be"));

        // The same save into a usable folder succeeds, so the failure above comes only from the
        // path.
        SettingsStore fine(dir_.filePath(QStringLiteral("settings")));
        QVERIFY(ItemChoice::SaveItem(fine, Period::fromText(QStringLiteral("2026年11月")), QStringLiteral("01"),
                                     {QStringLiteral("奖金")}, &error));
    }

    // Script files are read as UTF-8 (with or without a byte order mark) or GBK, never guessed.
    void scriptEncodings_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");  // ini_v of the new row afterwards
        // Each row appends the value bytes and the closing "')" with a newline.
        const QByteArray insert = "insert into ini values ('T', 'x', '";
        QTest::newRow("utf-8") << insert + QStringLiteral("工资").toUtf8() + "')\n" << 0 << QString()
                               << QStringLiteral("工资");
        // EF BB BF is the UTF-8 byte order mark.
        QTest::newRow("utf-8 with bom") << "\xEF\xBB\xBF" + insert + QStringLiteral("工资").toUtf8() + "')\n" << 0
                                        << QString() << QStringLiteral("工资");
        QTest::newRow("gbk") << insert + GbkText::encode(QStringLiteral("工资")) + "')\n" << 0 << QString()
                             << QStringLiteral("工资");
        QTest::newRow("neither, line 3")
            << "select 1\nGO\n" + insert + "\x80\xFF\xFE')\n" << 1 << QStringLiteral("第 3 行既不是 UTF-8 文本也不是 GBK 文本")
            << QString();
    }
    void scriptEncodings() {
        QFETCH(QByteArray, script);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        const QString path = dir_.filePath(QStringLiteral("script.sql"));
        writeBytes(path, script);
        const Run r = run(sql, {QStringLiteral("--db"), conn(), QStringLiteral("--file"), path});
        QCOMPARE(r.code, code);
        // Rows with no message expect stderr to be empty.
        QVERIFY2(message.isEmpty() ? r.err.isEmpty() : r.err.contains(message), qPrintable(r.err));
        const QString now = scalar(QStringLiteral("select count(*) as n from ini where ini_t = 'T'"));
        // stored is empty only for the failing row, which expects no row; every other row expects
        // exactly one.
        QCOMPARE(now, stored.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
        if (!stored.isEmpty()) QCOMPARE(scalar(QStringLiteral("select ini_v from ini where ini_t = 'T'")), stored);
    }

    // A batch with several queries prints every result set in order.
    void everyResultSetOfABatch() {
        // The update gives no result set, so it adds nothing to the output.
        const Run r = run(sql, {QStringLiteral("--db"), conn(),
                                QStringLiteral("select 1 as a; update ini set ini_v = ini_v where 1 = 0; "
                                               "select 'x' as b, 2 as c")});
        QCOMPARE(r.err, QString());
        // Each result set prints a tab-separated header line and then its rows, one after another.
        QCOMPARE(r.out, QStringLiteral("a\n1\nb\tc\nx\t2\n"));
    }

    // Wrong or empty choices: the message says what is wrong, and nothing is written.
    void badChoices_data() {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("period");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QString p = QStringLiteral("202611");
        // The first item is accepted and the message names only the second.
        QTest::newRow("unknown item") << QStringList{"--items", "奖金,加班费"} << p << 2
                                      << QStringLiteral("没有可汇总的工资项目“加班费”");
        // An item that is not summed gets the same message as an unknown name.
        QTest::newRow("item not summed") << QStringList{"--items", "备注"} << p << 2
                                         << QStringLiteral("没有可汇总的工资项目“备注”");
        QTest::newRow("empty range") << QStringList{"--depts", ""} << p << 2 << QStringLiteral("没有选择部门范围！");
        QTest::newRow("blank range") << QStringList{"--depts", "  "} << p << 2 << QStringLiteral("没有选择部门范围！");
        QTest::newRow("period without data") << QStringList{} << QStringLiteral("202501") << 2
                                             << QStringLiteral("2025年01月没有工资数据");
        // The message lists the tables that the period does have.
        QTest::newRow("table not in period") << QStringList{"--table", "07"} << p << 2
                                             << QStringLiteral("2026年11月没有工资表“07”（有：01）");
        // Malformed input exits 1, while a well-formed request that finds nothing exits 2.
        QTest::newRow("period with dash") << QStringList{} << QStringLiteral("2026-11") << 1
                                          << QStringLiteral("--period 应为 YYYYMM");
        QTest::newRow("month 13") << QStringList{} << QStringLiteral("202613") << 1
                                  << QStringLiteral("不是“202613”");
        // The unit name must be encodable in GBK; the message names the first character that is
        // not.
        QTest::newRow("unit GBK cannot hold") << QStringList{"--unit", "岱禾😀"} << p << 1
                                              << QStringLiteral("单位名称中的字符“😀”不能用 GBK 编码保存");
    }
    void badChoices() {
        QFETCH(QStringList, extra);
        QFETCH(QString, period);
        QFETCH(int, code);
        QFETCH(QString, message);
        // args[3] is the value after --period in summaryArgs.
        QStringList args = summaryArgs(extra);
        args[3] = period;
        const Run r = run(runSummaryCommand, args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(r.out, QString());
        // No files are written, even for the rows that exit 1.
        QCOMPARE(filesIn(outDir()), QStringList());
    }

    // Commas and line breaks from the database keep the header's shape; the viewer reads it.
    void headerTextsFromTheDatabase() {
        // An update that succeeds gives an empty string through scalar.
        QCOMPARE(scalar(QStringLiteral("update payitem set item_name = '奖金,补贴' where item_field = 'b001'")),
                 QString());
        QCOMPARE(scalar(QStringLiteral("insert into ini values ('LUD515', '1', '审核：\r\n张三')")),
                 QString());
        const Run r = run(runSummaryCommand, summaryArgs({QStringLiteral("--unit"), QStringLiteral("岱禾\r\n软件")}));
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QString id = r.out.trimmed();
        // The file name is the id plus 00001.pg.
        const QByteArray header = contents(QDir(outDir()).filePath(id + QStringLiteral("00001.pg")));
        // 16 CRLF and 16 LF: every line break is a CRLF, so the breaks inside the texts did not
        // add lines to the header.
        QCOMPARE(header.count("\r\n"), 16);
        QCOMPARE(header.count('\n'), 16);
        ReportSetReader reader(outDir(), id);
        reader.refresh();
        QVERIFY2(reader.state() == ReportSetReader::State::Complete, qPrintable(reader.error()));
        const ViewerPage& page = reader.pages().first();
        // The comma in the item name comes back as a full-width comma.
        QCOMPARE(page.titles(), (QStringList{"部门名称", "总人数", "基本工资", "奖金，补贴"}));
        // The line break in the unit comes back as a space.
        QVERIFY2(page.infoLines().first().contains(QStringLiteral("岱禾 软件")), qPrintable(page.infoLines().first()));
        QVERIFY2(page.footer().join(QLatin1Char('|')).contains(QStringLiteral("审核： 张三")),
                 qPrintable(page.footer().join(QLatin1Char('|'))));
    }
};

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
