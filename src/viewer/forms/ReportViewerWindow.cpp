#include "viewer/forms/ReportViewerWindow.h"

#include "viewer/CsvExport.h"
#include "viewer/PdfExport.h"
#include "platform/PromptService.h"
#include "viewer/SheetPainter.h"
#include "viewer/XlsxExport.h"
#include "viewer/chart/StatChartExport.h"
#include "viewer/chart/StatChartPainter.h"
#if PAYSUM_CHARTS
#include "viewer/chart/StatChartBuilder.h"
#endif
#include "viewer/forms/TitleHeaderView.h"
#include "ui_ReportViewerWindow.h"

#if PAYSUM_CHARTS
#include <QChart>
#include <QChartView>
#endif
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyleOptionViewItem>
#include <QStandardPaths>

namespace {

const QString kPromptTitle = QStringLiteral("提示");

}  // namespace

ReportViewerWindow::ReportViewerWindow(const QString& reportDir, const QString& setId, PromptService& prompt,
                                       QWidget* parent, FileWriter& files)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::ReportViewerWindow>()),
      prompt_(prompt),
      files_(files),
      watcher_(reportDir, setId) {
    ui->setupUi(this);
    header_ = new TitleHeaderView(ui->tblPage);
    ui->tblPage->setHorizontalHeader(header_);
    ui->tblPage->verticalHeader()->hide();
    ui->tblPage->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    ui->tblPage->setModel(&model_);
    // Esc closes the viewer like its close button.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);

    QFont titleFont = ui->lblTitle->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    ui->lblTitle->setFont(titleFont);
    setWindowTitle(QStringLiteral("报表浏览 - %1").arg(setId));

#if PAYSUM_CHARTS
    // The chart scrolls when it wants more room than the window has (a long list of posts).
    chartView_ = new QChartView(ui->scrChart);
    chartView_->setRenderHint(QPainter::Antialiasing);
    ui->scrChart->setWidget(chartView_);
#endif
    ui->tabView->setTabVisible(1, false);
    connect(ui->tabView, &QTabWidget::currentChanged, this, [this] { updateChart(); });

    connect(ui->btnFirst, &QPushButton::clicked, this, &ReportViewerWindow::btnFirst_Click);
    connect(ui->btnPrevious, &QPushButton::clicked, this, &ReportViewerWindow::btnPrevious_Click);
    connect(ui->btnNext, &QPushButton::clicked, this, &ReportViewerWindow::btnNext_Click);
    connect(ui->btnLast, &QPushButton::clicked, this, &ReportViewerWindow::btnLast_Click);
    connect(ui->btnPrint, &QPushButton::clicked, this, &ReportViewerWindow::btnPrint_Click);
    connect(ui->btnExportPdf, &QPushButton::clicked, this, &ReportViewerWindow::btnExportPdf_Click);
    connect(ui->btnExportCsv, &QPushButton::clicked, this, &ReportViewerWindow::btnExportCsv_Click);
    connect(ui->btnExportXlsx, &QPushButton::clicked, this, &ReportViewerWindow::btnExportXlsx_Click);
    connect(ui->btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(&watcher_, &ReportSetWatcher::pagesArrived, this, &ReportViewerWindow::pagesArrived);
    connect(&watcher_, &ReportSetWatcher::completed, this, &ReportViewerWindow::updateControls);
    connect(&watcher_, &ReportSetWatcher::cutShort, this, &ReportViewerWindow::setCutShort);
    connect(&watcher_, &ReportSetWatcher::failed, this, &ReportViewerWindow::readingFailed);
    updateControls();
}

ReportViewerWindow::~ReportViewerWindow() = default;

bool ReportViewerWindow::openSet() {
    watcher_.poll();
    const ReportSetReader& r = reader();
    if (r.state() == ReportSetReader::State::Missing) {
        prompt_.inform(kPromptTitle,
                       QStringLiteral("找不到报表 %1。\n报表文件夹：%2").arg(r.setId(), QDir::toNativeSeparators(r.dir())),
                       PromptService::Icon::Warning);
        return false;
    }
    if (r.pages().isEmpty() && (r.state() == ReportSetReader::State::Failed ||
                                r.state() == ReportSetReader::State::CutShort))
        return false;  // already told
    opened_ = true;
    watcher_.start();
    updateControls();
    return true;
}

void ReportViewerWindow::pollSet() { watcher_.poll(); }

void ReportViewerWindow::pagesArrived() {
    if (current_ == 0)
        showPage(1);
    else
        updateControls();
}

void ReportViewerWindow::readingFailed(const QString& error) {
    updateControls();
    prompt_.inform(kPromptTitle, QStringLiteral("报表读取出错：\n%1").arg(error), PromptService::Icon::Critical);
}

void ReportViewerWindow::setCutShort(const QString& message) {
    updateControls();
    const QString shown = pageCount() > 0
                              ? QStringLiteral("%1\n已收到的 %2 页可以查看，但报表不完整。").arg(message).arg(pageCount())
                              : message;
    prompt_.inform(kPromptTitle, shown, PromptService::Icon::Warning);
}

void ReportViewerWindow::showPage(int page) {
    const QVector<ViewerPage>& pages = reader().pages();
    if (pages.isEmpty()) return;
    current_ = qBound(1, page, int(pages.size()));
    const ViewerPage& p = pages[current_ - 1];

    setWindowTitle(QStringLiteral("报表浏览 - %1").arg(p.title()));
    ui->lblTitle->setText(p.title());
    QLabel* info[] = {ui->lblInfo0, ui->lblInfo1, ui->lblInfo2};
    QLabel* foot[] = {ui->lblFoot0, ui->lblFoot1, ui->lblFoot2};
    for (int i = 0; i < 3; ++i) {
        info[i]->setText(p.infoLines().value(i).trimmed());
        foot[i]->setText(p.footer().value(i).trimmed());
    }

    model_.setPage(p);
    header_->setTitles(TitleRows(p.titles(), p.secondTitles()));
    const double dpi = ui->tblPage->logicalDpiX();
    // Columns as wide as the header asks, wider where an amount would be cut.
    for (int c = 0; c < p.columnCount(); ++c) header_->resizeSection(c, std::max(p.widthPixels(c, dpi), widestCell(c)));
    // The page is as wide as its table (or its information lines), centred in the window.
    const int tableWidth = header_->length() + 2 * ui->tblPage->frameWidth() +
                           ui->tblPage->verticalScrollBar()->sizeHint().width();
    ui->pageFrame->setMaximumWidth(std::max({tableWidth, ui->lblTitle->sizeHint().width(),
                                             ui->infoLayout->sizeHint().width(), ui->footLayout->sizeHint().width()}));
    ui->tabView->setTabVisible(1, hasChart());
    updateChart();
    updateControls();
}

bool ReportViewerWindow::hasChart() const {
    // A build without charts shows the table alone.
    return PAYSUM_CHARTS && current_ > 0 && StatChart::isStatisticsPage(reader().pages()[current_ - 1]);
}

bool ReportViewerWindow::showChart(bool chart) {
    if (chart && !hasChart()) return false;
    ui->tabView->setCurrentIndex(chart ? 1 : 0);
    return true;
}

bool ReportViewerWindow::isChartShown() const { return hasChart() && ui->tabView->currentIndex() == 1; }

QChart* ReportViewerWindow::chart() const {
#if PAYSUM_CHARTS
    return isChartShown() && chartView_->chart()->objectName() == QLatin1String("statistics") ? chartView_->chart() : nullptr;
#else
    return nullptr;
#endif
}

void ReportViewerWindow::updateChart() {
#if PAYSUM_CHARTS
    // Built only while it is shown: a set of many pages is paged through in the table.
    if (!isChartShown()) return;
    QString error;
    const std::optional<StatChart> page = StatChart::fromPage(reader().pages()[current_ - 1], &error);
    QChart* old = chartView_->chart();
    QChart* next = page ? StatChartBuilder::build(*page) : new QChart;
    if (page) {
        next->setObjectName(QStringLiteral("statistics"));
        // Across the window where it has room; down as far as the list needs.
        chartView_->setMinimumSize(page->kind() == StatChart::Kind::Months
                                       ? QSize(page->preferredSize().width(), 420)
                                       : QSize(640, page->preferredSize().height()));
    } else {
        next->setTitle(error.toHtmlEscaped());
    }
    chartView_->setChart(next);
    delete old;
#endif
}

int ReportViewerWindow::widestCell(int column) const {
    QStyleOptionViewItem option;
    option.initFrom(ui->tblPage);
    option.font = ui->tblPage->font();
    int widest = 0;
    for (int r = 0; r < model_.rowCount(); ++r)
        widest = std::max(widest, ui->tblPage->itemDelegate()->sizeHint(option, model_.index(r, column)).width());
    return widest;
}

void ReportViewerWindow::fitToPage() {
    if (current_ == 0) return;  // nothing to measure yet
    const QScreen* screen = this->screen();
    const QSize room = screen ? screen->availableGeometry().size() * 0.95 : QSize(1280, 900);
    const QMargins margins = ui->centralwidget->layout()->contentsMargins();
    const int wanted = ui->pageFrame->maximumWidth() + margins.left() + margins.right() + 40;
    resize(QSize(std::max(width(), wanted), height()).boundedTo(room));
    // Short pages get a shorter window; long ones scroll.
    QTableView* table = ui->tblPage;
    const int chrome = ui->centralwidget->layout()->sizeHint().height() - table->sizeHint().height();
    const int rows = table->verticalHeader()->defaultSectionSize() * model_.rowCount();
    const int tableHeight = header_->sizeHint().height() + rows + 2 * table->frameWidth() +
                            table->horizontalScrollBar()->sizeHint().height();
    resize(width(), std::clamp(chrome + tableHeight, 420, room.height()));
}

void ReportViewerWindow::btnFirst_Click() { showPage(1); }
void ReportViewerWindow::btnPrevious_Click() { showPage(current_ - 1); }
void ReportViewerWindow::btnNext_Click() { showPage(current_ + 1); }
void ReportViewerWindow::btnLast_Click() { showPage(pageCount()); }

void ReportViewerWindow::updateControls() {
    const int count = pageCount();
    ui->lblPage->setText(QStringLiteral("第 %1 页 / 共 %2 页").arg(current_).arg(count));
    switch (reader().state()) {
        case ReportSetReader::State::Missing:
        case ReportSetReader::State::Receiving:
            ui->lblStatus->setText(QStringLiteral("正在接收…"));
            break;
        case ReportSetReader::State::Complete:
            ui->lblStatus->clear();
            break;
        case ReportSetReader::State::CutShort:
            ui->lblStatus->setText(QStringLiteral("没有写完（写报表的程序已中断）"));
            break;
        case ReportSetReader::State::Failed:
            ui->lblStatus->setText(QStringLiteral("读取出错"));
            break;
    }
    ui->btnFirst->setEnabled(current_ > 1);
    ui->btnPrevious->setEnabled(current_ > 1);
    ui->btnNext->setEnabled(current_ < count);
    ui->btnLast->setEnabled(current_ < count);
    ui->btnPrint->setEnabled(count > 0);
    ui->btnExportPdf->setEnabled(count > 0);
    ui->btnExportCsv->setEnabled(count > 0);
    ui->btnExportXlsx->setEnabled(count > 0);
}

bool ReportViewerWindow::confirmPartial() {
    if (reader().state() == ReportSetReader::State::Complete) return true;
    const QString text = reader().state() == ReportSetReader::State::CutShort
                             ? QStringLiteral("报表没有写完，只有 %1 页。\n是否只输出这些页？").arg(pageCount())
                             : QStringLiteral("报表还没有接收完，目前只有 %1 页。\n是否只输出已收到的页？").arg(pageCount());
    const PromptService::Answer a =
        prompt_.ask({kPromptTitle, text, PromptService::Icon::Question, PromptService::Buttons::YesNo, 1});
    return a == PromptService::Answer::Yes;
}

QString ReportViewerWindow::suggestedPath(const QString& suffix) const {
    QString name = reader().pages().isEmpty() ? QString() : reader().pages().first().title();
    static const QString bad = QStringLiteral("\\/:*?\"<>|");
    for (QChar& c : name)
        if (bad.contains(c) || c.unicode() < 0x20) c = QLatin1Char('_');
    if (name.trimmed().isEmpty()) name = QStringLiteral("报表%1").arg(reader().setId());
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(dir.isEmpty() ? QDir::homePath() : dir).filePath(name.trimmed() + suffix);
}

void ReportViewerWindow::btnPrint_Click() {
    if (pageCount() == 0 || !confirmPartial()) return;
    QPrinter printer(QPrinter::HighResolution);
    QPageLayout layout = printer.pageLayout();
    layout.setPageSize(QPageSize(QPageSize::A4));
    layout.setOrientation(QPageLayout::Portrait);
    layout.setOrientation(isChartShown() ? QPageLayout::Landscape : SheetPainter::orientationFor(reader().pages(), layout));
    printer.setPageLayout(layout);
    printer.setDocName(windowTitle());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    printTo(printer);
}

bool ReportViewerWindow::printTo(QPrinter& printer) {
    QString error;
#ifdef Q_OS_WIN
    const bool pdfFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
#else
    const bool pdfFile = !printer.outputFileName().isEmpty();  // CUPS prints to a file as PDF too
#endif
    if (isChartShown()) {
        const QVector<StatChart> charts = chartsToPrint();
        if (charts.isEmpty()) return false;
        if (pdfFile ? StatChartExport::writePdfFile(charts, printer.outputFileName(), printer.pageLayout(), &error, files_) > 0
                    : StatChartPainter::paintSheets(charts, &printer, &error) > 0)
            return true;
    } else if (pdfFile) {
        // The printer writes its file in place and never says that a write failed.
        if (PdfExport::writeFile(reader().pages(), printer.outputFileName(), printer.pageLayout(), &error, files_) > 0)
            return true;
    } else if (SheetPainter::paint(reader().pages(), &printer, &error) > 0) {
        return true;
    }
    prompt_.inform(kPromptTitle, QStringLiteral("打印失败：%1").arg(error), PromptService::Icon::Warning);
    return false;
}

QString ReportViewerWindow::askExportPath(const QString& kind, const QString& suffix) {
    if (pageCount() == 0 || !confirmPartial()) return QString();
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出 ") + kind, suggestedPath(suffix),
                                                QStringLiteral("%1 文件 (*%2)").arg(kind, suffix));
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += suffix;
    return path;
}

void ReportViewerWindow::btnExportPdf_Click() {
    const QString path = askExportPath(QStringLiteral("PDF"), QStringLiteral(".pdf"));
    if (!path.isEmpty()) exportPdf(path);
}

void ReportViewerWindow::btnExportCsv_Click() {
    const QString path = askExportPath(QStringLiteral("CSV"), QStringLiteral(".csv"));
    if (!path.isEmpty()) exportCsv(path);
}

void ReportViewerWindow::btnExportXlsx_Click() {
    const QString path = askExportPath(QStringLiteral("Excel"), QStringLiteral(".xlsx"));
    if (!path.isEmpty()) exportXlsx(path);
}

QVector<StatChart> ReportViewerWindow::chartsToPrint() {
    QString error;
    const QVector<StatChart> charts = StatChart::ofPages(reader().pages(), &error);
    if (charts.isEmpty())
        prompt_.inform(kPromptTitle, QStringLiteral("无法输出图表：%1").arg(error), PromptService::Icon::Warning);
    return charts;
}

bool ReportViewerWindow::exportPdf(const QString& path) {
    QString error;
    if (isChartShown()) {
        const QVector<StatChart> charts = chartsToPrint();
        if (charts.isEmpty()) return false;
        if (StatChartExport::writePdfFile(charts, path, StatChartPainter::sheetLayout(), &error, files_) > 0) return true;
    } else if (PdfExport::writeFile(reader().pages(), path, &error, files_) > 0) {
        return true;
    }
    prompt_.inform(kPromptTitle, QStringLiteral("导出 PDF 失败：%1").arg(error), PromptService::Icon::Warning);
    return false;
}

bool ReportViewerWindow::exportCsv(const QString& path) {
    QString error;
    if (CsvExport::writeFile(reader().pages(), path, &error, files_)) return true;
    prompt_.inform(kPromptTitle, QStringLiteral("导出 CSV 失败：%1").arg(error), PromptService::Icon::Warning);
    return false;
}

bool ReportViewerWindow::exportXlsx(const QString& path) {
    QString error;
    if (XlsxExport::writeFile(reader().pages(), path, &error, files_)) return true;
    prompt_.inform(kPromptTitle, QStringLiteral("导出 Excel 失败：%1").arg(error), PromptService::Icon::Warning);
    return false;
}

void ReportViewerWindow::closeEvent(QCloseEvent* event) {
    watcher_.stop();
    // The writer's only sign that the viewer has gone: page 1's header, and nothing else.
    // A finished set is left whole: it can still be viewed and exported.
    if (opened_) {
        opened_ = false;
        const QString header = reader().headerPath(1);
        if (!QFile::exists(reader().endPath())) {
            QFile file(header);
            const QByteArray kept = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            file.close();
            QFile::remove(header);
            // The writer may have finished between the look and the removal: then the set
            // is whole after all and gets its first header back.
            if (QFile::exists(reader().endPath()) && !kept.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                file.write(kept);
        }
    }
    event->accept();
}
