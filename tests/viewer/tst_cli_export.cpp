#include "viewer/CsvExport.h"
#include "viewer/ReportSetReader.h"
#include "SampleSets.h"
#include "support/TestPaths.h"
#include "viewer/TextExport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

// "paysum-cli export" end to end: the built program on sets written by the module's writer.
class TestCliExport : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString summary_;
    QString statistics_;

    struct Run {
        int code;
        QByteArray out;
        QString err;
    };
    static Run cli(const QStringList& args) {
        QProcess p;
        p.start(TestPaths::program(QStringLiteral("paysum-cli")), QStringList{QStringLiteral("export")} + args);
        if (!p.waitForFinished(60000)) return {-1, QByteArray(), QStringLiteral("did not finish")};
        return {p.exitCode(), p.readAllStandardOutput(), QString::fromUtf8(p.readAllStandardError())};
    }
    QVector<ViewerPage> pages(const QString& id) const {
        ReportSetReader reader(dir_.path(), id);
        reader.refresh();
        return reader.pages();
    }
    // Each sheet of a workbook as openpyxl reads it: name, merged ranges, rows of cells as
    // "repr(value)|number format" ("|right" after it for a right-aligned cell) joined by two
    // blanks (trailing empty unformatted cells dropped), page setup.
    // Windows has no python3 of its own: there the workbook is written but not read back.
    static bool noReader() {
        return QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")}).isEmpty() &&
               QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty();
    }
    static QJsonArray readXlsx(const QString& path) {
        static const char* script = R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in book.worksheets:
    rows = []
    for row in ws.iter_rows():
        cells = ['%r|%s%s' % (c.value, c.number_format, '|right' if c.alignment.horizontal == 'right' else '')
                 for c in row]
        while cells and cells[-1] == 'None|General': cells.pop()
        rows.append('  '.join(cells))
    ps = ws.page_setup
    fit = ws.sheet_properties.pageSetUpPr.fitToPage if ws.sheet_properties.pageSetUpPr else None
    across = 1 if ps.fitToWidth is None else ps.fitToWidth  # absent means 1
    out.append({'name': ws.title, 'merged': sorted(str(m) for m in ws.merged_cells.ranges), 'rows': rows,
                'page': '%s %s %s %sx%s' % (ps.orientation, ps.paperSize, 'fit' if fit else 'nofit', across, ps.fitToHeight)})
print(json.dumps(out))
)";
        QProcess p;
        // Debian's own interpreter, which the python3-openpyxl package serves.
        QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
        if (python.isEmpty()) python = QStringLiteral("python3");
        p.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), path});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            qWarning("reading the workbook needs python3 with openpyxl (scripts/bootstrap installs python3-openpyxl): %s",
                     p.readAllStandardError().constData());
            return {};
        }
        return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    }
    static QStringList rows(const QJsonObject& sheet) { return sheet[QStringLiteral("rows")].toVariant().toStringList(); }
    static QByteArray contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase() {
        summary_ = SampleSets::writeSummary(dir_.path());
        statistics_ = SampleSets::writeStatistics(dir_.path(), 3);
        QVERIFY(!summary_.isEmpty() && !statistics_.isEmpty());
    }

    void textGoesToStandardOutput() {
        const Run r = cli({QStringLiteral("--dir"), dir_.path(), QStringLiteral("--set"), summary_, QStringLiteral("--text")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(QString::fromUtf8(r.out), TextExport::render(pages(summary_)));
        QVERIFY(r.out.contains(QStringLiteral("\n合计          17  56,679.40  10,200.00  170.25\n").toUtf8()));
    }

    void csvFile() {
        const QString csv = dir_.filePath(QStringLiteral("stats.csv"));
        const Run r = cli({QStringLiteral("--dir"), dir_.path(), QStringLiteral("--set"), statistics_, QStringLiteral("--csv"), csv});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(contents(csv), CsvExport::toCsv(pages(statistics_)));
    }

    // A PDF needs fonts, so the program must run as a GUI application for "export".
    void pdfFile() {
        const QString pdf = dir_.filePath(QStringLiteral("stats.pdf"));
        const Run r = cli({QStringLiteral("--dir"), dir_.path(), QStringLiteral("--set"), statistics_, QStringLiteral("--pdf"), pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, QByteArray());
        const QByteArray bytes = contents(pdf);
        QVERIFY(bytes.startsWith("%PDF-"));
        QCOMPARE(bytes.count("/Type /Page\n"), 3);
    }

    // The workbook read back by a spreadsheet reader (openpyxl): one sheet per page, named after
    // its sub-title, the title merged over the columns, amounts as numbers with the column's
    // decimals and thousands separators, head counts as integers, the page set up for A4 landscape.
    void xlsxFile() {
        const QString id = SampleSets::writeStatistics(dir_.path(), 2, 0.125);
        const QString xlsx = dir_.filePath(QStringLiteral("stats.xlsx"));
        Run r = cli({QStringLiteral("--dir"), dir_.path(), QStringLiteral("--set"), id, QStringLiteral("--xlsx"), xlsx});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, QByteArray());
        if (noReader()) QSKIP("reading the workbook back needs python3 with openpyxl, not found here");
        const QJsonArray sheets = readXlsx(xlsx);
        QCOMPARE(sheets.size(), 2);
        const QJsonObject first = sheets[0].toObject();
        QCOMPARE(first[QStringLiteral("name")].toString(), QStringLiteral("部门： 0101 财务部"));
        QCOMPARE(sheets[1].toObject()[QStringLiteral("name")].toString(), QStringLiteral("部门： 0102 人事部"));
        QCOMPARE(first[QStringLiteral("merged")].toVariant().toStringList(),
                 (QStringList{"A1:D1", "A2:D2", "A3:D3"}));
        QCOMPARE(rows(first), (QStringList{
                     "'工资总额按部门+月份统计表'|General",
                     "'部门: 0101 财务部'|General",
                     "'期间范围: 2026.01 - 2026.03'|General",
                     "'期间'|General  '人数'|General  '工资总额'|General  '期间平均工资'|General",
                     "'2026-01'|General  1|0  1000|#,##0.00  1000|#,##0.00",
                     "'2026-02'|General  1|0  1000|#,##0.00  1000|#,##0.00",
                     "'2026-03'|General  1|0  1000|#,##0.00  1000|#,##0.00",
                     "'小计'|General  3|0  3000|#,##0.00  1000|#,##0.00"}));
        QCOMPARE(rows(sheets[1].toObject())[7], QStringLiteral("'小计'|General  6|0  6000|#,##0.00  1000|#,##0.00"));
        QCOMPARE(first[QStringLiteral("page")].toString(), QStringLiteral("landscape 9 fit 1x0"));

        // A summary: its footer line, an empty amount left empty, and one page named after its unit line.
        const QString summaryXlsx = dir_.filePath(QStringLiteral("summary.xlsx"));
        r = cli({QStringLiteral("--dir"), dir_.path(), QStringLiteral("--set"), summary_, QStringLiteral("--xlsx"), summaryXlsx});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        if (noReader()) QSKIP("reading the workbook back needs python3 with openpyxl, not found here");
        const QJsonArray summary = readXlsx(summaryXlsx);
        QCOMPARE(summary.size(), 1);
        QCOMPARE(summary[0].toObject()[QStringLiteral("name")].toString(), QStringLiteral("单位：岱禾软件"));
        const QStringList lines = rows(summary[0].toObject());
        QCOMPARE(lines.mid(4), (QStringList{
                     "'部门名称'|General  '总人数'|General  '基本工资'|General  '奖金'|General  '扣款'|General",
                     "'财务部'|General  3|0  3000.5|#,##0.00  1200|#,##0.00  50|#,##0.00",
                     "'人事部'|General  2|0  8000|#,##0.00  0|#,##0.00  120.25|#,##0.00",
                     "'技术部'|General  12|0  45678.9|#,##0.00  9000|#,##0.00  None|#,##0.00",
                     "None|General  None|General  None|#,##0.00  None|#,##0.00  None|#,##0.00",
                     "'合计'|General  17|0  56679.4|#,##0.00  10200|#,##0.00  170.25|#,##0.00",
                     "'单位负责人：    审核：    制表：[系统操作员]'|General"}));
    }

    // An amount with more significant digits than a spreadsheet number keeps (15, Excel's
    // documented number precision) would show rounded (9 999 999 999 999.9999 as
    // 10,000,000,000,000.0000): it is written as the text its number format would show,
    // right-aligned like the numbers; the amounts that fit stay numbers.
    void xlsxKeepsLongAmounts() {
        QTemporaryDir dir;
        const QString id = SampleSets::writeSummary(dir.path(), 0.5,
                                                    {{"财务部", "3", "9999999999999.9999", "1200", "50"},
                                                     {"人事部", "2", "0.5", "0", "-123456789012345.67"}});
        QVERIFY(!id.isEmpty());
        const QString xlsx = dir.filePath(QStringLiteral("long.xlsx"));
        const Run r = cli({QStringLiteral("--dir"), dir.path(), QStringLiteral("--set"), id, QStringLiteral("--xlsx"), xlsx});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        if (noReader()) QSKIP("reading the workbook back needs python3 with openpyxl, not found here");
        const QJsonArray sheets = readXlsx(xlsx);
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(rows(sheets[0].toObject()).mid(5, 4), (QStringList{
                     "'财务部'|General  3|0  '9,999,999,999,999.9999'|General|right  1200|#,##0.00  50|#,##0.00",
                     "'人事部'|General  2|0  0.5|#,##0.0000  0|#,##0.00  '-123,456,789,012,345.67'|General|right",
                     "None|General  None|General  None|#,##0.0000  None|#,##0.00  None|#,##0.00",
                     "'合计'|General  5|0  '10,000,000,000,000.4999'|General|right  1200|#,##0.00  "
                     "'-123,456,789,012,295.67'|General|right"}));
    }

    void errors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing set") << QStringList{"--set", "4711", "--text"} << QStringLiteral("找不到报表 4711");
        QTest::newRow("incomplete set") << QStringList{"--set", "INCOMPLETE", "--text"}
                                        << QStringLiteral("还没有写完：没有结束标记");
        QTest::newRow("set cut short") << QStringList{"--set", "CUTSHORT", "--text"}
                                       << QStringLiteral("没有写完：写报表的程序已经中断");
        QTest::newRow("no output") << QStringList{"--set", "SUMMARY"}
                                   << QStringLiteral("缺少 (--pdf FILE | --csv FILE | --xlsx FILE | --text)\n用法：paysum-cli export");
        QTest::newRow("two outputs") << QStringList{"--set", "SUMMARY", "--text", "--csv", "x.csv"}
                                     << QStringLiteral("只能选一种输出：(--pdf FILE | --csv FILE | --xlsx FILE | --text)\n用法：paysum-cli export");
        QTest::newRow("unknown option") << QStringList{"--set", "SUMMARY", "--html"} << QStringLiteral("未知选项 --html");
        QTest::newRow("csv into a missing folder")
            << QStringList{"--set", "SUMMARY", "--csv", "/nonexistent/dir/x.csv"} << QStringLiteral("x.csv");
        QTest::newRow("xlsx into a missing folder")
            << QStringList{"--set", "SUMMARY", "--xlsx", "/nonexistent/dir/x.xlsx"} << QStringLiteral("x.xlsx");
    }
    void errors() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // A set still being written (its writer, this set, lives on) and one whose writer
        // went away after page 1.
        std::optional<ReportFileSet> writing;
        QString cutShort;
        if (args.contains(QStringLiteral("INCOMPLETE"))) {
            writing = SampleSets::prepareStatistics(dir_.path(), 0.6);
            SampleSets::writeStatisticsHeader(*writing, 1);
            SampleSets::writeStatisticsData(*writing, 1);
        }
        if (args.contains(QStringLiteral("CUTSHORT"))) {
            ReportFileSet set = SampleSets::prepareStatistics(dir_.path(), 0.65);
            SampleSets::writeStatisticsHeader(set, 1);
            SampleSets::writeStatisticsData(set, 1);
            cutShort = set.setId();
        }
        for (QString& a : args) {
            if (a == QLatin1String("SUMMARY")) a = summary_;
            if (a == QLatin1String("INCOMPLETE")) a = writing->setId();
            if (a == QLatin1String("CUTSHORT")) a = cutShort;
        }
        const Run r = cli(QStringList{QStringLiteral("--dir"), dir_.path()} + args);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(r.out, QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestCliExport)
#include "tst_cli_export.moc"
