#include "platform/FileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

QString systemError(int code) { return QString::fromLocal8Bit(std::system_category().message(code)); }

#ifdef Q_OS_WIN
// Flushes the system's cache of the file (it is one cache, whoever opened the file).
// Missing: false with *missing set.
bool syncPath(const QString& path, bool* missing, QString* why) {
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (missing) *missing = code == ERROR_FILE_NOT_FOUND;
        if (why) *why = QDir::toNativeSeparators(path) + QStringLiteral(": ") + systemError(int(code));
        return false;
    }
    const bool ok = FlushFileBuffers(h);
    if (!ok && why) *why = QDir::toNativeSeparators(path) + QStringLiteral(": ") + systemError(int(GetLastError()));
    CloseHandle(h);
    return ok;
}
#else
bool syncPath(const QString& path, bool* missing, QString* why) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (missing) *missing = errno == ENOENT;
        if (why) *why = QDir::toNativeSeparators(path) + QStringLiteral(": ") + systemError(errno);
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    if (!ok && why) *why = QDir::toNativeSeparators(path) + QStringLiteral(": ") + systemError(errno);
    ::close(fd);
    return ok;
}

// A file's name lives in its folder: the folder is synced for a rename to last.
// Some file systems refuse to sync a folder (EINVAL): they keep no such state to lose.
bool syncFolder(const QString& dir, bool wholeFileSystem, QString* why) {
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (why) *why = systemError(errno);
        return false;
    }
    bool ok = true;
#ifdef Q_OS_LINUX
    // Every dirty page of the file system in one pass, instead of one journal commit a file.
    if (wholeFileSystem && ::syncfs(fd) != 0) ok = false;
#else
    Q_UNUSED(wholeFileSystem);
#endif
    if (ok && ::fsync(fd) != 0 && errno != EINVAL) ok = false;
    if (!ok && why) *why = systemError(errno);
    ::close(fd);
    return ok;
}
#endif

// A file written under another name beside its own and renamed into place on commit;
// removed when dropped without one. Made with the usual permissions (a temporary file
// would be private to its owner), or those of the file it replaces.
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
    // Every step checked: the last buffered bytes, the sync, the close (which can still fail
    // to write), then the rename. A failure leaves the file at the target as it was.
    bool place(bool durable, QString* why) {
        if (!writeFailure_.isEmpty()) return failed(writeFailure_, why);
        if (!flush() || error() != QFileDevice::NoError) return failed(errorString(), why);
        if (QFile::exists(target_)) setPermissions(QFile::permissions(target_));
        close();
        if (error() != QFileDevice::NoError) return failed(errorString(), why);
        if (durable && !syncPath(fileName(), nullptr, why)) return false;
        // Replaces a file of that name in one step.
        std::error_code ec;
        std::filesystem::rename(std::filesystem::path(fileName().toStdU16String()),
                                std::filesystem::path(target_.toStdU16String()), ec);
        if (ec) return failed(QString::fromLocal8Bit(ec.message()), why);
        placed_ = true;
#ifndef Q_OS_WIN
        // The file is whole under its name already; this only makes the name outlast a power
        // cut, so a folder that cannot be synced does not undo the write.
        if (durable) syncFolder(QFileInfo(target_).absolutePath(), false, nullptr);
#endif
        return true;
    }

protected:
    // A file device forgets a failed write at the next one: this file remembers it, so that a
    // writer that does not look at each result (the PDF engine) still cannot place a file
    // with a hole in it.
    qint64 writeData(const char* data, qint64 size) override {
        if (!writeFailure_.isEmpty()) return -1;
        const qint64 written = QFile::writeData(data, size);
        if (written != size) writeFailure_ = errorString().isEmpty() ? QStringLiteral("write failed") : errorString();
        return written;
    }

private:
    static bool failed(const QString& reason, QString* why) {
        if (why) *why = reason;
        return false;
    }
    QString target_;
    bool placed_ = false;
    QString writeFailure_;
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
    auto file = std::make_unique<PendingFile>(path);
    if (!file->create()) {
        if (why) *why = file->errorString();
        return nullptr;
    }
    return file;
}

bool FileWriter::commit(QIODevice& device, QString* why) {
    auto* pending = qobject_cast<PendingFile*>(&device);
    if (!pending) {
        if (why) *why = QStringLiteral("not a file opened by this writer");
        return false;
    }
    return pending->place(sync_ == Sync::EachFile, why);
}

bool FileWriter::sync(const QStringList& paths, QString* why) {
#ifdef Q_OS_LINUX
    // A few files one by one; more at once with their file system (one pass, one commit).
    const bool wholeFileSystem = paths.size() > 8;
#else
    // Nothing cheaper than one flush a file where no file-system-wide sync reports errors.
    const bool wholeFileSystem = false;
#endif
    if (!wholeFileSystem) {
        for (const QString& path : paths) {
            bool missing = false;
            // Removed since (the viewer's sign that it was closed): nothing left to keep.
            if (!syncPath(path, &missing, why) && !missing) return false;
        }
    }
#ifdef Q_OS_WIN
    Q_UNUSED(wholeFileSystem);  // folders keep their names on their own
#else
    QStringList folders;
    for (const QString& path : paths) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!folders.contains(folder)) folders.append(folder);
    }
    for (const QString& folder : folders)
        if (!syncFolder(folder, wholeFileSystem, why)) return false;
#endif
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
