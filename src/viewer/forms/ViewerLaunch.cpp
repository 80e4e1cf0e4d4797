#include "viewer/forms/ViewerLaunch.h"

#include "platform/ProgramFolder.h"
#include "platform/PromptService.h"
#include "viewer/ReportFonts.h"
#include "viewer/forms/ReportViewerWindow.h"

#include <QApplication>
#include <QDir>

QString ViewerLaunch::reportDirFor(const QString& programDir) {
    return QDir(ProgramFolder::filesFor(programDir)).filePath(QStringLiteral("dhget"));
}

int ViewerLaunch::run(const QStringList& arguments, const QString& programDir, PromptService& prompt) {
    if (arguments.isEmpty() || arguments.first().trimmed().isEmpty()) {
        prompt.inform(QStringLiteral("提示"), usage(), PromptService::Icon::Warning);
        return 1;
    }
    // Chinese faces first, so that report text looks the same in every place.
    QFont font = QApplication::font();
    font.setFamilies(ReportFonts::families() + QStringList{font.family()});
    QApplication::setFont(font);

    const QString folder = arguments.size() > 1 && !arguments.at(1).trimmed().isEmpty()
                               ? QDir(arguments.at(1)).absolutePath()
                               : reportDirFor(programDir);
    ReportViewerWindow window(folder, arguments.first().trimmed(), prompt);
    if (!window.openSet()) return 1;
    window.fitToPage();
    window.show();
    return QApplication::exec();
}
