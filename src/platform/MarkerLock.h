#pragma once

#include <QString>

// A file held open and locked by the operating system for as long as this object holds
// it: a running module's marker. Other processes find out by a try-lock (isHeldByOther),
// so a marker left by a module that crashed counts as free.
class MarkerLock {
public:
    MarkerLock() = default;
    ~MarkerLock() { release(); }
    MarkerLock(const MarkerLock&) = delete;
    MarkerLock& operator=(const MarkerLock&) = delete;

    // Opens an existing file and locks it; false when it is missing or already locked.
    bool acquire(const QString& path);
    void release();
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
};
