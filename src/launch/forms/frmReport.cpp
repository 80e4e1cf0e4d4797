#include "launch/forms/frmReport.h"

#include "platform/ProgramFolder.h"
#include "launch/Caption.h"
#include "launch/MainWindowLayout.h"
#include "launch/forms/PayrollPictures.h"
#include "platform/ProgramLauncher.h"
#include "launch/RunContext.h"
#include "launch/RunLifecycle.h"
#include "platform/PromptService.h"
#include "output/forms/PageServices.h"
#include "platform/Twips.h"
#include "seltree/DeptSelection.h"
#include "statistics/forms/StatsPage.h"
#include "summary/forms/SummaryPage.h"
#include "ui_frmReport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QScreen>
#include <QWindowStateChangeEvent>

frmReport::frmReport(const Services& services, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::frmReport>()), services_(services), help_(*services.prompt) {
    ui->setupUi(this);

    ui->Image1->setPixmap(PayrollPictures::banner());
    ui->Image2->setPixmap(PayrollPictures::corner());
    ui->Image1->setFixedSize(800, 337);
    ui->Image2->setFixedSize(559, 311);
    // Pictures lie under the tab control, as the platform draws light-weight images.
    ui->Image2->lower();
    ui->Image1->lower();

    // Sizes are designed in twips; the screen's real resolution turns them into pixels.
    ui->SSTab1->resize(toPixels(kTabWidthTwips), toPixels(kTabHeightTwips));
    resize(toPixels(kClientWidthTwips), toPixels(kClientHeightTwips));

    RunContext& ctx = *services_.ctx;
    departments_ = std::make_unique<DeptSelection>();
    PageServices page;
    page.cn = &ctx.gCn;
    page.prompt = services_.prompt;
    page.settings = services_.settings;
    page.help = &help_;
    page.programDir = services_.programDir;
    const QString programDir = services_.programDir;
    page.viewer = services_.startViewer ? services_.startViewer : [programDir](const QString& id, QString* error) {
        return ProgramLauncher::startDetached(ProgramLauncher::programPath(programDir, QStringLiteral("yListViewer")),
                                              {id}, true, error);
    };
    page.random = [] { return QRandomGenerator::global()->generateDouble(); };
    page.unitName = ctx.gUnitName;
    page.operName = ctx.gOperName;
    page.deptRightCol = ctx.gDeptRightCol;
    page.departments = departments_.get();
    page.closeMainWindow = [this] { close(); };
    summary_ = new SummaryPage(page);
    stats_ = new StatsPage(page);
    ui->SSTab1->addTab(summary_, QStringLiteral("工资汇总表"));
    ui->SSTab1->addTab(stats_, QStringLiteral("工资总额统计"));
    ui->SSTab1->setCurrentIndex(0);

    connect(summary_, &SummaryPage::helpRequested, this, &frmReport::CmdHelp_Click);
    connect(summary_, &SummaryPage::returnRequested, this, [this] { cmdReturn_Click(0); });
    connect(stats_, &StatsPage::returnRequested, this, [this] { cmdReturn_Click(1); });
}

frmReport::~frmReport() = default;

double frmReport::twipsPerPixel() const { return Twips::perPixel(logicalDpiX()); }

int frmReport::toPixels(double twips) const { return Twips::toPixels(twips, logicalDpiX()); }

DbStatus frmReport::Form_Load() {
    RunContext& ctx = *services_.ctx;
    Connection::Options options;
    // A relative database path starts where the suite's files are (Command.txt's folder).
    options.programDir = ProgramFolder::filesFor(services_.programDir);
    if (const DbStatus s = ctx.gCn.open(ctx.gConnectString, options); !s) return s;

    help_.setHelpFile(QDir(services_.programDir).filePath(QStringLiteral("Pay.chm")));
    ctx.gMainHwndText = QString::number(quint64(winId()));

    QString settingsError;
    RunLifecycle::MarkRunning(ctx, services_.programDir, *services_.settings, &settingsError);
    if (!settingsError.isEmpty())
        services_.prompt->inform(QStringLiteral("提示"), QStringLiteral("运行参数没有保存：\n") + settingsError,
                                 PromptService::Icon::Warning);
    captionsFollow_ = true;

    if (const DbStatus s = departments_->load(ctx.gCn, ctx.gDeptRightCol); !s) return s;
    if (const DbStatus s = summary_->load(); !s) return s;
    if (const DbStatus s = stats_->load(); !s) return s;
    Form_Resize();
    return DbStatus();
}

void frmReport::Form_Unload() {
    if (ended_) return;
    ended_ = true;
    captionsFollow_ = false;
    RunLifecycle::EndRun(*services_.ctx, QDateTime::currentDateTime(), services_.showMenu);
    emit runFinished();
}

void frmReport::Form_Resize() {
    if (isMinimized()) return;
    RunContext& ctx = *services_.ctx;
    const double tpp = twipsPerPixel();
    const QSizeF client(width() * tpp, height() * tpp);

    ctx.gCaptionActive = Caption::activeCaption(ctx.gUnitName, ctx.gSuiteTitle, client.width());
    ctx.gCaptionInactive = Caption::inactiveCaption();
    if (captionsFollow_) updateCaption();

    MainWindowLayout::Input in;
    in.client = client;
    in.window = QSizeF(frameGeometry().size()) * tpp;
    const QScreen* s = screen();
    const QRect screenRect = s ? s->geometry() : QRect(0, 0, width(), height());
    in.screen = QSizeF(screenRect.size()) * tpp;
    in.tab = QSizeF(ui->SSTab1->size()) * tpp;
    in.image2 = QSizeF(ui->Image2->size()) * tpp;
    in.normalState = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    const MainWindowLayout::Placement at = MainWindowLayout::place(in);

    auto px = [this](const QPointF& tw) { return QPoint(toPixels(tw.x()), toPixels(tw.y())); };
    if (at.window) move(screenRect.topLeft() + px(*at.window));
    ui->SSTab1->move(px(at.tab));
    ui->Image1->move(px(at.image1));
    ui->Image2->move(px(at.image2));
}

void frmReport::updateCaption() {
    const RunContext& ctx = *services_.ctx;
    // Active and not minimised: unit and suite title; otherwise the module's own name.
    const bool full = isActiveWindow() && !isMinimized();
    setWindowTitle(full ? ctx.gCaptionActive : ctx.gCaptionInactive);
}

void frmReport::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmReport::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        const auto* e = static_cast<QWindowStateChangeEvent*>(event);
        // Restoring keeps the size, so no resize event comes: lay out here.
        if ((e->oldState() & Qt::WindowMinimized) && !isMinimized()) Form_Resize();
    }
    if ((event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange) &&
        captionsFollow_)
        updateCaption();
}

void frmReport::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
}

void frmReport::keyPressEvent(QKeyEvent* event) {
    // F1 reaches the window from any control that does not use it.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        Form_Help();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmReport::Form_Help() { help_.showContext(kHelpContext); }

void frmReport::CmdHelp_Click() {
    // Like a key press: posted to the control that has the focus, handled when it arrives.
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != this) target = this;
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier));
}

void frmReport::cmdReturn_Click(int index) {
    if (index == 0)
        close();
    else
        ui->SSTab1->setCurrentIndex(0);
}
