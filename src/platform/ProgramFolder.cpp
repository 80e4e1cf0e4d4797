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
    const QString dir = choose(programDir, isWritable(programDir), userDataDir());
    if (dir != programDir) QDir().mkpath(dir);
    return dir;
}

}  // namespace ProgramFolder
