#include "platform/FileWriter.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace {

// A file written under a hidden name beside its own and renamed into place on commit;
// removed when dropped without one. Made with the usual permissions (a temporary file
// would be private to its owner).
class PendingFile : public QFile {
    Q_OBJECT
public:
    explicit PendingFile(const QString& target) : target_(target) {}
    ~PendingFile() override {
        if (!placed_ && !fileName().isEmpty()) {
            close();
            QFile::remove(fileName());
        }
    }
    bool create() {
        for (int tries = 0; tries < 100; ++tries) {
            setFileName(target_ + QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate(), 0, 36));
            if (QFile::open(QIODevice::WriteOnly | QIODevice::NewOnly)) return true;
            if (error() != QFileDevice::OpenError || !QFile::exists(fileName())) break;
        }
        setFileName(QString());
        return false;
    }
    bool place(QString* why) {
        if (!flush() || error() != QFileDevice::NoError) {
            if (why) *why = errorString();
            return false;
        }
        close();
        // Replaces a file of that name in one step, as the save file does.
        std::error_code ec;
        std::filesystem::rename(std::filesystem::path(fileName().toStdU16String()),
                                std::filesystem::path(target_.toStdU16String()), ec);
        if (ec) {
            if (why) *why = QString::fromLocal8Bit(ec.message());
            return false;
        }
        placed_ = true;
        return true;
    }

private:
    QString target_;
    bool placed_ = false;
};

}  // namespace

FileWriter& FileWriter::disk() {
    static FileWriter writer(Sync::EachFile);
    return writer;
}

FileWriter& FileWriter::reportSets() {
    static FileWriter writer(Sync::None);
    return writer;
}

std::unique_ptr<QIODevice> FileWriter::open(const QString& path, QString* why) {
    if (sync_ == Sync::None) {
        auto file = std::make_unique<PendingFile>(path);
        if (!file->create()) {
            if (why) *why = file->errorString();
            return nullptr;
        }
        return file;
    }
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly)) {
        if (why) *why = file->errorString();
        return nullptr;
    }
    return file;
}

bool FileWriter::commit(QIODevice& device, QString* why) {
    if (auto* pending = qobject_cast<PendingFile*>(&device)) return pending->place(why);
    auto* file = qobject_cast<QSaveFile*>(&device);
    // QSaveFile remembers a failed write and refuses to commit after it.
    if (!file || !file->commit()) {
        if (why) *why = device.errorString();
        return false;
    }
    return true;
}

bool FileWriter::write(const QString& path, const Fill& fill, QString* why) {
    std::unique_ptr<QIODevice> device = open(path, why);
    return device && fill(*device, why) && commit(*device, why);
}

bool FileWriter::write(const QString& path, const QByteArray& bytes, QString* why) {
    return write(path, [&bytes](QIODevice& device, QString* reason) {
        if (device.write(bytes) == bytes.size()) return true;
        if (reason) *reason = device.errorString();
        return false;
    }, why);
}

#include "FileWriter.moc"
