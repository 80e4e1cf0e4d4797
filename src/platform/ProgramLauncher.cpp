#include "platform/ProgramLauncher.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace ProgramLauncher {

QString programPath(const QString& programDir, const QString& name) {
#ifdef Q_OS_WIN
    return QDir(programDir.trimmed()).filePath(name + QStringLiteral(".exe"));
#else
    return QDir(programDir.trimmed()).filePath(name);
#endif
}

bool startDetached(const QString& program, const QStringList& arguments, bool minimized, QString* error) {
    if (!QFileInfo(program).isFile()) {
        if (error) *error = QStringLiteral("找不到程序：%1").arg(QDir::toNativeSeparators(program));
        return false;
    }
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
#ifdef Q_OS_WIN
    if (minimized)
        p.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* a) {
            a->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
            a->startupInfo->wShowWindow = SW_SHOWMINIMIZED;
        });
#else
    Q_UNUSED(minimized);  // window managers decide; the viewer opens normally
#endif
    if (!p.startDetached()) {
        if (error) *error = QStringLiteral("无法启动程序 %1：%2").arg(QDir::toNativeSeparators(program), p.errorString());
        return false;
    }
    return true;
}

bool startWithRecord(const QString& program, const QString& record, const QString& workingDir, qint64* pid) {
    QProcess p;
    p.setProgram(program);
#ifdef Q_OS_WIN
    p.setNativeArguments(record);
#else
    p.setArguments({record});
#endif
    p.setWorkingDirectory(workingDir);
    return p.startDetached(pid);
}

}  // namespace ProgramLauncher
