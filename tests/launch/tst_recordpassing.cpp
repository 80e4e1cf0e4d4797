#include "launch/LaunchRecord.h"
#include "platform/ProgramLauncher.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The record from the menu's start of a module to what the module reads, through a real
// process: on Windows the raw command line (runs of blanks kept, nothing quoted), elsewhere
// one argument.
class TestRecordPassing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recordArrivesAsWritten_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("read");
        const QString full = QStringLiteral(
            "0,管理员,2,3,Z,北京  某某公司,6,操作员设定,〖工资  系统〗,2026-12-13 08:00:00,132456,"
            "Provider=SQLite;Data Source=pay.db,");
        QTest::newRow("runs of blanks") << full << full;
        QTest::newRow("blanks at the end") << QStringLiteral("a,b,c,   ") << QStringLiteral("a,b,c,   ");
        QTest::newRow("quotes inside") << QStringLiteral("a,\"b  c\",d,") << QStringLiteral("a,\"b  c\",d,");
        QTest::newRow("a tab inside") << QStringLiteral("a,\tb,") << QStringLiteral("a,\tb,");
#ifdef Q_OS_WIN
        // The blanks before the record separate it from the program's name.
        QTest::newRow("blanks before") << QStringLiteral("   a,b,") << QStringLiteral("a,b,");
#endif
    }
    void recordArrivesAsWritten() {
        QFETCH(QString, record);
        QFETCH(QString, read);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        qint64 pid = 0;
        QVERIFY(ProgramLauncher::startWithRecord(QStringLiteral(RECORD_ECHO), record, dir.path(), &pid));
        QFile out(dir.filePath(QStringLiteral("record.txt")));
        QTRY_VERIFY_WITH_TIMEOUT(out.exists(), 60000);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(out.readAll()), read);
    }
};

QTEST_GUILESS_MAIN(TestRecordPassing)
#include "tst_recordpassing.moc"
