#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace ProgramFolder {

QString choose(const QString& programDir, bool writable, const QString& userDir) {
    return writable ? programDir : userDir;
}

bool isWritable(const QString& dir) {
#ifdef Q_OS_LINUX
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    if (canonical.startsWith(QLatin1String("/usr/"))) return false;
#endif
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".paysum-probe-XXXXXX")));
    return probe.open();  // removed again when it goes
}

QString userDataDir() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base.isEmpty() ? QDir::homePath() : base).filePath(QStringLiteral("paysum"));
}

QString filesFor(const QString& programDir) {
    // A folder that is not there (a name being worked out) has nothing to choose between.
    const QString trimmed = programDir.trimmed();
    if (!QFileInfo(trimmed).isDir()) return programDir;
    const QString dir = choose(programDir, isWritable(trimmed), userDataDir());
    if (dir != programDir) QDir().mkpath(dir);
    return dir;
}

}  // namespace ProgramFolder
