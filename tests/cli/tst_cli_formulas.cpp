#include "support/BatchRun.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// "paysum-cli formulas" in-process: listing a range, setting one formula with the editor's
// check, filling the other months, and the exit codes.
class TestCliFormulas : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString db_;

    using Run = BatchRun;
    Run cli(QStringList args) {
        args = QStringList{QStringLiteral("formulas"), QStringLiteral("--db"), QStringLiteral("Provider=SQLite;Data Source=") + db_,
                           QStringLiteral("--from"), QStringLiteral("200501"), QStringLiteral("--to"), QStringLiteral("200505")}
               + args;
        return runBatch(args);
    }
    static QString header() {
        return QStringLiteral("期间\t工资表\t所得额\t应纳税所得额\t应纳税额\t所得额(代码)\t应纳税所得额(代码)\t应纳税额(代码)\n");
    }
    // The grid's lines after its header row.
    QStringList listing() {
        const Run r = cli({});
        if (!r.out.startsWith(header())) return {QStringLiteral("no header: ") + r.out};
        return r.out.mid(header().size()).split(u'\n', Qt::SkipEmptyParts);
    }

private Q_SLOTS:
    void init() {
        db_ = dir_.filePath(QStringLiteral("cli.db"));
        QFile f(TestPaths::fixture(QStringLiteral("cellset.sql")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(TestPaths::makeDatabase(db_, QString::fromUtf8(f.readAll())), QString());
    }

    void listsOneLinePerPeriodAndTable() {
        const Run r = cli({});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, header() + QStringLiteral("2005-01\t01\t\t\t\t\t\t\n"
                                       "2005-01\t02\t基本工资+岗位工资\t\t\tc001+c002\t\t\n"
                                       "2005-02\t01\t\t\t\t\t\t\n"
                                       "2005-03\t01\t\t\t\t\t\t\n"
                                       "2005-04\t01\t岗位工资\t基本工资-800\t[c099]*0.1\tc002\tc001-800\tc099*0.1\n"));
    }

    void setChecksAppliesAndSaves() {
        Run r = cli({"--period", "200501", "--table", "01", "--set", "income=基本工资＋岗位工资－1,000", "--fill-other"});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        // The grid as saved keeps the operator's "1,000"; read back, the display comes from the stored form.
        QVERIFY2(r.out.startsWith(header() + QStringLiteral("2005-01\t01\t基本工资+岗位工资-1,000\t\t\tc001+c002-1000\t\t\n")),
                 qPrintable(r.out));
        const QStringList lines = listing();
        QCOMPARE(lines.value(0), QStringLiteral("2005-01\t01\t基本工资+岗位工资-1000\t\t\tc001+c002-1000\t\t"));
        QCOMPARE(lines.value(1), QStringLiteral("2005-01\t02\t基本工资+岗位工资\t\t\tc001+c002\t\t"));  // another table
        QCOMPARE(lines.value(2), QStringLiteral("2005-02\t01\t基本工资+岗位工资-1000\t\t\tc001+c002-1000\t\t"));
        QCOMPARE(lines.value(3), QStringLiteral("2005-03\t01\t\t\t\t\t\t"));  // lacks 岗位工资
        QVERIFY(lines.value(4).startsWith(QStringLiteral("2005-04\t01\t岗位工资\t")));  // already set

        // Without --fill-other only the cell changes; an empty formula clears it.
        r = cli({"--period", "200504", "--table", "01", "--set", "tax="});
        QCOMPARE(r.code, 0);
        QCOMPARE(listing().value(4), QStringLiteral("2005-04\t01\t岗位工资\t基本工资-800\t\tc002\tc001-800\t"));
        r = cli({"--period", "200503", "--table", "01", "--set", "taxable=基本工资-800"});
        QCOMPARE(r.code, 0);
        QCOMPARE(listing().value(3), QStringLiteral("2005-03\t01\t\t基本工资-800\t\t\tc001-800\t"));
    }

    void formulaMessagesAndErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("operand") << QStringList{"--period", "200501", "--table", "01", "--set", "income=基本工资+"} << 2
                                 << "公式有误，运算符号前后不能为空！";
        QTest::newRow("item of another kind") << QStringList{"--period", "200501", "--table", "01", "--set", "tax=备注"} << 2
                                              << "“备注”不是有效项目名称！";
        QTest::newRow("the title's own name")
            << QStringList{"--period", "200501", "--table", "01", "--set", "tax=应纳税额项目"} << 2
            << "“应纳税额项目”不是有效项目名称！";
        QTest::newRow("apostrophe") << QStringList{"--period", "200501", "--table", "01", "--set", "tax=x'"} << 2
                                    << "“x\"”不是有效项目名称！";
        QTest::newRow("no such table") << QStringList{"--period", "200501", "--table", "09", "--set", "tax=扣款"} << 1
                                       << "2005年01月没有工资表“09”";
        QTest::newRow("period outside the range")
            << QStringList{"--period", "200412", "--table", "01", "--set", "tax=扣款"} << 1
            << "--period 200412 不在 --from 200501 至 --to 200505 的范围内";
        QTest::newRow("unknown column") << QStringList{"--period", "200501", "--table", "01", "--set", "net=扣款"} << 1
                                        << "--set 应为 income=公式、taxable=公式 或 tax=公式，不是“net=扣款”\n用法：paysum-cli formulas";
        QTest::newRow("fill without set") << QStringList{"--fill-other"} << 1
                                          << "--period、--table 和 --fill-other 只能和 --set 一起用\n用法：";
        QTest::newRow("set without period and table") << QStringList{"--set", "tax=扣款"} << 1
                                                      << "缺少 --period、--table\n用法：paysum-cli formulas";
        QTest::newRow("month 13") << QStringList{"--period", "200513", "--table", "01", "--set", "tax=扣款"} << 1
                                  << "--period 应为 YYYYMM";
    }
    void formulaMessagesAndErrors() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        const QStringList before = listing();
        const Run r = cli(args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(r.out, QString());
        QCOMPARE(listing(), before);
    }
};

QTEST_GUILESS_MAIN(TestCliFormulas)
#include "tst_cli_formulas.moc"
