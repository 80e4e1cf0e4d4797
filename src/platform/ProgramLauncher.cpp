#include "platform/ProgramLauncher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>

#include <string>
#include <utility>
#else
#include <cerrno>
#include <cstring>
#include <unistd.h>
#endif

namespace ProgramLauncher {

namespace {
QString notFound(const QString& program) {
    return QStringLiteral("找不到程序：%1").arg(QDir::toNativeSeparators(program));
}
}  // namespace

QString programPath(const QString& programDir, const QString& name) {
#ifdef Q_OS_WIN
    return QDir(programDir.trimmed()).filePath(name + QStringLiteral(".exe"));
#else
    return QDir(programDir.trimmed()).filePath(name);
#endif
}

bool startDetached(const QString& program, const QStringList& arguments, bool minimized, QString* error) {
    if (!QFileInfo(program).isFile()) {
        if (error) *error = notFound(program);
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

int handOver(const QString& program, char** argv, QString* error) {
    const auto failed = [&](const QString& why) {
        if (error) *error = QStringLiteral("无法启动程序 %1：%2").arg(QDir::toNativeSeparators(program), why);
        return -1;
    };
    if (!QFileInfo(program).isFile()) {
        if (error) *error = notFound(program);
        return -1;
    }
#ifdef Q_OS_WIN
    Q_UNUSED(argv);
    // The command line after this program's own name, exactly as it came.
    const wchar_t* rest = GetCommandLineW();
    if (*rest == L'"') {
        ++rest;
        while (*rest && *rest != L'"') ++rest;
        if (*rest) ++rest;
    } else {
        while (*rest && *rest != L' ' && *rest != L'\t') ++rest;
    }
    const std::wstring path = QDir::toNativeSeparators(program).toStdWString();
    std::wstring commandLine = L"\"" + path + L"\"" + rest;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    const std::pair<DWORD, HANDLE*> streams[] = {
        {STD_INPUT_HANDLE, &si.hStdInput}, {STD_OUTPUT_HANDLE, &si.hStdOutput}, {STD_ERROR_HANDLE, &si.hStdError}};
    for (const auto& [which, handle] : streams) {
        *handle = GetStdHandle(which);
        if (*handle && *handle != INVALID_HANDLE_VALUE) SetHandleInformation(*handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
        return failed(QStringLiteral("系统错误 %1").arg(GetLastError()));
    CloseHandle(pi.hThread);
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    return int(code);
#else
    const QByteArray path = QFile::encodeName(program);
    char* const self = argv[0];
    argv[0] = const_cast<char*>(path.constData());
    ::execv(path.constData(), argv);
    argv[0] = self;
    return failed(QString::fromLocal8Bit(std::strerror(errno)));
#endif
}

}  // namespace ProgramLauncher
