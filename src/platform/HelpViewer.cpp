#include "platform/HelpViewer.h"

#include "platform/PromptService.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

HelpViewer::HelpViewer(PromptService& prompt, Opener open) : prompt_(prompt), open_(std::move(open)) {
    if (!open_) open_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

QString HelpViewer::ownHelpPage(const QString& helpFile, int context) {
    // The footer dialog has a page of its own; every other context is the main window's.
    const QString page = context == 20203 ? QStringLiteral("footer.html") : QStringLiteral("index.html");
    return QFileInfo(helpFile).absoluteDir().filePath(QStringLiteral("help/") + page);
}

bool HelpViewer::showContext(int context) {
    if (helpFile_.isEmpty() || !QFileInfo(helpFile_).isFile()) {
        const QString own = helpFile_.isEmpty() ? QString() : ownHelpPage(helpFile_, context);
        if (!own.isEmpty() && QFileInfo(own).isFile()) return open_(QUrl::fromLocalFile(own));
        prompt_.inform(QStringLiteral("提示"),
                       QStringLiteral("找不到帮助文件：") + QDir::toNativeSeparators(helpFile_),
                       PromptService::Icon::Information);
        return false;
    }
#ifdef Q_OS_WIN
    // The help viewer returns at once and stays open on its own, like the suite's F1.
    return QProcess::startDetached(QStringLiteral("hh.exe"),
                                   {QStringLiteral("-mapid"), QString::number(context),
                                    QDir::toNativeSeparators(helpFile_)});
#else
    Q_UNUSED(context)
    return open_(QUrl::fromLocalFile(helpFile_));
#endif
}
