/*
 * Drives ReportViewerWindow and ViewerLaunch against report sets that SampleSets writes into a
 * fresh temporary folder. It then checks the window's labels, table, navigation buttons, polling
 * state and the questions recorded by a ScriptedPrompt. Each test writes its files first, builds a
 * window on a set id and calls openSet. Only then does it click buttons or call pollSet and the
 * export methods, so what the window shows follows from files the test put on disk. init gives
 * every test its own folder and an empty prompt log, which is why question counts start from zero
 * in each test.
 */
#include "viewer/CsvExport.h"
#include "viewer/forms/ReportViewerWindow.h"
#include "SampleSets.h"
#include "support/FailingFileWriter.h"
#include "support/ScriptedPrompt.h"
#include "viewer/forms/TitleHeaderView.h"
#include "viewer/forms/ViewerLaunch.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QApplication>
#include <QtTest>
#include <memory>

// The viewer's window on the offscreen platform: what a page shows, moving between pages,
// pages arriving while it is open, exports, the start without an id or with an unknown
// one, and the one file that closing removes.
class TestViewerWindow : public QObject {
    Q_OBJECT

private:
    // Recreated in init for every test, so each test's report files and exports live in a folder
    // of their own that disappears with it.
    std::unique_ptr<QTemporaryDir> dir_;
    // Shared by every window and launch in a test; it records each question asked and answers
    // those scripted with answerNext.
    ScriptedPrompt prompt_;

    // The dhget folder inside the temporary directory; window() and files() both use it, so the
    // window reads exactly the sets SampleSets wrote there.
    QString dhget() const { return QDir(dir_->path()).filePath(QStringLiteral("dhget")); }
    // Builds a window on the given set id without opening it; callers call openSet themselves and
    // check its result.
    std::unique_ptr<ReportViewerWindow> window(const QString& id) {
        return std::make_unique<ReportViewerWindow>(dhget(), id, prompt_);
    }
    // Looks a widget up by object name, warning in the log and returning null when none is found,
    // so QVERIFY2 can report the missing name.
    template <class T>
    static T* child(const QWidget& w, const char* name) {
        T* found = w.findChild<T*>(QString::fromLatin1(name));
        if (!found) qWarning("no child %s", name);
        return found;
    }
    static QString text(const QWidget& w, const char* label) { return child<QLabel>(w, label)->text(); }
    // Enabled state of the navigation buttons in the order First, Previous, Next, Last, so {false,
    // false, true, true} reads as the first of several pages.
    static QList<bool> navEnabled(const QWidget& w) {
        QList<bool> on;
        for (const char* b : {"btnFirst", "btnPrevious", "btnNext", "btnLast"}) on << child<QPushButton>(w, b)->isEnabled();
        return on;
    }
    // File names in dhget sorted by name, so listings taken before and after an action compare
    // equal only if no file was added or removed.
    QStringList files() const { return QDir(dhget()).entryList(QDir::Files, QDir::Name); }

private Q_SLOTS:
    // Runs before every test function.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        // The viewer looks for sets in this folder, so it must exist before SampleSets writes into
        // it.
        QVERIFY(QDir().mkpath(dhget()));
        // Clears the recorded questions and scripted answers left by the previous test.
        prompt_.reset();
    }

    // The other tests find every control by object name, so this checks up front that each of them
    // exists on a freshly built window.
    void controlsHaveTheirNames() {
        auto w = window(QStringLiteral("1"));
        for (const char* name : {"btnFirst", "btnPrevious", "btnNext", "btnLast", "btnPrint", "btnExportPdf",
                                 "btnExportCsv", "btnExportXlsx", "btnClose"})
            QVERIFY2(child<QPushButton>(*w, name), name);
        for (const char* name : {"lblTitle", "lblPage", "lblStatus", "lblInfo0", "lblInfo1", "lblInfo2", "lblFoot0",
                                 "lblFoot1", "lblFoot2"})
            QVERIFY2(child<QLabel>(*w, name), name);
        QVERIFY(child<QTableView>(*w, "tblPage"));
    }

    void showsASummaryPage() {
        const QString id = SampleSets::writeSummary(dhget());
        auto w = window(id);
        QVERIFY(w->openSet());
        // Opening a complete, readable set asks nothing.
        QCOMPARE(prompt_.asked().size(), 0);
        QCOMPARE(text(*w, "lblTitle"), QStringLiteral("正式职工工资表"));
        QCOMPARE((QStringList{text(*w, "lblInfo0"), text(*w, "lblInfo1"), text(*w, "lblInfo2")}),
                 (QStringList{"单位：岱禾软件", "部门数:  3", "汇总日期: 2026年11月"}));
        QCOMPARE((QStringList{text(*w, "lblFoot0"), text(*w, "lblFoot1"), text(*w, "lblFoot2")}),
                 (QStringList{"单位负责人：", "审核：", "制表：[系统操作员]"}));
        QCOMPARE(text(*w, "lblPage"), QStringLiteral("第 1 页 / 共 1 页"));
        QCOMPARE(text(*w, "lblStatus"), QString());
        // The set is complete, so there is nothing left to poll for.
        QVERIFY(!w->isPolling());
        // With a single page every navigation button is off.
        QCOMPARE(navEnabled(*w), (QList<bool>{false, false, false, false}));

        QTableView* table = child<QTableView>(*w, "tblPage");
        // Five rows, the last of them the total row checked next.
        QCOMPARE(table->model()->rowCount(), 5);
        QCOMPARE(table->model()->index(4, 0).data().toString(), QStringLiteral("合计"));
        auto* header = qobject_cast<TitleHeaderView*>(table->horizontalHeader());
        QVERIFY(header);
        // The header view holds one row of titles for this set.
        QCOMPARE(header->titles().rowCount(), 1);
        const double dpi = table->logicalDpiX();
        QList<int> widths, expected;
        for (int c = 0; c < 5; ++c) {
            widths << header->sectionSize(c);
            // Each expected width is a size in 1/1440 inch scaled by the table's logical DPI and
            // rounded: at 96 DPI the first two columns give 1200*96/1440 = 80 pixels and the other
            // three 1500*96/1440 = 100.
            expected << int(std::lround((c < 2 ? 1200 : 1500) * dpi / 1440.0));
        }
        QCOMPARE(widths, expected);
    }

    void movesBetweenPages() {
        // Three pages, one per department, shown in lblInfo0.
        const QString id = SampleSets::writeStatistics(dhget(), 3);
        auto w = window(id);
        QVERIFY(w->openSet());
        QCOMPARE(w->currentPage(), 1);
        // On the first of three pages only Next and Last are on.
        QCOMPARE(navEnabled(*w), (QList<bool>{false, false, true, true}));
        QTest::mouseClick(child<QPushButton>(*w, "btnNext"), Qt::LeftButton);
        QCOMPARE(w->currentPage(), 2);
        QCOMPARE(text(*w, "lblInfo0"), QStringLiteral("部门: 0102 人事部"));
        QCOMPARE(text(*w, "lblPage"), QStringLiteral("第 2 页 / 共 3 页"));
        // On a middle page all four are on.
        QCOMPARE(navEnabled(*w), (QList<bool>{true, true, true, true}));
        QTest::mouseClick(child<QPushButton>(*w, "btnLast"), Qt::LeftButton);
        QCOMPARE(w->currentPage(), 3);
        QCOMPARE(text(*w, "lblInfo0"), QStringLiteral("部门: 0201 技术部"));
        // On the last page only First and Previous are on.
        QCOMPARE(navEnabled(*w), (QList<bool>{true, true, false, false}));
        QTest::mouseClick(child<QPushButton>(*w, "btnPrevious"), Qt::LeftButton);
        QCOMPARE(w->currentPage(), 2);
        QTest::mouseClick(child<QPushButton>(*w, "btnFirst"), Qt::LeftButton);
        QCOMPARE(w->currentPage(), 1);
        // Back on page 1, the table shows amounts with thousands separators and two decimals.
        QCOMPARE(child<QTableView>(*w, "tblPage")->model()->index(3, 2).data().toString(), QStringLiteral("3,000.00"));
    }

    void takesInPagesWhileTheSetIsWritten() {
        // Prepared but not finished, so pages can be added while the window is open.
        ReportFileSet set = SampleSets::prepareStatistics(dhget());
        SampleSets::writeStatisticsHeader(set, 1);  // the data of page 1 is not there yet
        auto w = window(set.setId());
        QVERIFY(w->openSet());
        // With page 1's data missing and no end marker, the window keeps polling and shows no page
        // yet.
        QVERIFY(w->isPolling());
        QCOMPARE(w->currentPage(), 0);
        QCOMPARE(text(*w, "lblPage"), QStringLiteral("第 0 页 / 共 0 页"));
        QCOMPARE(text(*w, "lblStatus"), QStringLiteral("正在接收…"));
        // Exports stay off until there is a page to export.
        QVERIFY(!child<QPushButton>(*w, "btnExportCsv")->isEnabled());
        QVERIFY(!child<QPushButton>(*w, "btnExportXlsx")->isEnabled());

        SampleSets::writeStatisticsData(set, 1);
        // pollSet is called by hand, so the test decides exactly when new pages are taken in.
        w->pollSet();
        QCOMPARE(w->currentPage(), 1);
        QCOMPARE(text(*w, "lblInfo0"), QStringLiteral("部门: 0101 财务部"));
        SampleSets::writeStatisticsHeader(set, 2);
        SampleSets::writeStatisticsData(set, 2);
        w->pollSet();
        QCOMPARE(w->currentPage(), 1);  // the operator's place stays
        QCOMPARE(text(*w, "lblPage"), QStringLiteral("第 1 页 / 共 2 页"));
        // Still receiving, because no end marker has been written.
        QCOMPARE(text(*w, "lblStatus"), QStringLiteral("正在接收…"));

        // Exporting now asks first; "No" leaves it there.
        prompt_.answerNext(PromptService::Answer::No);
        // Called as the slot itself, so the question before the export is recorded by the prompt.
        w->btnExportCsv_Click();
        QCOMPARE(prompt_.asked().size(), 1);
        // The question offers Yes and No with default button index 1 and mentions the two pages
        // taken in so far.
        QCOMPARE(prompt_.asked()[0].buttons, PromptService::Buttons::YesNo);
        QCOMPARE(prompt_.asked()[0].defaultButton, 1);
        QVERIFY(prompt_.asked()[0].text.contains(QStringLiteral("2 页")));

        // writeEnd marks the set finished; the next poll clears the status and stops polling.
        QVERIFY(set.writeEnd(nullptr));
        w->pollSet();
        QCOMPARE(text(*w, "lblStatus"), QString());
        QVERIFY(!w->isPolling());
        QCOMPARE(prompt_.unexpected(), 0);
    }

    // Page 1 is complete when the window opens; page 2's header is then written with a single
    // line, which the window reports as an error.
    void aBrokenPageIsToldAndTheOthersStay() {
        ReportFileSet set = SampleSets::prepareStatistics(dhget());
        SampleSets::writeStatisticsHeader(set, 1);
        SampleSets::writeStatisticsData(set, 1);
        auto w = window(set.setId());
        QVERIFY(w->openSet());
        QVERIFY(set.writeHeader(2, {QStringLiteral("92")}, nullptr));
        SampleSets::writeStatisticsData(set, 2);
        w->pollSet();
        // The broken page is reported once, with a critical icon and a text naming the page and
        // its line count.
        QCOMPARE(prompt_.asked().size(), 1);
        QCOMPARE(prompt_.asked()[0].icon, PromptService::Icon::Critical);
        QVERIFY2(prompt_.asked()[0].text.contains(QStringLiteral("第 2 页：页头文件只有 1 行")),
                 qPrintable(prompt_.asked()[0].text));
        QCOMPARE(text(*w, "lblStatus"), QStringLiteral("读取出错"));
        // The page already shown stays, and polling stops after the error.
        QCOMPARE(w->currentPage(), 1);
        QVERIFY(!w->isPolling());
    }

    // Closing tells a writer still at work to stop (page 1's header goes, nothing else); a
    // finished set stays whole, so that it can be viewed and exported again.
    void closingRemovesPageOneHeaderOnlyWhileWritten_data() {
        // Each row runs the test below once with finished set to its value.
        QTest::addColumn<bool>("finished");
        QTest::newRow("set still being written") << false;
        QTest::newRow("finished set") << true;
    }
    void closingRemovesPageOneHeaderOnlyWhileWritten() {
        QFETCH(bool, finished);
        const QString id = SampleSets::writeStatistics(dhget(), 3);
        // A second, unrelated set, written to check that closing leaves other sets' files alone.
        const QString other = SampleSets::writeSummary(dhget(), 0.9);
        // Removing the .end file makes the set look as if it were still being written.
        if (!finished) QVERIFY(QFile::remove(QDir(dhget()).filePath(id + QStringLiteral(".end"))));
        // Listing taken after both sets exist and before the window opens.
        const QStringList before = files();
        auto w = window(id);
        QVERIFY(w->openSet());
        // Shown so the Close button can be clicked and isVisible checked afterwards.
        w->show();
        QTest::mouseClick(child<QPushButton>(*w, "btnClose"), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QStringList expected = before;
        // Only this set's page-one header file disappears, and only when the set was unfinished.
        if (!finished) expected.removeOne(id + QStringLiteral("00001.pg"));
        QCOMPARE(files(), expected);
        // The other set's page-one header remains in both rows.
        QVERIFY(QFile::exists(QDir(dhget()).filePath(other + QStringLiteral("00001.pg"))));
    }

    void exportsWhatItShows() {
        const QString id = SampleSets::writeStatistics(dhget(), 3);
        auto w = window(id);
        QVERIFY(w->openSet());
        const QString csv = dir_->filePath(QStringLiteral("out.csv"));
        const QString pdf = dir_->filePath(QStringLiteral("out.pdf"));
        const QString xlsx = dir_->filePath(QStringLiteral("out.xlsx"));
        // Each export writes to the temporary folder and succeeds without a question.
        QVERIFY(w->exportCsv(csv));
        QVERIFY(w->exportPdf(pdf));
        QVERIFY(w->exportXlsx(xlsx));
        QFile c(csv), p(pdf), x(xlsx);
        QVERIFY(c.open(QIODevice::ReadOnly) && p.open(QIODevice::ReadOnly) && x.open(QIODevice::ReadOnly));
        // The CSV file holds exactly what CsvExport makes from the pages the reader holds.
        QCOMPARE(c.readAll(), CsvExport::toCsv(w->reader().pages()));
        // PDF files begin with the "%PDF-" marker.
        QVERIFY(p.readAll().startsWith("%PDF-"));
        QVERIFY(x.readAll().startsWith("PK"));  // a zip package, read back in tst_cli_export
        QCOMPARE(prompt_.asked().size(), 0);

        // The folder "missing" does not exist, so the write fails and is reported through the
        // prompt, one question per failed export.
        QVERIFY(!w->exportCsv(dir_->filePath(QStringLiteral("missing/out.csv"))));
        QCOMPARE(prompt_.asked().size(), 1);
        QVERIFY(prompt_.asked()[0].text.startsWith(QStringLiteral("导出 CSV 失败：")));
        QVERIFY(!w->exportXlsx(dir_->filePath(QStringLiteral("missing/out.xlsx"))));
        QCOMPARE(prompt_.asked().size(), 2);
        QVERIFY(prompt_.asked()[1].text.startsWith(QStringLiteral("导出 Excel 失败：")));
    }

    // A write that fails at its last step, where the last buffered bytes go to the disk: the
    // window says so, and the file that was there before is left as it was.
    void failedExportKeepsTheEarlierFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("csv") << QStringLiteral("csv") << QStringLiteral("导出 CSV 失败：");
        QTest::newRow("pdf") << QStringLiteral("pdf") << QStringLiteral("导出 PDF 失败：");
        QTest::newRow("xlsx") << QStringLiteral("xlsx") << QStringLiteral("导出 Excel 失败：");
        QTest::newRow("print to a pdf file") << QStringLiteral("print") << QStringLiteral("打印失败：");
    }
    void failedExportKeepsTheEarlierFile() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const QString id = SampleSets::writeStatistics(dhget(), 3);
        const QString target = dir_->filePath(QStringLiteral("earlier.out"));
        // Builds a window with the given writer, opens the set and runs the export chosen by kind;
        // the last branch prints to a PDF file.
        const auto exportWith = [&](FileWriter& files) {
            ReportViewerWindow w(dhget(), id, prompt_, nullptr, files);
            if (!w.openSet()) return false;
            if (kind == QLatin1String("csv")) return w.exportCsv(target);
            if (kind == QLatin1String("pdf")) return w.exportPdf(target);
            if (kind == QLatin1String("xlsx")) return w.exportXlsx(target);
            QPrinter printer;
            printer.setOutputFormat(QPrinter::PdfFormat);  // the print dialog's "print to file"
            printer.setOutputFileName(target);
            return w.printTo(printer);
        };
        // This run is expected to succeed; its step count is handed to the second writer, which
        // the test expects to make the same export fail.
        FailingFileWriter counting(0);
        QVERIFY(exportWith(counting));
        QCOMPARE(prompt_.asked().size(), 0);

        // A file already at the target, so the test can see whether the failed export touched it.
        QFile earlier(target);
        QVERIFY(earlier.open(QIODevice::WriteOnly | QIODevice::Truncate));
        earlier.write("the earlier file");
        earlier.close();
        FailingFileWriter failing(counting.steps());
        QVERIFY(!exportWith(failing));
        QCOMPARE(prompt_.asked().size(), 1);
        // The error names the export kind and carries FailingFileWriter's message.
        QVERIFY2(prompt_.asked()[0].text.startsWith(message) &&
                     prompt_.asked()[0].text.contains(FailingFileWriter::message()),
                 qPrintable(prompt_.asked()[0].text));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        // The failed export left the earlier content as it was.
        QCOMPARE(earlier.readAll(), QByteArray("the earlier file"));
        // Counting hidden files too, nothing else whose name starts with earlier.out is left in
        // the folder.
        QCOMPARE(QDir(dir_->path()).entryList({QStringLiteral("earlier.out*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("earlier.out")});
    }

    // A set whose writer went away after page 1: the page is shown, and the window says that
    // no more will come instead of waiting for them.
    void aSetCutShort() {
        QString id;
        {
            // The set object lives only inside this block.
            ReportFileSet set = SampleSets::prepareStatistics(dhget());
            SampleSets::writeStatisticsHeader(set, 1);
            SampleSets::writeStatisticsData(set, 1);
            id = set.setId();
        }  // its writer ends here without an end marker
        auto w = window(id);
        QVERIFY(w->openSet());
        // The page that was written is shown.
        QCOMPARE(w->currentPage(), 1);
        // With no end marker and the writer gone, the window does not poll.
        QVERIFY(!w->isPolling());
        QCOMPARE(text(*w, "lblStatus"), QStringLiteral("没有写完（写报表的程序已中断）"));
        QCOMPARE(prompt_.asked().size(), 1);
        // Told once, as a warning.
        QCOMPARE(prompt_.asked()[0].icon, PromptService::Icon::Warning);
        QVERIFY2(prompt_.asked()[0].text.contains(QStringLiteral("写报表的程序已经中断")),
                 qPrintable(prompt_.asked()[0].text));
    }

    // "yListViewer ID FOLDER" shows the set from that folder (where the batch tool wrote
    // it), not from the dhget beside the program.
    void startOnASetInAnotherFolder() {
        const QString elsewhere = QDir(dir_->path()).filePath(QStringLiteral("batch out"));
        QVERIFY(QDir().mkpath(elsewhere));
        const QString id = SampleSets::writeSummary(elsewhere);
        QVERIFY(!id.isEmpty());
        bool shown = false;
        // A zero-delay timer fires once the event loop started inside ViewerLaunch::run is
        // running; it records whether a viewer window is visible and closes it so run can return.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* v = qobject_cast<ReportViewerWindow*>(w); v && v->isVisible()) {
                    shown = true;
                    v->close();
                }
            }
        });
        // run returns 0 after its window closes and asks nothing.
        QCOMPARE(ViewerLaunch::run({id, elsewhere}, dir_->path(), prompt_), 0);
        QVERIFY(prompt_.asked().isEmpty());
        QVERIFY2(shown, "no viewer window was shown");

        // The same id without the folder is looked for in dhget beside the program.
        QCOMPARE(ViewerLaunch::run({id}, dir_->path(), prompt_), 1);
        // The one question comes from the failed start just above.
        QCOMPARE(prompt_.asked().size(), 1);
    }

    void startWithoutIdOrWithAnUnknownSet() {
        // With no arguments run returns 1 and shows the usage text.
        QCOMPARE(ViewerLaunch::run({}, dir_->path(), prompt_), 1);
        QCOMPARE(prompt_.asked().size(), 1);
        QCOMPARE(prompt_.asked()[0].text, QStringLiteral("用法: yListViewer 报表编号 [报表文件夹]"));

        // Cleared so the next count covers only the next start.
        prompt_.reset();
        // An id for which no files exist in dhget.
        QCOMPARE(ViewerLaunch::run({QStringLiteral("4711")}, dir_->path(), prompt_), 1);
        QCOMPARE(prompt_.asked().size(), 1);
        QVERIFY2(prompt_.asked()[0].text.startsWith(QStringLiteral("找不到报表 4711。")),
                 qPrintable(prompt_.asked()[0].text));
        // Looking for an unknown set creates no files.
        QCOMPARE(files(), QStringList());

        // A set whose first page cannot be read is told and not shown; its files stay.
        prompt_.reset();
        const QString id = SampleSets::writeSummary(dhget());
        // Overwriting page 1's data with text that is not page data makes the first page
        // unreadable.
        QFile data(QDir(dhget()).filePath(id + QStringLiteral("00001.dat")));
        QVERIFY(data.open(QIODevice::WriteOnly | QIODevice::Truncate));
        data.write("<html/>");
        data.close();
        const QStringList before = files();
        auto w = window(id);
        // openSet fails and reports it once with a critical icon.
        QVERIFY(!w->openSet());
        QCOMPARE(prompt_.asked().size(), 1);
        QCOMPARE(prompt_.asked()[0].icon, PromptService::Icon::Critical);
        // Closing a window whose set never opened removes nothing, unlike closing an unfinished
        // set.
        w->close();
        QCOMPARE(files(), before);
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot in turn, with
// init before each.
QTEST_MAIN(TestViewerWindow)
#include "tst_viewer_window.moc"
