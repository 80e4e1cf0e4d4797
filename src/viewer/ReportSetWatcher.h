#pragma once

#include "viewer/ReportSetReader.h"

#include <QObject>
#include <QTimer>

// Polls a report set's folder while pages may still arrive and says what happened: pages
// arrived, the set is complete, it was cut short, reading failed. Polling stops by itself
// once nothing more can come; the writer gives no other sign than the files, so a timer is
// all there is.
class ReportSetWatcher : public QObject {
    Q_OBJECT

public:
    static constexpr int kDefaultIntervalMs = 300;

    ReportSetWatcher(const QString& dir, const QString& setId, QObject* parent = nullptr);

    const ReportSetReader& reader() const { return reader_; }
    // Polls every intervalMs until the set is complete or failed.
    void start(int intervalMs = kDefaultIntervalMs);
    void stop() { timer_.stop(); }
    bool isPolling() const { return timer_.isActive(); }

public Q_SLOTS:
    // One look at the folder (what the timer does).
    void poll();

Q_SIGNALS:
    void pagesArrived(int pageCount);
    void completed();
    // Its writer has gone without finishing it; the message says so.
    void cutShort(const QString& message);
    void failed(const QString& error);

private:
    ReportSetReader reader_;
    QTimer timer_;
};
