#include "support/LockWaitProbe.h"

#include "data/Connection.h"
#include "data/SqliteBackend.h"

#include <sqlite3.h>

namespace {

sqlite3* handleOf(Connection& cn) {
    auto* b = dynamic_cast<SqliteBackend*>(cn.backend());
    return b ? b->handle() : nullptr;
}

constexpr int kSleepMs = 2;
constexpr int kMostWaits = 60000 / kSleepMs;

}  // namespace

LockWaitProbe::LockWaitProbe(Connection& cn, std::function<void()> onWait) : cn_(cn), onWait_(std::move(onWait)) {
    if (sqlite3* db = handleOf(cn_)) sqlite3_busy_handler(db, &LockWaitProbe::onBusy, this);
}

LockWaitProbe::~LockWaitProbe() {
    if (sqlite3* db = handleOf(cn_)) sqlite3_busy_timeout(db, 300000);
}

int LockWaitProbe::onBusy(void* self, int count) {
    auto* probe = static_cast<LockWaitProbe*>(self);
    ++probe->waits_;
    if (probe->onWait_) probe->onWait_();
    if (count >= kMostWaits) return 0;
    sqlite3_sleep(kSleepMs);
    return 1;
}
