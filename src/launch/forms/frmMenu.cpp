#include "launch/forms/frmMenu.h"

#include "platform/ProgramFolder.h"
#include "launch/MenuLaunch.h"
#include "launch/OperationLog.h"
#include "launch/RunLifecycle.h"
#include "launch/forms/PayrollPictures.h"
#include "platform/ProgramLauncher.h"
#include "platform/PromptService.h"
#include "ui_frmMenu.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <signal.h>
#endif
#ifdef PAYSUM_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace {

const QString kOperName = QStringLiteral("管理员");
const QString kRightsColumn = QStringLiteral("Z");
const QString kRunName = QStringLiteral("操作员设定");

QString modulePath(const QString& programDir) { return ProgramLauncher::programPath(programDir, QStringLiteral("paysum")); }

// Whether the started module still runs. A detached child is not ours to wait for, so
// ask the system; a zombie has ended.
bool processRunning(qint64 pid) {
    if (pid <= 0) return false;
#if defined(Q_OS_WIN)
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!h) return false;
    const bool running = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    CloseHandle(h);
    return running;
#else
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        const int close = int(line.lastIndexOf(')'));
        const char state = close >= 0 && close + 2 < line.size() ? line.at(close + 2) : '?';
        return state != 'Z' && state != 'X';
    }
    return ::kill(pid_t(pid), 0) == 0;
#endif
}

}  // namespace

frmMenu::frmMenu(const Services& services, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::frmMenu>()), services_(services) {
    ui->setupUi(this);
    setFixedSize(size());  // a menu keeps its designed size, as the suite's does
    paintHeader();
    ui->lblStatus->setText(QStringLiteral("操作员：") + kOperName);

    watch_.setInterval(1000);
    connect(&watch_, &QTimer::timeout, this, &frmMenu::watchModule);
    connect(ui->cmdPaySum, &QPushButton::clicked, this, &frmMenu::cmdPaySum_Click);
    connect(ui->cmdExit, &QPushButton::clicked, this, &frmMenu::cmdExit_Click);
}

frmMenu::~frmMenu() = default;

void frmMenu::paintHeader() {
    // The top of the main window's banner, behind the suite's name in white.
    const QSize size(width(), ui->lblSuite->maximumHeight());
    QPixmap header(size);
    QPainter p(&header);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(QRect(QPoint(0, 0), size), PayrollPictures::banner(), QRect(0, 0, 800, 153));
    p.end();
    QPalette pal = ui->lblSuite->palette();
    pal.setBrush(QPalette::Window, QBrush(header));
    pal.setColor(QPalette::WindowText, Qt::white);
    ui->lblSuite->setPalette(pal);
    ui->lblSuite->setAutoFillBackground(true);
    QFont big = ui->lblSuite->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    ui->lblSuite->setFont(big);
}

void frmMenu::Form_Load() {
    ui->lblUnit->setText(ensureConnection(false) ? MenuLaunch::unitName(cn_) : MenuLaunch::defaultUnitName());
}

bool frmMenu::ensureConnection(bool tellFailure) {
    Connection::Options options;
    // A relative database path starts where the suite's files are, as for the module.
    options.programDir = ProgramFolder::filesFor(services_.programDir);
    const DbStatus s = cn_.open(services_.connectString, options);
    if (!s && tellFailure) tell(QStringLiteral("无法打开数据库：\n") + s.error().text());
    return s.ok();
}

void frmMenu::tell(const QString& text) {
    services_.prompt->inform(QStringLiteral("岱禾软件"), text, PromptService::Icon::Warning);
}

void frmMenu::cmdPaySum_Click() {
    if (!ensureConnection(true)) return;
    const QString startTime = stopTimeText(QDateTime::currentDateTime());
    if (const DbStatus s = MenuLaunch::insertOperRow(cn_, kOperName, startTime); !s) {
        tell(QStringLiteral("无法登记本次操作：\n") + s.error().text());
        return;
    }
    const QString marker = MenuLaunch::ensureMarker(services_.programDir, kRunName);
    if (marker.isEmpty()) {
        tell(QStringLiteral("无法建立运行标记文件夹 Pay_Run。"));
        return;
    }

    LaunchRecord r;
    r.operName = kOperName;
    r.deptRightCol = kRightsColumn;
    r.unitName = MenuLaunch::unitName(cn_);
    r.runName = kRunName;
    r.suiteTitle = MenuLaunch::suiteTitle();
    r.startTime = startTime;
    r.menuHwnd = QString::number(quint64(winId()));
    r.connectString = services_.connectString;
    const std::optional<QString> record = MenuLaunch::buildRecordText(r);
    if (!record) {
        tell(QStringLiteral("单位名称或连接字符串中含有逗号，无法启动模块。"));
        return;
    }

    qint64 pid = 0;
    if (!ProgramLauncher::startWithRecord(modulePath(services_.programDir), *record, services_.programDir, &pid)) {
        tell(QStringLiteral("无法启动工资汇总表：") + QDir::toNativeSeparators(modulePath(services_.programDir)));
        return;
    }
    modulePid_ = pid;
    shownAt_ = pos();
    hide();
    watch_.start();
}

void frmMenu::cmdExit_Click() { close(); }

void frmMenu::watchModule() {
    if (!isHidden()) {
        watch_.stop();
        return;
    }
    if (processRunning(modulePid_)) return;
    // Back only when the last module of the suite has ended, as the modules themselves
    // decide at their end: another module still holding its marker keeps the menu away.
    if (!RunLifecycle::lockedMarkers(RunLifecycle::runDir(services_.programDir)).isEmpty()) return;
    comeBack();
}

void frmMenu::comeBack() {
    watch_.stop();
    modulePid_ = 0;
    // The module shows the menu by its handle, behind Qt's back: withdraw that map and show
    // the window the usual way, where it stood (the window manager would place a foreign
    // map anew, and Qt warns about showing a window that is already mapped).
    if (withdrawForeignMap()) {
        // Qt must have seen the window unmapped before it shows it: back when the unmap
        // arrives (or a moment later, should it never come).
        awaitingUnmap_ = true;
        QTimer::singleShot(1000, this, [this] {
            if (awaitingUnmap_) comeBack();
        });
        return;
    }
    awaitingUnmap_ = false;
    move(shownAt_);
    show();
    raise();
    activateWindow();
    // Back to the button that started the module: Space or Enter must not quit the menu.
    ui->cmdPaySum->setFocus(Qt::OtherFocusReason);
}

bool frmMenu::withdrawForeignMap() {
#ifdef PAYSUM_HAVE_XCB
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !testAttribute(Qt::WA_WState_Created)) return false;
    const auto window = xcb_window_t(winId());
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool mapped = attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    free(attributes);
    if (!mapped) return false;
    xcb_unmap_window(c, window);
    // ICCCM's withdrawal: a synthetic UnmapNotify to the root tells the window manager.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_unmap_notify_event_t notice{};
    notice.response_type = XCB_UNMAP_NOTIFY;
    notice.event = root;
    notice.window = window;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&notice));
    xcb_flush(c);
    return true;
#else
    return false;
#endif
}

bool frmMenu::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
#if defined(Q_OS_WIN)
    if (eventType == "windows_generic_MSG") {
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_SHOWWINDOW && msg->wParam && isHidden())
            QMetaObject::invokeMethod(this, &frmMenu::comeBack, Qt::QueuedConnection);
    }
#elif defined(PAYSUM_HAVE_XCB)
    if (eventType == "xcb_generic_event_t") {
        const auto* ev = static_cast<const xcb_generic_event_t*>(message);
        if ((ev->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(ev);
            // The module mapped us behind Qt's back: catch Qt's state up.
            if (map->window == xcb_window_t(winId()) && isHidden())
                QMetaObject::invokeMethod(this, &frmMenu::comeBack, Qt::QueuedConnection);
        } else if ((ev->response_type & 0x7f) == XCB_UNMAP_NOTIFY && awaitingUnmap_) {
            const auto* unmap = reinterpret_cast<const xcb_unmap_notify_event_t*>(ev);
            // Queued: Qt handles the unmap first, then the window is shown.
            if (unmap->window == xcb_window_t(winId()))
                QMetaObject::invokeMethod(this, &frmMenu::comeBack, Qt::QueuedConnection);
        }
    }
#else
    Q_UNUSED(eventType)
    Q_UNUSED(message)
#endif
    return QWidget::nativeEvent(eventType, message, result);
}
