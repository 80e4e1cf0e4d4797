#include "platform/GbkText.h"
#include "viewer/PageHeader.h"
#include "viewer/ReportSetReader.h"
#include "viewer/ReportSetWatcher.h"
#include "SampleSets.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using State = ReportSetReader::State;

// Reading report sets as the module writes them: complete sets, a set that is still being
// written, sets that are missing or broken, and the header file's rules.
class TestViewerReader : public QObject {
    Q_OBJECT

private:
    static QByteArray headerBytes(const QStringList& lines, const char* eol = "\r\n") {
        QByteArray bytes;
        for (const QString& l : lines) bytes += GbkText::encode(l) + eol;
        return bytes;
    }
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

private Q_SLOTS:
    void summarySet() {
        QTemporaryDir dir;
        const QString id = SampleSets::writeSummary(dir.path());
        QVERIFY(!id.isEmpty());
        ReportSetReader reader(dir.path(), id);
        QCOMPARE(reader.refresh(), 1);
        QCOMPARE(reader.state(), State::Complete);
        const ViewerPage& p = reader.pages().first();
        const PageHeader& h = p.header();
        QCOMPARE(h.formatCode, QStringLiteral("92"));
        QCOMPARE(h.reportId, QStringLiteral("LUD515.N01.V01"));
        QCOMPARE(p.title(), QStringLiteral("正式职工工资表"));
        QCOMPARE(p.titles(), (QStringList{"部门名称", "总人数", "基本工资", "奖金", "扣款"}));
        QCOMPARE(p.secondTitles(), p.titles());
        QCOMPARE(h.widthsTwips, (QVector<int>{1200, 1200, 1500, 1500, 1500}));
        QCOMPARE(h.codes, QStringLiteral("33444"));
        QCOMPARE(h.flags, QStringLiteral("00111"));
        QCOMPARE(h.options, QStringLiteral("0110"));
        QCOMPARE(p.infoLines(), (QStringList{"单位：岱禾软件", "部门数:  3 ", "汇总日期: 2026年11月"}));
        QCOMPARE(p.footer(), (QStringList{"单位负责人：", "审核：", "制表：[系统操作员]"}));
        QCOMPARE(p.rowCount(), 5);
        QCOMPARE(p.row(0), (QStringList{"财务部", "3", "3000.5", "1200", "50"}));
        QCOMPARE(p.row(2), (QStringList{"技术部", "12", "45678.9", "9000", ""}));
        QCOMPARE(p.row(3), (QStringList{"", "", "", "", ""}));
        QCOMPARE(p.row(4), (QStringList{"合计", "17", "56679.4", "10200", "170.25"}));
        QCOMPARE(reader.refresh(), 0);  // nothing more comes
    }

    void threePageSet() {
        QTemporaryDir dir;
        const QString id = SampleSets::writeStatistics(dir.path(), 3);
        ReportSetReader reader(dir.path(), id);
        QCOMPARE(reader.refresh(), 3);
        QCOMPARE(reader.state(), State::Complete);
        QStringList subTitles;
        for (const ViewerPage& p : reader.pages()) subTitles << p.infoLines()[0];
        QCOMPARE(subTitles, (QStringList{"部门: 0101 财务部", "部门: 0102 人事部", "部门: 0201 技术部"}));
        QCOMPARE(reader.pages()[2].row(3), (QStringList{"小计", "9", "9000.00", "1000.00"}));
        QCOMPARE(reader.pages()[0].header().codes, QStringLiteral("1344"));
    }

    // Page N counts once its data file is there; the set once the end marker is.
    void pagesArriveWhileTheSetIsWritten() {
        QTemporaryDir dir;
        ReportFileSet set = SampleSets::prepareStatistics(dir.path());
        ReportSetReader reader(dir.path(), set.setId());
        QCOMPARE(reader.refresh(), 0);
        QCOMPARE(reader.state(), State::Missing);

        SampleSets::writeStatisticsHeader(set, 1);
        QCOMPARE(reader.refresh(), 0);
        QCOMPARE(reader.state(), State::Receiving);  // page 1's header says the set exists
        SampleSets::writeStatisticsData(set, 1);
        QCOMPARE(reader.refresh(), 1);
        SampleSets::writeStatisticsHeader(set, 2);
        QCOMPARE(reader.refresh(), 0);
        SampleSets::writeStatisticsData(set, 2);
        SampleSets::writeStatisticsHeader(set, 3);
        SampleSets::writeStatisticsData(set, 3);
        QCOMPARE(reader.refresh(), 2);
        QCOMPARE(reader.state(), State::Receiving);
        QVERIFY(set.writeEnd(nullptr));
        QCOMPARE(reader.refresh(), 0);
        QCOMPARE(reader.state(), State::Complete);
        QCOMPARE(reader.pages().size(), 3);
        QCOMPARE(reader.pages()[1].infoLines()[0], QStringLiteral("部门: 0102 人事部"));
    }

    void watcherPollsUntilComplete() {
        QTemporaryDir dir;
        ReportFileSet set = SampleSets::prepareStatistics(dir.path());
        SampleSets::writeStatisticsHeader(set, 1);
        SampleSets::writeStatisticsData(set, 1);
        ReportSetWatcher watcher(dir.path(), set.setId());
        QSignalSpy arrived(&watcher, &ReportSetWatcher::pagesArrived);
        QSignalSpy completed(&watcher, &ReportSetWatcher::completed);
        watcher.start(20);
        QTRY_COMPARE(arrived.size(), 1);
        QVERIFY(watcher.isPolling());
        SampleSets::writeStatisticsHeader(set, 2);
        SampleSets::writeStatisticsData(set, 2);
        QVERIFY(set.writeEnd(nullptr));
        QTRY_COMPARE(completed.size(), 1);
        QCOMPARE(arrived.last().at(0).toInt(), 2);
        QVERIFY(!watcher.isPolling());
    }

    // A writer at work holds its set's lock: the set reads as arriving and another run into
    // the folder leaves it alone. Killed half-way (a page's file not yet in place), it leaves
    // its files: the set reads as cut short, here and in "paysum-cli export", and the next
    // run into the folder removes every file of it.
    void writerAtWorkOrKilled_data() {
        QTest::addColumn<bool>("killed");
        QTest::newRow("at work, then finishing") << false;
        QTest::newRow("killed half-way") << true;
    }
    void writerAtWorkOrKilled() {
        QFETCH(bool, killed);
        QTemporaryDir dir;
        const auto filesOf = [&dir](const QString& id) {
            return QDir(dir.path()).entryList({id + QStringLiteral("*")}, QDir::Files | QDir::Hidden, QDir::Name);
        };
        QProcess writer;
        writer.start(QStringLiteral(SET_WRITER), {dir.path()});
        QVERIFY(writer.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(writer.canReadLine() || writer.state() != QProcess::Running, 60000);
        const QString line = QString::fromUtf8(writer.readLine()).trimmed();
        QVERIFY2(line.startsWith(QStringLiteral("stalled ")), qPrintable(line + writer.readAllStandardError()));
        const QString id = line.mid(8);
        const QStringList during = filesOf(id);
        QVERIFY2(during.contains(id + QStringLiteral(".lock")), qPrintable(during.join(u' ')));
        QVERIFY2(during.filter(QStringLiteral("00002.dat.")).size() == 1, qPrintable(during.join(u' ')));

        {
            ReportFileSet other(dir.path());
            QVERIFY(other.prepare([] { return 0.62; }, nullptr));
            QCOMPARE(filesOf(id), during);
            other.removeFiles();
        }
        ReportSetReader reader(dir.path(), id);
        QCOMPARE(reader.refresh(), 1);
        QCOMPARE(reader.state(), State::Receiving);

        if (!killed) {
            writer.closeWriteChannel();
            QVERIFY(writer.waitForFinished(60000));
            QCOMPARE(writer.exitCode(), 0);
            QCOMPARE(reader.refresh(), 2);
            QCOMPARE(reader.state(), State::Complete);
            QCOMPARE(filesOf(id), (QStringList{id + ".end", id + "00001.dat", id + "00001.pg", id + "00002.dat",
                                               id + "00002.pg", id + "00003.dat", id + "00003.pg"}));
            return;
        }
        writer.kill();
        QVERIFY(writer.waitForFinished(60000));
        QCOMPARE(filesOf(id), during);
        QCOMPARE(reader.refresh(), 0);
        QCOMPARE(reader.state(), State::CutShort);
        QVERIFY2(reader.error().contains(QStringLiteral("没有写完：写报表的程序已经中断")), qPrintable(reader.error()));
        QCOMPARE(reader.pages().size(), 1);
        const TestPaths::ProgramRun exported = TestPaths::runProgram(
            QStringLiteral("paysum-cli"),
            {QStringLiteral("export"), QStringLiteral("--dir"), dir.path(), QStringLiteral("--set"), id, QStringLiteral("--text")});
        QCOMPARE(exported.code, 1);
        QVERIFY2(exported.err.contains(QStringLiteral("没有写完：写报表的程序已经中断")), qPrintable(exported.err));

        ReportFileSet next(dir.path());
        QVERIFY(next.prepare([] { return 0.93; }, nullptr));
        QCOMPARE(filesOf(id), QStringList());
        next.removeFiles();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void missingIncompleteAndBrokenSets() {
        QTemporaryDir dir;
        ReportSetReader missing(dir.path(), QStringLiteral("4711"));
        missing.refresh();
        QCOMPARE(missing.state(), State::Missing);

        ReportSetReader badId(dir.path(), QStringLiteral("../x"));
        badId.refresh();
        QCOMPARE(badId.state(), State::Failed);
        QVERIFY(badId.error().contains(QStringLiteral("../x")));

        ReportFileSet set = SampleSets::prepareStatistics(dir.path());
        SampleSets::writeStatisticsHeader(set, 1);
        SampleSets::writeStatisticsData(set, 1);
        ReportSetReader incomplete(dir.path(), set.setId());
        incomplete.refresh();
        QCOMPARE(incomplete.state(), State::Receiving);
        QCOMPARE(incomplete.pages().size(), 1);

        // A closed viewer took page 1's header away: the set cannot be shown again.
        const QString id = SampleSets::writeSummary(dir.path(), 0.9);
        QVERIFY(QFile::remove(ReportSetReader(dir.path(), id).headerPath(1)));
        ReportSetReader viewed(dir.path(), id);
        viewed.refresh();
        QCOMPARE(viewed.state(), State::Failed);
        QVERIFY2(viewed.error().contains(QStringLiteral("第 1 页")) && viewed.error().contains(QStringLiteral(".pg")),
                 qPrintable(viewed.error()));

        // The header of page 2 does not fit its data file: page 1 stays readable.
        const QString three = SampleSets::writeStatistics(dir.path(), 3, 0.1);
        ReportSetReader mismatch(dir.path(), three);
        QStringList lines = SampleSets::statisticsHeader(QString());
        lines[4] = lines[5] = QStringLiteral("期间,人数,工资总额");
        lines[6] = QStringLiteral("1500,1500,1500");
        lines[7] = QStringLiteral("134");
        writeFile(mismatch.headerPath(2), headerBytes(lines));
        QCOMPARE(mismatch.refresh(), 1);
        QCOMPARE(mismatch.state(), State::Failed);
        QCOMPARE(mismatch.error(), QStringLiteral("报表 %1 第 2 页：页头有 3 个栏目，数据文件有 4 个字段").arg(three));

        // A data file that is not row-set XML.
        const QString other = SampleSets::writeSummary(dir.path(), 0.3);
        ReportSetReader garbage(dir.path(), other);
        writeFile(garbage.dataPath(1), "<html>");
        garbage.refresh();
        QCOMPARE(garbage.state(), State::Failed);
        QVERIFY2(garbage.error().contains(QStringLiteral("数据文件")), qPrintable(garbage.error()));
    }

    void headerParsing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");  // "" when the header is good

        const QStringList good = SummaryReport::headerLines(SampleSets::summaryHeader());
        QTest::newRow("CR LF, GBK") << headerBytes(good) << "";
        QTest::newRow("LF only") << headerBytes(good, "\n") << "";
        QTest::newRow("no end after line 16") << headerBytes(good).chopped(2) << "";
        QStringList extra = good;
        extra << QString() << QString();
        QTest::newRow("empty lines after line 16") << headerBytes(extra) << "";
        QTest::newRow("short header") << headerBytes(good.mid(0, 12)) << "页头文件只有 12 行，应为 16 行";
        QTest::newRow("empty file") << QByteArray() << "页头文件只有 0 行，应为 16 行";
        QStringList l = good;
        l[0] = QStringLiteral("<?xml");
        QTest::newRow("not a header") << headerBytes(l) << "页头第 1 行不是格式代码：“<?xml”";
        l = good;
        l[4] = QString();
        QTest::newRow("no titles") << headerBytes(l) << "页头第 5 行没有栏目标题";
        l = good;
        l[5] = QStringLiteral("部门名称,总人数");
        QTest::newRow("second title row short") << headerBytes(l) << "页头第 6 行有 2 个栏目标题，第 5 行有 5 个";
        l = good;
        l[6] = QStringLiteral("1200,1200,1500,1500");
        QTest::newRow("widths short") << headerBytes(l) << "页头第 7 行有 4 个栏宽，第 5 行有 5 个栏目";
        l = good;
        l[6] = QStringLiteral("1200,1200,1500,wide,1500");
        QTest::newRow("width not a number") << headerBytes(l) << "页头第 7 行的栏宽“wide”不是非负整数";
        l = good;
        l[7] = QStringLiteral("3344");
        QTest::newRow("codes short") << headerBytes(l) << "页头第 8 行“3344”应为 5 位栏目代码";
    }
    void headerParsing() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QString why;
        const std::optional<PageHeader> h = PageHeader::parse(bytes, &why);
        QCOMPARE(why, error);
        QCOMPARE(h.has_value(), error.isEmpty());
        if (!h) return;
        QCOMPARE(h->title, QStringLiteral("正式职工工资表"));
        QCOMPARE(h->info[0], QStringLiteral("单位：岱禾软件"));  // GBK decoded, no CR left
        QCOMPARE(h->footer[2], QStringLiteral("制表：[系统操作员]"));
        QCOMPARE(h->columnCount(), 5);
    }

    void secondTitleRowMayDiffer() {
        QStringList l = SampleSets::statisticsHeader(QString());
        l[4] = QStringLiteral("期间,人数,工资,工资");
        l[5] = QStringLiteral("期间,人数,总额,平均");
        const std::optional<PageHeader> h = PageHeader::parseLines(l);
        QVERIFY(h);
        QCOMPARE(h->secondTitles, (QStringList{"期间", "人数", "总额", "平均"}));
        l[5] = QString();  // an empty second row repeats the first
        QCOMPARE(PageHeader::parseLines(l)->secondTitles, (QStringList{"期间", "人数", "工资", "工资"}));
    }
};

QTEST_GUILESS_MAIN(TestViewerReader)
#include "tst_viewer_reader.moc"
