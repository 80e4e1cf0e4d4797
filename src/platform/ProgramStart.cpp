#include "platform/ProgramStart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstring>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ProgramStart {

std::optional<int> answerHelp(int argc, char** argv, const QString& usage) {
    if (argc < 2) return std::nullopt;
    const char* a = argv[1];
    if (std::strcmp(a, "--help") != 0 && std::strcmp(a, "-h") != 0 && std::strcmp(a, "-?") != 0 &&
        std::strcmp(a, "/?") != 0)
        return std::nullopt;
    const QByteArray text = (usage.endsWith(QLatin1Char('\n')) ? usage : usage + QLatin1Char('\n')).toLocal8Bit();
    const bool written = std::fwrite(text.constData(), 1, size_t(text.size()), stdout) == size_t(text.size());
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}

QStringList translationFolders() {
    return {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

bool setUp() {
    // The program is Chinese whatever the session's language: dates, month names and the
    // calendar popup follow the same choice as the texts.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto* translator = new QTranslator(QCoreApplication::instance());
    for (const QString& folder : translationFolders()) {
        if (translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
    }
    delete translator;
    return false;
}

void ensureRuntimeDir() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    const QByteArray dir = QFile::encodeName(QDir::tempPath()) + "/runtime-" + QByteArray::number(qulonglong(::getuid()));
    if (::mkdir(dir.constData(), 0700) != 0 && errno != EEXIST) return;
    struct stat st {};
    // Only a folder of our own that nobody else can read; otherwise Qt's own choice and word.
    if (::lstat(dir.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 0077) == 0)
        qputenv("XDG_RUNTIME_DIR", dir);
#endif
}

}  // namespace ProgramStart
