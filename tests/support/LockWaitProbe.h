#pragma once

#include <functional>

class Connection;

// Lets a test see a stand-in connection wait for another connection's lock, without timing
// anything: while it lives, each wait of the connection calls onWait (on the waiting thread)
// and the connection keeps waiting, up to a minute in all, instead of for its own time-out.
class LockWaitProbe {
public:
    LockWaitProbe(Connection& cn, std::function<void()> onWait);
    ~LockWaitProbe();  // the connection waits up to 300 s again (the default time-out)
    LockWaitProbe(const LockWaitProbe&) = delete;
    LockWaitProbe& operator=(const LockWaitProbe&) = delete;

    int waits() const { return waits_; }

private:
    static int onBusy(void* self, int count);

    Connection& cn_;
    std::function<void()> onWait_;
    int waits_ = 0;
};
