#pragma once

#include "platform/FileWriter.h"
#include "viewer/PageTableModel.h"
#include "viewer/StatChart.h"
#include "viewer/ReportSetWatcher.h"

#include <QMainWindow>
#include <memory>

class PromptService;
class QCloseEvent;
class QPrinter;
class TitleHeaderView;

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
QT_END_NAMESPACE

namespace Ui {
class ReportViewerWindow;
}

// The report viewer's window: shows one page of a report set at a time as its header
// describes it, takes in pages while the writer still adds them, moves between pages,
// prints and exports. Closing it removes page 1's header file, the writer's sign that
// nobody is watching any more. A statistics set has a second view, "图表", the page's chart;
// while it is shown, Print and PDF give the charts. Reading and rendering live in
// paysum_viewer and its chart library; files are written through the FileWriter it is
// given, whole or not at all.
class ReportViewerWindow : public QMainWindow {
    Q_OBJECT

public:
    ReportViewerWindow(const QString& reportDir, const QString& setId, PromptService& prompt,
                       QWidget* parent = nullptr, FileWriter& files = FileWriter::disk());
    ~ReportViewerWindow() override;

    // The first look at the set, then polling while it is incomplete. False, after a message,
    // when there is nothing to show: no such set, or its first page cannot be read.
    bool openSet();

    const ReportSetReader& reader() const { return watcher_.reader(); }
    bool isPolling() const { return watcher_.isPolling(); }
    int currentPage() const { return current_; }  // from 1; 0 while no page is there
    int pageCount() const { return int(reader().pages().size()); }
    // Makes the window wide enough for the page shown, within the screen.
    void fitToPage();

    // A statistics set: the "图表" view is offered.
    bool hasChart() const;
    // Shows the chart view (or the table); false when the set has no chart.
    bool showChart(bool chart);
    bool isChartShown() const;
    // The chart of the page shown; nullptr while there is none.
    QChart* chart() const;

    // What the export buttons do once a file name is chosen; a failure is told through the
    // prompt service.
    bool exportPdf(const QString& path);
    bool exportCsv(const QString& path);
    bool exportXlsx(const QString& path);
    // What Print does once the print dialog was answered: a printer that prints to a PDF file
    // gets the file written whole (or the earlier one kept and a message); others are painted.
    // The table's pages, or the charts while the chart view is shown.
    bool printTo(QPrinter& printer);

public Q_SLOTS:
    void pollSet();
    void showPage(int page);
    void btnFirst_Click();
    void btnPrevious_Click();
    void btnNext_Click();
    void btnLast_Click();
    void btnPrint_Click();
    void btnExportPdf_Click();
    void btnExportCsv_Click();
    void btnExportXlsx_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void pagesArrived();
    void readingFailed(const QString& error);
    void setCutShort(const QString& message);
    void updateControls();
    void updateChart();
    // Every page's chart, for paper; empty after a message when one cannot be drawn.
    QVector<StatChart> chartsToPrint();
    // The width a column's widest cell needs, in pixels.
    int widestCell(int column) const;
    // True when the set is complete, or the operator agrees to use the pages received so far.
    bool confirmPartial();
    QString suggestedPath(const QString& suffix) const;
    // Asks where to export ("" when there is nothing to export or the operator cancels).
    QString askExportPath(const QString& kind, const QString& suffix);

    std::unique_ptr<Ui::ReportViewerWindow> ui;
    PromptService& prompt_;
    FileWriter& files_;
    ReportSetWatcher watcher_;
    PageTableModel model_;
    TitleHeaderView* header_ = nullptr;
    QChartView* chartView_ = nullptr;
    int current_ = 0;
    bool opened_ = false;
};
