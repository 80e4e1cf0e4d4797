#include "output/forms/MsgWait.h"

#include "platform/Twips.h"
#include "ui_MsgWait.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QWindow>

MsgWait::MsgWait(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), ui(new Ui::MsgWait) {
    ui->setupUi(this);
    setCursor(Qt::WaitCursor);
}

MsgWait::~MsgWait() = default;

int MsgWait::px(double twips) const { return Twips::toPixels(twips, logicalDpiX()); }

void MsgWait::Form_Load() {
    ui->lblMsg->move(px(300), px(300));
    ui->lblMsg->setText(strMsg.trimmed());
    lblMsg_Change();
}

QString MsgWait::shownText() const { return ui->lblMsg->text(); }

void MsgWait::lblMsg_Change() {
    ui->lblMsg->adjustSize();  // the label sizes itself to its text
    const QSize label = ui->lblMsg->size();
    resize(label.width() + px(630), label.height() + px(630));
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect s = screen->geometry();
        move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
    }
    update();
}

void MsgWait::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int inset = px(60);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawRect(QRect(inset, inset, width() - 2 * inset, height() - 2 * inset));
}

WaitScope::WaitScope(const QString& message, QWidget* owner) {
    Q_UNUSED(owner);
    window_.strMsg = message;
    window_.Form_Load();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    window_.show();
    // The database holds the thread next, so the window must be painted now. Under a window
    // manager the window is mapped some time after show() and a paint before that is lost:
    // wait (briefly, bounded) until the window system exposes it, then paint and flush.
    const QDeadlineTimer deadline(2000);
    while (!(window_.windowHandle() && window_.windowHandle()->isExposed()) && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(5);
    }
    window_.repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

WaitScope::~WaitScope() {
    window_.close();
    QApplication::restoreOverrideCursor();
}
