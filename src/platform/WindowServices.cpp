#include "platform/WindowServices.h"

#include "platform/SystemMenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

void St_EnterTab::install(QWidget* box, bool selectAll) { box->installEventFilter(new St_EnterTab(box, selectAll)); }

bool St_EnterTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return false;
    QWidget* next = w->nextInFocusChain();
    while (next && next != w && !(next->focusPolicy() & Qt::TabFocus && next->isEnabled() && next->isVisible()))
        next = next->nextInFocusChain();
    if (next && next != w) {
        next->setFocus(Qt::TabFocusReason);
        if (selectAll_)
            if (auto* edit = qobject_cast<QLineEdit*>(next)) edit->selectAll();
    }
    return true;
}

void St_EnterClicks::install(QWidget* root) {
    auto* filter = new St_EnterClicks(root);
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) b->installEventFilter(filter);
}

bool St_EnterClicks::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || !button->isEnabled() || !button->hasFocus()) return false;
    button->click();
    return true;
}

void St_DisableX(QWidget* window) {
    Qt::WindowFlags flags = window->windowFlags();
    // Customising keeps only the decorations named: title and system menu, no close.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    flags &= ~Qt::WindowCloseButtonHint;
    window->setWindowFlags(flags);
    if (QGuiApplication::platformName() == QLatin1String("windows"))
        window->installEventFilter(new St_CloseItemRemover(window));
}

bool St_CloseItemRemover::eventFilter(QObject* watched, QEvent* event) {
    // Qt makes the native window anew when flags or parents change: take the item off each
    // time the window is shown.
    if (event->type() == QEvent::Show)
        if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow())
            SystemMenu::removeCloseItem(quintptr(w->winId()));
    return false;
}
