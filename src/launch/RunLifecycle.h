#pragma once

#include "launch/RunContext.h"

#include <QDateTime>
#include <functional>

class SettingsStore;

// Telling the suite that this module runs, and undoing it at the end: the locked run
// marker in "Pay_Run", the run value in the settings store, the operation-log row, and
// the menu window shown again once no module of the suite holds its marker.
namespace RunLifecycle {

// The marker folder: the program folder and "Pay_Run".
QString runDir(const QString& programDir);

// Holds Pay_Run/<run name>.RUN (a missing folder or file: the run goes on without a
// marker) and writes the run value (one that cannot be stored: the reason in
// *settingsError, the run goes on). False when no marker could be held.
bool MarkRunning(RunContext& ctx, const QString& programDir, SettingsStore& settings,
                 QString* settingsError = nullptr);

// Marker files (*.RUN, any letter case) of the folder that another process holds locked.
QStringList lockedMarkers(const QString& dir);

// The end of the run up to the process's exit. showMenu gets the menu handle text and
// is called only when no marker is held; it returns whether it showed a window.
struct EndRunOutcome {
    QStringList locked;
    bool menuShown = false;
    DbStatus log;
};
EndRunOutcome EndRun(RunContext& ctx, const QDateTime& now, const std::function<bool(const QString&)>& showMenu);

}  // namespace RunLifecycle
