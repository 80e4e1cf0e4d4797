#include "output/FooterTexts.h"
#include "platform/GbkText.h"
#include "output/ReportFileSet.h"
#include "output/ReportSetWriter.h"
#include "summary/SummaryReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The report file set on disk: names, header bytes, the order of writing, the viewer's
// cancellation signal, and the footer length rule.
class TestReportFiles : public QObject {
    Q_OBJECT

private:
    // The real writer for report sets, with each step it was asked for written down: a
    // file put in place, or files made durable.
    class RecordingWriter : public FileWriter {
    public:
        RecordingWriter() : FileWriter(Sync::None) {}
        QStringList steps;
        bool commit(QIODevice& device, QString* why) override {
            const QString part = QFileInfo(qobject_cast<QFile*>(&device)->fileName()).fileName();
            steps << QStringLiteral("place ") + part.section(QLatin1Char('.'), 0, 1);
            return FileWriter::commit(device, why);
        }
        bool sync(const QStringList& paths, QString* why) override {
            QStringList names;
            for (const QString& p : paths) names << QFileInfo(p).fileName();
            steps << QStringLiteral("sync ") + names.join(QLatin1Char(' '));
            return FileWriter::sync(paths, why);
        }
    };

    static RecordSet page() {
        RecordSet rs;
        rs.appendField(QStringLiteral("dept_name"), FieldType::Text, 30);
        rs.addNew();
        rs.setValue(0, QStringLiteral("财务部"));
        return rs;
    }
    static QStringList sixteen() {
        QStringList l;
        for (int i = 1; i <= 16; ++i) l << QStringLiteral("第%1行").arg(i);
        return l;
    }

private Q_SLOTS:
    void headerLines() {
        SummaryReport::HeaderInput in;
        in.title = QStringLiteral("正式职工工资表");
        in.selItems = {{QStringLiteral("基本工资"), QStringLiteral("c001"), QStringLiteral("2")},
                       {QStringLiteral("奖金"), QStringLiteral("c002"), QStringLiteral("8")},
                       {QStringLiteral("扣款"), QStringLiteral("b001"), QStringLiteral("2")}};
        in.unitName = QStringLiteral("岱禾软件");
        in.deptCount = 12;
        in.period = Period("2026", "11");
        in.footer = {QStringLiteral(" 单位负责人： "), QStringLiteral("审核："), QStringLiteral("制表：[系统操作员]")};
        const QStringList l = SummaryReport::headerLines(in);
        QCOMPARE(l.size(), 16);
        QCOMPARE(l, (QStringList{"92", "", "LUD515.N01.V01", "正式职工工资表", "部门名称,总人数,基本工资,奖金,扣款",
                                 "部门名称,总人数,基本工资,奖金,扣款", "1200,1200,1500,1500,1500", "33444", "00111", "0110",
                                 "单位：岱禾软件", "部门数:  12 ", "汇总日期: 2026年11月", "单位负责人：", "审核：",
                                 "制表：[系统操作员]"}));
        in.selItems[1].ItemType = QStringLiteral("5");
        const QStringList mixed = SummaryReport::headerLines(in);
        QCOMPARE(mixed[6], QStringLiteral("1200,1200,1500,1800,1500"));
        QCOMPARE(mixed[7], QStringLiteral("33434"));
    }

    void namesAndBytes() {
        QTemporaryDir dir;
        QCOMPARE(ReportFileSet::reportDirFor(QStringLiteral(" /opt/pay/ ")), QStringLiteral("/opt/pay/dhget"));
        QCOMPARE(ReportFileSet::reportDirFor(QStringLiteral("/opt/pay")), QStringLiteral("/opt/pay/dhget"));
        ReportFileSet set(QDir(dir.path()).filePath(QStringLiteral("dhget")));
        QString error;
        QVERIFY(set.prepare([] { return 0.0; }, &error));  // the folder is made when missing
        QCOMPARE(set.setId(), QStringLiteral("0"));
        QCOMPARE(QFileInfo(set.headerPath(1)).fileName(), QStringLiteral("000001.pg"));
        QCOMPARE(QFileInfo(set.dataPath(1)).fileName(), QStringLiteral("000001.dat"));
        QCOMPARE(QFileInfo(set.endPath()).fileName(), QStringLiteral("0.end"));

        QVERIFY(set.writeHeader(1, {QStringLiteral("92"), QString(), QStringLiteral("单位：岱禾")}, &error));
        QFile f(set.headerPath(1));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("92\r\n\r\n\xB5\xA5\xCE\xBB\xA3\xBA\xE1\xB7\xBA\xCC\r\n"));
    }

    void idDrawnAgainWhileTaken() {
        QTemporaryDir dir;
        ReportFileSet set(dir.path());
        QFile(QDir(dir.path()).filePath(QStringLiteral("500000.end"))).open(QIODevice::WriteOnly);
        QFile(QDir(dir.path()).filePath(QStringLiteral("25000000001.pg"))).open(QIODevice::WriteOnly);
        QList<double> draws{0.5, 0.25, 0.125};
        QString error;
        QVERIFY(set.prepare([&] { return draws.takeFirst(); }, &error));
        QCOMPARE(set.setId(), QStringLiteral("125000"));
    }

    void completeSetIsWrittenInOrder() {
        QTemporaryDir dir;
        ReportFileSet set(dir.path());
        QString error;
        QVERIFY(set.prepare([] { return 0.123456; }, &error));
        QStringList seen;
        auto build = [&](int n) {
            // Nothing of this page exists before it is built; the earlier pages are complete.
            seen << QStringLiteral("%1:%2%3").arg(n).arg(QFile::exists(set.dataPath(n - 1 > 0 ? n - 1 : 1)))
                        .arg(QFile::exists(set.endPath()));
            return ReportPage{sixteen(), page(), QString()};
        };
        int started = 0;
        const SetOutcome out = writeReportSet(set, 3, build, [&](const QString& id, QString*) {
            ++started;
            return id == set.setId() && QFile::exists(set.dataPath(1));
        });
        QCOMPARE(int(out.kind), int(SetOutcome::Kind::Complete));
        QCOMPARE(started, 1);
        QCOMPARE(seen, (QStringList{"1:00", "2:10", "3:10"}));
        QVERIFY(QFile::exists(set.endPath()));
        QCOMPARE(QFileInfo(set.endPath()).size(), qint64(0));
    }

    // The pages reach the disk, all at once, before the end marker is written; the marker is
    // made durable itself, and the writer's lock goes last.
    void pagesDurableBeforeTheEndMarker() {
        QTemporaryDir dir;
        RecordingWriter files;
        ReportFileSet set(dir.path(), files);
        QString error;
        QVERIFY(set.prepare([] { return 0.5; }, &error));
        QVERIFY(QFile::exists(set.lockPath()));
        const SetOutcome out =
            writeReportSet(set, 3, [](int) { return ReportPage{sixteen(), page(), QString()}; }, nullptr);
        QCOMPARE(int(out.kind), int(SetOutcome::Kind::Complete));
        QCOMPARE(files.steps, (QStringList{"place 50000000001.pg", "place 50000000001.dat", "place 50000000002.pg",
                                           "place 50000000002.dat", "place 50000000003.pg", "place 50000000003.dat",
                                           "sync 50000000001.pg 50000000001.dat 50000000002.pg 50000000002.dat "
                                           "50000000003.pg 50000000003.dat",
                                           "place 500000.end", "sync 500000.end"}));
        QVERIFY(!QFile::exists(set.lockPath()));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 7);
    }

    void viewerClosedCancelsTheSet() {
        QTemporaryDir dir;
        ReportFileSet set(dir.path());
        QString error;
        QVERIFY(set.prepare([] { return 0.42; }, &error));
        auto build = [&](int) { return ReportPage{sixteen(), page(), QString()}; };
        // The viewer, a real second process, is closed right after it started: it removes
        // page 1's header.
        auto viewer = [&](const QString&, QString*) {
#ifdef Q_OS_WIN
            return QProcess::execute(QStringLiteral("cmd.exe"), {QStringLiteral("/c"), QStringLiteral("del"), QStringLiteral("/f"),
                                                               QDir::toNativeSeparators(set.headerPath(1))}) == 0;
#else
            return QProcess::execute(QStringLiteral(CMAKE_COMMAND), {QStringLiteral("-E"), QStringLiteral("rm"),
                                                                   QStringLiteral("-f"), set.headerPath(1)}) == 0;
#endif
        };
        const SetOutcome out = writeReportSet(set, 3, build, viewer);
        QCOMPARE(int(out.kind), int(SetOutcome::Kind::Cancelled));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());  // no pages, no end marker
    }

    void failuresStopWithAMessage() {
        QTemporaryDir dir;
        QFile blocker(QDir(dir.path()).filePath(QStringLiteral("dhget")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
        blocker.close();
        ReportFileSet set(blocker.fileName());
        QString error;
        QVERIFY(!set.prepare([] { return 0.0; }, &error));
        QVERIFY(error.contains(QStringLiteral("dhget")));

        ReportFileSet ok(dir.path());
        QVERIFY(ok.prepare([] { return 0.0; }, &error));
        const SetOutcome out = writeReportSet(ok, 1, [](int) { return ReportPage{sixteen(), page(), QString()}; },
                                              [](const QString&, QString* e) {
                                                  *e = QStringLiteral("找不到报表浏览程序");
                                                  return false;
                                              });
        QVERIFY(!out.ok());
        QCOMPARE(out.error, QStringLiteral("找不到报表浏览程序"));
        QVERIFY(QFile::exists(ok.dataPath(1)));  // what was written stays
        QVERIFY(!QFile::exists(ok.endPath()));
    }

    void footerLength_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem");
        QTest::newRow("40 chinese pass") << 5 << QString(40, QChar(0x5DE5)) << "";
        QTest::newRow("41 chinese fail")
            << 5 << QString(41, QChar(0x5DE5))
            << "列名的最大长度为80个字节，汉字占两个字节，即最多40个汉字！\r\n第2行，第3列 字符超长，目前长度为：82个字节。";
        QTest::newRow("81 ascii fail, blanks count") << 0 << QString(79, QLatin1Char('a')) + QStringLiteral("  ")
                                                     << "列名的最大长度为80个字节，汉字占两个字节，即最多40个汉字！\r\n第1行，第1列 字符超长，目前长度为：81个字节。";
    }
    void footerLength() {
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(QString, problem);
        QStringList texts(FooterTexts::kCount);
        texts[index] = text;
        QCOMPARE(FooterTexts::lengthProblem(texts).value_or(QString()), problem);
    }
};

QTEST_GUILESS_MAIN(TestReportFiles)
#include "tst_reportfiles.moc"
