#pragma once

#include <QString>

// A file held open and locked by the operating system for as long as this object holds
// it: a running module's marker, or a report set's sign that its writer is still at work.
// Other processes find out by a try-lock (isHeldByOther), so a marker left by a program
// that crashed or was killed counts as free.
class MarkerLock {
public:
    MarkerLock() = default;
    ~MarkerLock() { release(); }
    MarkerLock(const MarkerLock&) = delete;
    MarkerLock& operator=(const MarkerLock&) = delete;

    // Opens an existing file and locks it; false when it is missing, already locked, or was
    // removed or replaced while it was being locked.
    bool acquire(const QString& path);
    // Makes a new file and locks it in the same step, so that no one else can take it first;
    // false when a file of that name exists already or cannot be made (the reason in *why).
    bool create(const QString& path, QString* why = nullptr);
    void release();
    // Deletes the file and lets it go: a lock nobody needs any more.
    void removeAndRelease();
    bool held() const { return held_; }

    // True when another process holds the file locked (or it cannot be opened at all).
    static bool isHeldByOther(const QString& path);

private:
#ifdef _WIN32
    using Handle = void*;
#else
    using Handle = int;
#endif
    Handle handle_{};
    bool held_ = false;
    QString path_;
};
