#include "viewer/ReportSetWatcher.h"

ReportSetWatcher::ReportSetWatcher(const QString& dir, const QString& setId, QObject* parent)
    : QObject(parent), reader_(dir, setId) {
    connect(&timer_, &QTimer::timeout, this, &ReportSetWatcher::poll);
}

void ReportSetWatcher::start(int intervalMs) {
    if (reader_.isFinished()) return;
    timer_.start(intervalMs);
}

void ReportSetWatcher::poll() {
    if (reader_.isFinished()) {
        timer_.stop();
        return;
    }
    const int added = reader_.refresh();
    if (reader_.isFinished()) timer_.stop();
    if (added > 0) emit pagesArrived(int(reader_.pages().size()));
    if (reader_.state() == ReportSetReader::State::Complete) emit completed();
    if (reader_.state() == ReportSetReader::State::CutShort) emit cutShort(reader_.error());
    if (reader_.state() == ReportSetReader::State::Failed) emit failed(reader_.error());
}
