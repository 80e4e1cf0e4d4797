#include "platform/FileWriter.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>
#include <QtTest>

// Both kinds of writer keep the same promise: under the name a reader finds the whole new
// file or nothing of the write, and nothing else is left in the folder.
class TestFileWriter : public QObject {
    Q_OBJECT
private slots:
    void keepsItsPromise_data() {
        QTest::addColumn<int>("sync");
        QTest::newRow("each file synced") << int(FileWriter::Sync::EachFile);
        QTest::newRow("report sets") << int(FileWriter::Sync::None);
    }
    void keepsItsPromise() {
        QFETCH(int, sync);
        FileWriter writer{FileWriter::Sync(sync)};
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("17182900001.dat"));
        QString why;

        QVERIFY2(writer.write(path, QByteArray("first"), &why), qPrintable(why));
        QVERIFY2(writer.write(path, QByteArray("second, longer"), &why), qPrintable(why));  // replaces
        QFile read(path);
        QVERIFY(read.open(QIODevice::ReadOnly));
        QCOMPARE(read.readAll(), QByteArray("second, longer"));
        read.close();
        // The permissions of any new file there (not those of a private temporary).
        QFile plain(dir.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QCOMPARE(read.permissions(), plain.permissions());
        QVERIFY(plain.remove());

        // Dropped half-way: the old file stays as it was and no partial file is left.
        {
            std::unique_ptr<QIODevice> device = writer.open(path, &why);
            QVERIFY(device);
            QCOMPARE(device->write("partial"), qint64(7));
        }
        {
            std::unique_ptr<QIODevice> device = writer.open(dir.filePath(QStringLiteral("17182900002.dat")), &why);
            QVERIFY(device);
            device->write("never placed");
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("17182900001.dat")});
        QVERIFY(read.open(QIODevice::ReadOnly));
        QCOMPARE(read.readAll(), QByteArray("second, longer"));

        // No folder to write in: refused with a reason.
        why.clear();
        QVERIFY(!writer.write(dir.filePath(QStringLiteral("missing/1.dat")), QByteArray("x"), &why));
        QVERIFY(!why.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFileWriter)
#include "tst_filewriter.moc"
