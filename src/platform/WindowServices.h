#pragma once

#include <QObject>

class QWidget;

// Small window services that several forms share: Enter moving on like Tab in text boxes,
// Enter pressing a focused command button, and a window without a close item.

// Installed on a text box: Enter moves the focus to the next control in tab order (and,
// with selectAll, selects the whole text of the box it lands in); other keys pass.
class St_EnterTab : public QObject {
    Q_OBJECT
public:
    St_EnterTab(QObject* parent, bool selectAll) : QObject(parent), selectAll_(selectAll) {}
    static void install(QWidget* box, bool selectAll);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool selectAll_;
};

// Installed on the command buttons under a window or page: Enter on the focused button
// presses it, as Space does, so that Enter after moving on to a button runs it.
class St_EnterClicks : public QObject {
    Q_OBJECT
public:
    explicit St_EnterClicks(QObject* parent) : QObject(parent) {}
    static void install(QWidget* root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The window keeps its title bar and system menu (move, ...) but loses its close button
// and close item.
void St_DisableX(QWidget* window);

// Installed by St_DisableX on Windows: takes the close item out of the system menu whenever
// the window is shown, since Qt only greys it.
class St_CloseItemRemover : public QObject {
    Q_OBJECT
public:
    explicit St_CloseItemRemover(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
