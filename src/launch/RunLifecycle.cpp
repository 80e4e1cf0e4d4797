#include "launch/RunLifecycle.h"

#include "platform/AppPath.h"
#include "platform/ProgramFolder.h"
#include "launch/OperationLog.h"
#include "platform/SettingsStore.h"

#include <QDir>

namespace RunLifecycle {

QString runDir(const QString& programDir) {
    return QDir::cleanPath(St_AppPath(ProgramFolder::filesFor(programDir)) + QStringLiteral("Pay_Run"));
}

bool MarkRunning(RunContext& ctx, const QString& programDir, SettingsStore& settings, QString* settingsError) {
    ctx.gRunDir = runDir(programDir);
    const bool held = ctx.gRunMarker.acquire(QDir(ctx.gRunDir).filePath(ctx.gRunName + QStringLiteral(".RUN")));
    settings.set(QStringLiteral("Dh Run Parameter"), QStringLiteral("PAY_RUNNING"), ctx.gRunName, ctx.gMainHwndText,
                 settingsError);
    return held;
}

QStringList lockedMarkers(const QString& dir) {
    QStringList locked;
    // Windows matches "*.RUN" whatever the letter case; so do we, on every system.
    const QStringList names = QDir(dir).entryList(QDir::Files);
    for (const QString& name : names)
        if (name.endsWith(QLatin1String(".RUN"), Qt::CaseInsensitive) && MarkerLock::isHeldByOther(QDir(dir).filePath(name)))
            locked.append(name);
    return locked;
}

EndRunOutcome EndRun(RunContext& ctx, const QDateTime& now, const std::function<bool(const QString&)>& showMenu) {
    EndRunOutcome out;
    if (ctx.gCn.isOpen()) out.log = LogOperStop(ctx.gCn, ctx.gOperName, ctx.gStartTime, stopTimeText(now), QStringLiteral(" "));
    ctx.gRunMarker.release();
    ctx.gRunLocked = ctx.gRunDir.isEmpty() ? QStringList() : lockedMarkers(ctx.gRunDir);
    out.locked = ctx.gRunLocked;
    if (out.locked.isEmpty() && showMenu) out.menuShown = showMenu(ctx.gMenuHwnd);
    return out;
}

}  // namespace RunLifecycle
