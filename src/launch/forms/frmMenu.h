#pragma once

#include "data/Connection.h"

#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>

class PromptService;

namespace Ui {
class frmMenu;
}

// The suite's main menu as far as the module sees it: it starts the module the way the
// suite does (log row, marker file, launch record, its own window handle), hides, and
// comes back when the module shows it at its end, or, where the platform cannot show a
// foreign window, when the module's process has ended and its marker is free.
class frmMenu : public QWidget {
    Q_OBJECT

public:
    struct Services {
        QString connectString;
        QString programDir;
        PromptService* prompt = nullptr;
    };

    explicit frmMenu(const Services& services, QWidget* parent = nullptr);
    ~frmMenu() override;

    void Form_Load();

public Q_SLOTS:
    void cmdPaySum_Click();
    void cmdExit_Click();

protected:
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void paintHeader();
    void watchModule();
    void comeBack();
    // Unmaps the window where the module mapped it behind Qt's back (X11); true if it did.
    bool withdrawForeignMap();
    bool ensureConnection(bool tell);
    void tell(const QString& text);

    std::unique_ptr<Ui::frmMenu> ui;
    Services services_;
    Connection cn_;
    QTimer watch_;
    qint64 modulePid_ = 0;
    QPoint shownAt_;  // where the menu stood when the module started
    bool awaitingUnmap_ = false;
};
