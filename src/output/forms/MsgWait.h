#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class MsgWait;
}

// The small wait window shown while the database works: one line of text, sized to it,
// centred on the screen, a thin frame inside its edge. It takes no input; WaitScope
// shows it with the busy pointer for the length of a piece of work.
class MsgWait : public QWidget {
    Q_OBJECT

public:
    explicit MsgWait(QWidget* parent = nullptr);
    ~MsgWait() override;

    QString strMsg;  // set before Form_Load

    void Form_Load();
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void lblMsg_Change();
    int px(double twips) const;
    std::unique_ptr<Ui::MsgWait> ui;
};

// Shows the wait window and the busy pointer until it goes out of scope.
class WaitScope {
public:
    WaitScope(const QString& message, QWidget* owner);
    ~WaitScope();
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

private:
    MsgWait window_;
};
