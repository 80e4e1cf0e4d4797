#pragma once

#include "platform/FileWriter.h"

// A FileWriter on the real disk whose n-th step fails as a full disk does: a step is opening
// a file, one write into it, putting it in place (where the last buffered bytes are written),
// or making files durable. Once a write failed, its file refuses to commit, as a real file
// does. failAt 0 never fails; steps() counts what a run needed.
class FailingFileWriter : public FileWriter {
public:
    explicit FailingFileWriter(int failAt, Sync sync = Sync::EachFile) : FileWriter(sync), failAt_(failAt) {}

    std::unique_ptr<QIODevice> open(const QString& path, QString* why) override;
    bool commit(QIODevice& device, QString* why) override;
    bool sync(const QStringList& paths, QString* why) override;

    int steps() const { return steps_; }
    static QString message() { return QStringLiteral("No space left on device"); }

    // One more step; true when it is the one to fail.
    bool failsNow() { return ++steps_ == failAt_; }

private:
    int failAt_;
    int steps_ = 0;
};
