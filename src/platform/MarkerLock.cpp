#include "platform/MarkerLock.h"

#include <QFile>

#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
// No sharing: while this handle lives, no other process can open the file. Opening and
// locking are one step here.
HANDLE openLocked(const QString& path, DWORD disposition) {
    return CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), GENERIC_READ, 0, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}
#else
// The lock belongs to the file, not to its name: a file removed (or replaced) by someone who
// held the lock just before must not count as locked by us.
bool stillNamed(int fd, const QByteArray& name) {
    struct stat opened {}, named {};
    return ::fstat(fd, &opened) == 0 && ::stat(name.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

int openLocked(const QString& path, int flags) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), flags | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !stillNamed(fd, name)) {
        ::close(fd);
        return -1;
    }
    return fd;
}
#endif

}  // namespace

bool MarkerLock::acquire(const QString& path) {
    release();
#ifdef _WIN32
    HANDLE h = openLocked(path, OPEN_EXISTING);
    if (h == INVALID_HANDLE_VALUE) return false;
    handle_ = h;
#else
    const int fd = openLocked(path, O_RDONLY);
    if (fd < 0) return false;
    handle_ = fd;
#endif
    held_ = true;
    path_ = path;
    return true;
}

bool MarkerLock::create(const QString& path, QString* why) {
    release();
#ifdef _WIN32
    HANDLE h = openLocked(path, CREATE_NEW);
    if (h == INVALID_HANDLE_VALUE) {
        if (why) *why = QString::fromLocal8Bit(std::system_category().message(int(GetLastError())));
        return false;
    }
    handle_ = h;
#else
    // Another process that finds the new file before it is locked may take the lock and
    // remove the file as one left behind: then this try fails and the caller draws again.
    errno = 0;
    const int fd = openLocked(path, O_RDWR | O_CREAT | O_EXCL);
    if (fd < 0) {
        if (why) *why = QString::fromLocal8Bit(std::system_category().message(errno ? errno : EEXIST));
        return false;
    }
    handle_ = fd;
#endif
    held_ = true;
    path_ = path;
    return true;
}

void MarkerLock::release() {
    if (!held_) return;
#ifdef _WIN32
    CloseHandle(handle_);
#else
    ::close(handle_);  // closing drops the lock
#endif
    held_ = false;
}

void MarkerLock::removeAndRelease() {
    if (!held_) return;
#ifdef _WIN32
    // A file open without sharing cannot be deleted through another handle: let go first.
    release();
    QFile::remove(path_);
#else
    // Removed while still locked: nobody can take the lock of a file about to disappear.
    QFile::remove(path_);
    release();
#endif
}

bool MarkerLock::isHeldByOther(const QString& path) {
    MarkerLock probe;
    return !probe.acquire(path);
}
