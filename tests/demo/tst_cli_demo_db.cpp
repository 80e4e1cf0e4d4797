#include "data/Connection.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// "paysum-cli demo-db" end to end: the built program writes a database that our
// Connection opens, replaces an existing file, and refuses bad input without leaving a file.
class TestCliDemoDb : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    using Run = TestPaths::ProgramRun;
    static Run cli(const QStringList& args) { return TestPaths::runProgram(QStringLiteral("paysum-cli"), args); }

    static qint64 count(const QString& db, const QString& sql) {
        Connection cn;
        if (!cn.open(QStringLiteral("Provider=SQLite;Data Source=") + db).ok()) return -1;
        auto r = cn.query(sql);
        return r && r->recordCount() == 1 ? r->value(0).toInteger() : -1;
    }

private Q_SLOTS:
    void writesWhatItIsAskedFor() {
        const QString db = dir_.filePath(QStringLiteral("small.db"));
        const Run r = cli({QStringLiteral("demo-db"), db, QStringLiteral("--employees"), QStringLiteral("30"),
                           QStringLiteral("--periods"), QStringLiteral("14"), QStringLiteral("--tables"),
                           QStringLiteral("2"), QStringLiteral("--seed"), QStringLiteral("4")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.startsWith(db + QStringLiteral("：")) && r.out.endsWith(QLatin1Char('\n')),
                 qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("期间 202510 至 202611")), qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("420 行工资数据")), qPrintable(r.out));
        QCOMPARE(count(db, QStringLiteral("select count(*) from paydata")), qint64(420));
        QCOMPARE(count(db, QStringLiteral(
                               "select count(*) from paydata where pay_year='2025' and pay_month='10'")),
                 qint64(30));
        QCOMPARE(count(db, QStringLiteral("select count(distinct cell_code) from paycell")), qint64(2));
    }

    void defaultsReplaceAnExistingFile() {
        const QString db = dir_.filePath(QStringLiteral("default.db"));
        QFile old(db);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older file");
        old.close();
        const Run r = cli({QStringLiteral("demo-db"), db});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QStringLiteral("每期 200 名职工")) &&
                     r.out.contains(QStringLiteral("202609 至 202611")) &&
                     r.out.contains(QStringLiteral("3 张工资表")),
                 qPrintable(r.out));
        QCOMPARE(count(db, QStringLiteral("select count(*) from paydata")), qint64(600));
        QCOMPARE(count(db, QStringLiteral("select count(distinct cell_code) from paycell")), qint64(3));
        QVERIFY(!QFile::exists(db + QStringLiteral(".part")));
    }

    void usageNamesTheCommand() {
        const Run r = cli({QStringLiteral("--help")});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QStringLiteral("demo-db PATH")) && r.out.contains(QStringLiteral("替换 PATH 处已有的文件")),
                 qPrintable(r.out));
    }

    void refusesBadInput_data() {
        QTest::addColumn<QStringList>("args");  // {PATH} and {DIR} stand for a new file and the temp folder
        QTest::addColumn<QString>("message");
        const QString path = QStringLiteral("{PATH}");
        QTest::newRow("unknown option") << QStringList{path, QStringLiteral("--staff"), QStringLiteral("5")}
                                        << QStringLiteral("未知选项 --staff");
        QTest::newRow("option without number") << QStringList{path, QStringLiteral("--employees")}
                                               << QStringLiteral("--employees 需要一个数");
        QTest::newRow("not a number")
            << QStringList{path, QStringLiteral("--periods"), QStringLiteral("twelve")}
            << QStringLiteral("--periods 需要一个数，不是“twelve”");
        QTest::newRow("negative seed") << QStringList{path, QStringLiteral("--seed"), QStringLiteral("-1")}
                                       << QStringLiteral("--seed 需要一个数");
        QTest::newRow("no employees") << QStringList{path, QStringLiteral("--employees"), QStringLiteral("0")}
                                      << QStringLiteral("职工人数应为 1 至 1000000");
        QTest::newRow("too many periods")
            << QStringList{path, QStringLiteral("--periods"), QStringLiteral("241")}
            << QStringLiteral("期间数应为 1 至 240");
        QTest::newRow("four tables") << QStringList{path, QStringLiteral("--tables"), QStringLiteral("4")}
                                     << QStringLiteral("工资表数应为 1 至 3");
        QTest::newRow("no path") << QStringList{QStringLiteral("--seed"), QStringLiteral("3")}
                                 << QStringLiteral("缺少 PATH\n用法：paysum-cli demo-db PATH");
        QTest::newRow("two paths") << QStringList{path, QStringLiteral("{DIR}/other.db")}
                                   << QStringLiteral("只能给一个 PATH");
        QTest::newRow("missing folder")
            << QStringList{QStringLiteral("{DIR}/no-such-folder/x.db")} << QStringLiteral("无法写入");
        QTest::newRow("path is a folder")
            << QStringList{QStringLiteral("{DIR}")} << QStringLiteral("这是一个文件夹");
#ifdef Q_OS_LINUX
        QTest::newRow("read-only file system") << QStringList{QStringLiteral("/proc/paysum-demo.db")}
                                               << QStringLiteral("无法写入 /proc/paysum-demo.db");
#endif
    }
    void refusesBadInput() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const QString path = dir_.filePath(QStringLiteral("refused.db"));
        QStringList full{QStringLiteral("demo-db")};
        for (QString a : args)
            full << a.replace(QStringLiteral("{PATH}"), path).replace(QStringLiteral("{DIR}"), dir_.path());
        const Run r = cli(full);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(r.out, QString());
        for (const QString& a : full.mid(1)) {
            if (!a.contains(QLatin1Char('/')) || QFileInfo(a).isDir()) continue;  // options and their numbers
            QVERIFY2(!QFile::exists(a) && !QFile::exists(a + QStringLiteral(".part")), qPrintable(a));
        }
    }
};

QTEST_GUILESS_MAIN(TestCliDemoDb)
#include "tst_cli_demo_db.moc"
