#include "viewer/CsvExport.h"
#include "viewer/ReportSetReader.h"
#include "SampleSets.h"
#include "support/TestPaths.h"
#include "viewer/TextExport.h"
#include "viewer/StatChart.h"

#include <QDir>
#include <QFile>
#include <QImage>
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
        return {p.exitCode(), p.readAllStandardOutput(), TestPaths::programText(p.readAllStandardError())};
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
    widths = ' '.join('%s=%.2f' % (k, d.width) for k, d in sorted(ws.column_dimensions.items()))
    ps = ws.page_setup
    fit = ws.sheet_properties.pageSetUpPr.fitToPage if ws.sheet_properties.pageSetUpPr else None
    across = 1 if ps.fitToWidth is None else ps.fitToWidth  # absent means 1
    out.append({'name': ws.title, 'merged': sorted(str(m) for m in ws.merged_cells.ranges), 'rows': rows, 'widths': widths,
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
        const QString text = TestPaths::programText(r.out);
        QCOMPARE(text, TextExport::render(pages(summary_)));
        QVERIFY(text.contains(QStringLiteral("\n合计          17  56,679.40  10,200.00  170.25\n")));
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

    // Two title rows (a title over two columns above their own, the others over both rows), as
    // the workbook is written row by row: every merged area, every title cell's format, and the
    // column widths, an amount column widened to its longest amount; a long page the same way.
    void xlsxTitleRowsAndWidths() {
        QTemporaryDir dir;
        const QStringList header{QStringLiteral("92"), QString(), QStringLiteral("LUD515.N05.V01"), QStringLiteral("工资表"),
                                 QStringLiteral("部门,人数,工资,工资"), QStringLiteral("部门,人数,应发,实发"),
                                 QStringLiteral("1500,1200,1500,1500"), QStringLiteral("1344"), QStringLiteral("1111"),
                                 QStringLiteral("0010"), QStringLiteral("单位：岱禾软件"), QString(), QString(), QString(),
                                 QString(), QString()};
        RecordSet rs;
        for (const char* f : {"dept", "n", "a", "b"}) rs.appendField(QString::fromUtf8(f), FieldType::Text, 30);
        const int rowCount = 5000;
        for (int i = 0; i < rowCount; ++i) {
            rs.addNew();
            rs.setValue(0, QStringLiteral("部门%1").arg(i));
            rs.setValue(1, QString::number(i % 7));
            rs.setValue(2, i == 17 ? QStringLiteral("12345678901.25") : QStringLiteral("%1.5").arg(i));
            rs.setValue(3, QString::number(i));
        }
        const QString id = SampleSets::writePage(dir.path(), header, rs);
        QVERIFY(!id.isEmpty());
        const QString xlsx = dir.filePath(QStringLiteral("titles.xlsx"));
        const Run r = cli({QStringLiteral("--dir"), dir.path(), QStringLiteral("--set"), id, QStringLiteral("--xlsx"), xlsx});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        if (noReader()) QSKIP("reading the workbook back needs python3 with openpyxl, not found here");
        const QJsonArray sheets = readXlsx(xlsx);
        QCOMPARE(sheets.size(), 1);
        const QJsonObject sheet = sheets[0].toObject();
        QCOMPARE(sheet[QStringLiteral("merged")].toVariant().toStringList(),
                 (QStringList{"A1:D1", "A2:D2", "A3:A4", "B3:B4", "C3:D3"}));
        const QStringList lines = rows(sheet);
        QCOMPARE(lines.size(), 4 + rowCount);
        QCOMPARE(lines.mid(2, 3), (QStringList{
                     "'部门'|General  '人数'|General  '工资'|General",
                     "None|General  None|General  '应发'|General  '实发'|General",
                     "'部门0'|General  0|0  0.5|#,##0.00  0|#,##0.00"}));
        QCOMPARE(lines[4 + 17], QStringLiteral("'部门17'|General  3|0  12345678901.25|#,##0.00  17|#,##0.00"));
        QCOMPARE(lines.last(), QStringLiteral("'部门4999'|General  1|0  4999.5|#,##0.00  4999|#,##0.00"));
        QCOMPARE(sheet[QStringLiteral("widths")].toString(), QStringLiteral("A=14.29 B=11.43 C=18.43 D=14.29"));
    }

    // One page of a statistics set as the viewer's chart: a PNG of the chart's size and an SVG
    // that carries the page's exact amounts and categories as text.
    void chartFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("page");
        QTest::newRow("png, first page by default") << QStringLiteral("chart.png") << QStringList();
        QTest::newRow("svg of page 2") << QStringLiteral("chart.svg") << QStringList{"--page", "2"};
        QTest::newRow("PNG in capitals") << QStringLiteral("CHART.PNG") << QStringList{"--page", "3"};
    }
    void chartFiles() {
        if (!PAYSUM_CHARTS) QSKIP("this build draws no charts (no Qt Charts)");
        QFETCH(QString, name);
        QFETCH(QStringList, page);
        const QString path = dir_.filePath(name);
        const Run r = cli(QStringList{QStringLiteral("--dir"), dir_.path(), QStringLiteral("--set"), statistics_,
                                      QStringLiteral("--chart"), path} + page);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, QByteArray());
        const QByteArray bytes = contents(path);
        const int n = page.isEmpty() ? 1 : page.last().toInt();
        if (name.endsWith(QLatin1String(".svg"))) {
            QVERIFY(bytes.contains("<svg"));
            // Page 2 of the sample: 2,000.00 a month, three months, no 小计.
            const QString text = QString::fromUtf8(bytes);
            QCOMPARE(text.count(QStringLiteral("2,000.00")), 3);
            QVERIFY(!text.contains(QStringLiteral("6,000.00")));
            QVERIFY(!text.contains(QStringLiteral("小计")));
            QVERIFY(text.indexOf(QStringLiteral("2026-01")) < text.indexOf(QStringLiteral("2026-03")));
        } else {
            QVERIFY(bytes.startsWith("\x89PNG"));
            QImage image;
            QVERIFY(image.loadFromData(bytes, "PNG"));
            const std::optional<StatChart> chart = StatChart::fromPage(pages(statistics_)[n - 1]);
            QCOMPARE(image.size(), chart->preferredSize());
        }
        QVERIFY(QFile::remove(path));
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
                                   << QStringLiteral("缺少 (--pdf FILE | --csv FILE | --xlsx FILE | --text | --chart FILE)\n用法：paysum-cli export");
        QTest::newRow("two outputs") << QStringList{"--set", "SUMMARY", "--text", "--csv", "x.csv"}
                                     << QStringLiteral("只能选一种输出：(--pdf FILE | --csv FILE | --xlsx FILE | --text | --chart FILE)\n用法：paysum-cli export");
        QTest::newRow("unknown option") << QStringList{"--set", "SUMMARY", "--html"} << QStringLiteral("未知选项 --html");
        QTest::newRow("csv into a missing folder")
            << QStringList{"--set", "SUMMARY", "--csv", "/nonexistent/dir/x.csv"} << QStringLiteral("x.csv");
        QTest::newRow("xlsx into a missing folder")
            << QStringList{"--set", "SUMMARY", "--xlsx", "/nonexistent/dir/x.xlsx"} << QStringLiteral("x.xlsx");
        QTest::newRow("chart of a summary") << QStringList{"--set", "SUMMARY", "--chart", "x.png"}
                                            << QStringLiteral("不是工资总额统计表，不能画图表");
        QTest::newRow("chart page out of range") << QStringList{"--set", "STATISTICS", "--chart", "x.png", "--page", "4"}
                                                 << QStringLiteral("共 3 页，没有第 4 页");
        QTest::newRow("chart page not a number") << QStringList{"--set", "STATISTICS", "--chart", "x.png", "--page", "二"}
                                                 << QStringLiteral("共 3 页，没有第 二 页");
        // A build without Qt Charts says so instead.
        const QString noCharts = QStringLiteral("这个版本的程序不绘制图表");
        QTest::newRow("chart of an unknown kind")
            << QStringList{"--set", "STATISTICS", "--chart", "x.jpg"}
            << (PAYSUM_CHARTS ? QStringLiteral("图表只能存为 .png 或 .svg 文件") : noCharts);
        QTest::newRow("chart into a missing folder")
            << QStringList{"--set", "STATISTICS", "--chart", "/nonexistent/dir/x.svg"}
            << (PAYSUM_CHARTS ? QStringLiteral("无法写入") : noCharts);
        QTest::newRow("page without chart") << QStringList{"--set", "STATISTICS", "--text", "--page", "1"}
                                            << QStringLiteral("--page 只用于 --chart");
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
            if (a == QLatin1String("STATISTICS")) a = statistics_;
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
