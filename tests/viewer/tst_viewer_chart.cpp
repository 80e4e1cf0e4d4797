#include "viewer/StatChart.h"
#include "viewer/chart/StatChartBuilder.h"
#include "viewer/chart/StatChartExport.h"
#include "viewer/chart/StatChartPainter.h"
#include "viewer/ReportSetReader.h"
#include "viewer/forms/ReportViewerWindow.h"
#include "SampleSets.h"
#include "support/FailingFileWriter.h"
#include "support/ScriptedPrompt.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QBarSeries>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>
#include <memory>

Q_DECLARE_METATYPE(ViewerPage)

// The statistics' charts, drawn offscreen and read back from Qt Charts' own objects (not
// pixels): which series, the categories in the page's order, the 小计 left out, the values,
// the exact amount texts beside the bars, the head count on its own axis; then the viewer's
// 图表 view and its PDF, and a chart file on a full disk.
class TestViewerChart : public QObject {
    Q_OBJECT

private:
    // A statistics page of the given report id (mode code), first column title and rows.
    static ViewerPage page(const QString& reportId, const QString& first, const QList<QStringList>& rows) {
        QStringList header = SampleSets::statisticsHeader(QString());
        const QString titles = first + QStringLiteral(",人数,工资总额,期间平均工资");
        header[2] = reportId;
        header[4] = titles;
        header[5] = titles;
        RecordSet rs;
        for (const char* f : {"pay_post", "Number", "SumPay", "AvePay"}) rs.appendField(QString::fromUtf8(f), FieldType::Text, 40);
        for (const QStringList& r : rows) {
            rs.addNew();
            for (int i = 0; i < r.size(); ++i) rs.setValue(i, r[i]);
        }
        return *ViewerPage::make(*PageHeader::parseLines(header), rs);
    }
    template <class T>
    static T* axis(QChart* chart, const QString& name) {
        for (QAbstractAxis* a : chart->axes())
            if (a->objectName() == name) return qobject_cast<T*>(a);
        return nullptr;
    }
    template <class T>
    static T* series(QChart* chart, const QString& name) {
        for (QAbstractSeries* s : chart->series())
            if (s->objectName() == name) return qobject_cast<T*>(s);
        return nullptr;
    }
    // The labels of a category axis in the order they stand along it.
    // (Repeated texts carry zero-width spaces to be told apart; they read the same.)
    static QStringList labels(QCategoryAxis* a) {
        QStringList texts = a->categoriesLabels();
        std::sort(texts.begin(), texts.end(), [a](const QString& x, const QString& y) { return a->endValue(x) < a->endValue(y); });
        for (QString& t : texts) t.remove(QChar(0x200B));
        return texts;
    }
    static QList<double> barValues(QBarSet* set) {
        QList<double> v;
        for (int i = 0; i < set->count(); ++i) v << set->at(i);
        return v;
    }
    template <class T>
    static QList<T> reversed(QList<T> list) {
        std::reverse(list.begin(), list.end());
        return list;
    }

private Q_SLOTS:
    void pageToChart_data() {
        QTest::addColumn<ViewerPage>("page");
        QTest::addColumn<bool>("months");
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<QStringList>("amounts");  // as the table shows them
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QList<double>>("counts");

        // Two months of the same pay keep a label each.
        QTest::newRow("month page") << page(QStringLiteral("LUD515.N05.V01"), QStringLiteral("期间"),
                                            {{"2026-01", "3", "1000", "333.33"},
                                             {"2026-02", "4", "2500.5", "625.13"},
                                             {"2026-03", "2", "0", "0"},
                                             {"2026-04", "3", "1000.00", "333.33"},
                                             {"小计", "12", "4500.50", "375.04"}})
                                    << true << QStringList{"2026-01", "2026-02", "2026-03", "2026-04"}
                                    << QStringList{"1,000.00", "2,500.50", "0.00", "1,000.00"}
                                    << QList<double>{1000, 2500.5, 0, 1000} << QList<double>{3, 4, 2, 3};
        // The largest amount the server keeps, a refund, and two posts of one name (the
        // server's collation made them one group, their texts differ in trailing blanks).
        QTest::newRow("posts: long amounts, a negative one, one name twice")
            << page(QStringLiteral("LUD515.N02.V01"), QStringLiteral("职务"),
                    {{"经理", "2", "12345678901234567890.1234", "1"},
                     {"会计", "1", "-500.5", "-500.5"},
                     {"经理 ", "1", "7", "7"},
                     {"小计", "4", "12345678901234567396.6234", "1"}})
            << false << QStringList{"经理", "会计", "经理"}
            << QStringList{"12,345,678,901,234,567,890.1234", "-500.5000", "7.0000"}
            << QList<double>{12345678901234567890.1234, -500.5, 7} << QList<double>{2, 1, 1};
        QTest::newRow("departments") << page(QStringLiteral("LUD515.N03.V01"), QStringLiteral("部门"),
                                             {{"0101 财务部", "3", "3000", "1000"},
                                              {"0102 人事部", "2", "8000.25", "4000.13"},
                                              {"小计", "5", "11000.25", "2200.05"}})
                                     << false << QStringList{"0101 财务部", "0102 人事部"}
                                     << QStringList{"3,000.00", "8,000.25"} << QList<double>{3000, 8000.25}
                                     << QList<double>{3, 2};
    }
    void pageToChart() {
        QFETCH(ViewerPage, page);
        QFETCH(bool, months);
        QFETCH(QStringList, categories);
        QFETCH(QStringList, amounts);
        QFETCH(QList<double>, values);
        QFETCH(QList<double>, counts);

        QString error;
        const std::optional<StatChart> data = StatChart::fromPage(page, &error);
        QVERIFY2(data, qPrintable(error));
        QCOMPARE(data->kind() == StatChart::Kind::Months, months);
        QCOMPARE(data->categories(), categories);
        QCOMPARE(data->amountTexts(), amounts);
        // Shown the same, but each one once: a category axis takes a text only once.
        const QStringList onAxis = data->axisCategories();
        QCOMPARE(onAxis.size(), categories.size());
        QCOMPARE(QSet<QString>(onAxis.begin(), onAxis.end()).size(), categories.size());
        for (int i = 0; i < onAxis.size(); ++i) QCOMPARE(QString(onAxis[i]).remove(QChar(0x200B)), categories[i]);
        for (int i = 0; i < data->count(); ++i) QCOMPARE(data->amountTexts()[i], page.shown(data->rows()[i], 2));

        // Drawn offscreen as the window draws it.
        QChartView view(StatChartBuilder::build(*data));
        view.resize(data->preferredSize());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QChart* chart = view.chart();
        QCOMPARE(chart->title().contains(page.title()), true);

        auto* names = axis<QBarCategoryAxis>(chart, StatChartBuilder::kCategoryAxis);
        auto* exact = axis<QCategoryAxis>(chart, StatChartBuilder::kAmountLabelAxis);
        auto* scale = axis<QCategoryAxis>(chart, StatChartBuilder::kAmountAxis);
        QVERIFY(names && exact && scale);
        QCOMPARE(names->titleText(), page.titles().first());
        QCOMPARE(scale->titleText(), QStringLiteral("工资总额"));
        // Every amount lies on the scale.
        for (double v : values) QVERIFY(scale->min() <= v && v <= scale->max());
        QCOMPARE(scale->min(), data->amountMin());
        QCOMPARE(scale->max(), data->amountMax());
        QVERIFY(!scale->categoriesLabels().isEmpty());
        QList<double> drawn;
        if (months) {
            auto* bars = series<QBarSeries>(chart, StatChartBuilder::kAmountSeries);
            QVERIFY(bars && bars->count() == 1);
            drawn = barValues(bars->barSets().first());
            // Left to right in the page's order, the exact amounts above them.
            QCOMPARE(names->categories(), data->axisCategories());
            QCOMPARE(labels(exact), amounts);
            QCOMPARE(exact->alignment(), Qt::AlignTop);
            // The head count: a line on its own axis on the right.
            auto* line = series<QLineSeries>(chart, StatChartBuilder::kCountSeries);
            auto* heads = axis<QValueAxis>(chart, StatChartBuilder::kCountAxis);
            QVERIFY(line && heads);
            QCOMPARE(heads->alignment(), Qt::AlignRight);
            QCOMPARE(heads->titleText(), QStringLiteral("人数"));
            QVERIFY(line->attachedAxes().contains(heads) && !line->attachedAxes().contains(scale));
            QVERIFY(!bars->attachedAxes().contains(heads));
            QList<double> ys;
            for (const QPointF& p : line->points()) ys << p.y();
            QCOMPARE(ys, counts);
            // Round ranges with room above the highest point for its label.
            QCOMPARE(heads->min(), 0.0);
            QCOMPARE(heads->max(), data->countMax());
            QVERIFY(heads->max() > *std::max_element(counts.begin(), counts.end()));
        } else {
            auto* bars = series<QHorizontalBarSeries>(chart, StatChartBuilder::kAmountSeries);
            QVERIFY(bars && bars->count() == 1);
            // Bars are laid bottom-up: the page's first row is the last one fed, at the top.
            drawn = reversed(barValues(bars->barSets().first()));
            QCOMPARE(reversed(names->categories()), data->axisCategories());
            QCOMPARE(reversed(labels(exact)), amounts);
            QCOMPARE(exact->alignment(), Qt::AlignRight);
            QVERIFY(!series<QLineSeries>(chart, StatChartBuilder::kCountSeries));
            QVERIFY(!axis<QValueAxis>(chart, StatChartBuilder::kCountAxis));
        }
        QCOMPARE(drawn, values);
        QVERIFY(!names->categories().join(QString()).contains(QStringLiteral("小计")));
        QVERIFY(!labels(exact).contains(page.shown(page.rowCount() - 1, 2)));
    }

    void summaryHasNoChart() {
        QTemporaryDir dir;
        const QString id = SampleSets::writeSummary(dir.path());
        ReportSetReader reader(dir.path(), id);
        reader.refresh();
        QVERIFY(!StatChart::isStatisticsPage(reader.pages().first()));
        QString error;
        QVERIFY(!StatChart::fromPage(reader.pages().first(), &error));
        QVERIFY2(error.contains(QStringLiteral("不是工资总额统计表")), qPrintable(error));
    }

    // Long lists grow downwards (and the view scrolls) instead of shrinking their bars; a
    // sheet of paper carries a part of them on the same scale.
    void longListsGrowAndContinue() {
        QList<QStringList> rows;
        for (int i = 1; i <= 60; ++i)
            rows << QStringList{QStringLiteral("%1 部门").arg(i, 4, 10, QLatin1Char('0')), "1", QString::number(i * 100), "1"};
        const ViewerPage p = page(QStringLiteral("LUD515.N03.V01"), QStringLiteral("部门"), rows);
        const StatChart chart = *StatChart::fromPage(p);
        QVERIFY(chart.preferredSize().height() > 60 * 25);
        const StatChart second = chart.part(StatChart::categoriesPerSheet(chart.kind()), StatChart::categoriesPerSheet(chart.kind()));
        QCOMPARE(second.categories().first(), chart.categories()[StatChart::categoriesPerSheet(chart.kind())]);
        QCOMPARE(second.amountMax(), chart.amountMax());
        QVERIFY(second.title().endsWith(QStringLiteral("（续）")));
    }

    // The window: a 图表 view for a statistics set that follows the page shown, none for a
    // summary; with the chart shown the PDF holds the charts, one sheet a page.
    void viewerShowsTheChart() {
        QTemporaryDir dir;
        ScriptedPrompt prompt;
        const QString stats = SampleSets::writeStatistics(dir.path(), 3);
        ReportViewerWindow w(dir.path(), stats, prompt);
        QVERIFY(w.openSet());
        w.show();
        QVERIFY(w.hasChart());
        QVERIFY(!w.chart());
        QVERIFY(w.showChart(true));
        QVERIFY(w.isChartShown());
        w.showPage(2);
        QVERIFY(w.chart());
        auto* bars = series<QBarSeries>(w.chart(), StatChartBuilder::kAmountSeries);
        QVERIFY(bars);
        // Page 2 of the sample: 2000 a month for three months.
        QCOMPARE(barValues(bars->barSets().first()), (QList<double>{2000, 2000, 2000}));
        QVERIFY(w.chart()->title().contains(QStringLiteral("0102 人事部")));

        const QString pdf = dir.filePath(QStringLiteral("charts.pdf"));
        QVERIFY(w.exportPdf(pdf));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().count("/Type /Page\n"), 3);

        const QString summary = SampleSets::writeSummary(dir.path(), 0.9);
        ReportViewerWindow s(dir.path(), summary, prompt);
        QVERIFY(s.openSet());
        QVERIFY(!s.hasChart());
        QVERIFY(!s.showChart(true));
        QVERIFY(!s.isChartShown());
    }

    // A chart file is written whole or not at all, whichever step of the disk fails.
    void chartFilesOnAFullDisk_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("png") << QStringLiteral("chart.png");
        QTest::newRow("svg") << QStringLiteral("chart.svg");
        QTest::newRow("pdf") << QStringLiteral("chart.pdf");
    }
    void chartFilesOnAFullDisk() {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const StatChart chart = *StatChart::fromPage(page(QStringLiteral("LUD515.N04.V01"), QStringLiteral("期间"),
                                                          {{"2026-01", "3", "1000", "1"}, {"小计", "3", "1000.00", "1"}}));
        const QString path = dir.filePath(name);
        const auto write = [&](FileWriter& files, QString* error) {
            if (name.endsWith(QLatin1String(".pdf")))
                return StatChartExport::writePdfFile({chart}, path, StatChartPainter::sheetLayout(), error, files) > 0;
            return StatChartExport::writeImage(chart, path, error, files);
        };
        FailingFileWriter counting(0);
        QString error;
        QVERIFY2(write(counting, &error), qPrintable(error));
        QVERIFY(QFile::remove(path));
        for (int step = 1; step <= counting.steps(); ++step) {
            FailingFileWriter failing(step);
            QVERIFY(!write(failing, &error));
            QVERIFY2(error.contains(QStringLiteral("无法写入")) && error.contains(FailingFileWriter::message()), qPrintable(error));
            QVERIFY(!QFile::exists(path));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
        QVERIFY(!StatChartExport::writeImage(chart, dir.filePath(QStringLiteral("chart.jpg")), &error));
        QVERIFY2(error.contains(QStringLiteral(".png 或 .svg")), qPrintable(error));
    }
};

QTEST_MAIN(TestViewerChart)
#include "tst_viewer_chart.moc"
