#include "support/FailingFileWriter.h"

#include <QIODevice>

namespace {

// Passes writes to the real save file until the writer says this one fails.
class FailingDevice : public QIODevice {
public:
    FailingDevice(std::unique_ptr<QIODevice> inner, FailingFileWriter& writer)
        : inner_(std::move(inner)), writer_(writer) {
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    QIODevice& inner() { return *inner_; }
    bool broken() const { return broken_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (broken_ || writer_.failsNow()) {
            broken_ = true;
            setErrorString(FailingFileWriter::message());
            return -1;
        }
        return inner_->write(data, size);
    }

private:
    std::unique_ptr<QIODevice> inner_;
    FailingFileWriter& writer_;
    bool broken_ = false;
};

}  // namespace

std::unique_ptr<QIODevice> FailingFileWriter::open(const QString& path, QString* why) {
    if (failsNow()) {
        if (why) *why = message();
        return nullptr;
    }
    std::unique_ptr<QIODevice> file = FileWriter::open(path, why);
    if (!file) return nullptr;
    return std::make_unique<FailingDevice>(std::move(file), *this);
}

bool FailingFileWriter::commit(QIODevice& device, QString* why) {
    auto& failing = static_cast<FailingDevice&>(device);
    if (failing.broken() || failsNow()) {
        if (why) *why = message();
        return false;
    }
    return FileWriter::commit(failing.inner(), why);
}

bool FailingFileWriter::sync(const QStringList& paths, QString* why) {
    if (failsNow()) {
        if (why) *why = message();
        return false;
    }
    return FileWriter::sync(paths, why);
}
