#include "launch/LaunchRecord.h"

#include "platform/GbkText.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

std::optional<LaunchRecord> LaunchRecord::parse(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    QString fields[12];
    QString rest = text;
    for (QString& field : fields) {
        const int comma = int(rest.indexOf(QLatin1Char(',')));
        if (comma < 0) return std::nullopt;
        field = rest.left(comma);
        rest = rest.mid(comma + 1);
    }
    LaunchRecord r;
    r.operName = fields[1];
    r.deptRightCol = fields[4];
    r.unitName = fields[5];
    r.runName = fields[7];
    r.suiteTitle = fields[8];
    r.startTime = fields[9];
    r.menuHwnd = fields[10];
    r.connectString = fields[11];
    return r;
}

namespace Launch {

QString textAfterProgramName(const QString& rawCommandLine) {
    const qsizetype n = rawCommandLine.size();
    qsizetype i = 0;
    if (n > 0 && rawCommandLine.at(0) == QLatin1Char('"')) {
        const qsizetype close = rawCommandLine.indexOf(QLatin1Char('"'), 1);
        i = close < 0 ? n : close + 1;
    } else {
        while (i < n && rawCommandLine.at(i) != QLatin1Char(' ') && rawCommandLine.at(i) != QLatin1Char('\t')) ++i;
    }
    while (i < n && (rawCommandLine.at(i) == QLatin1Char(' ') || rawCommandLine.at(i) == QLatin1Char('\t'))) ++i;
    return rawCommandLine.mid(i);
}

QString textOfArguments(const QStringList& argumentsAfterProgram) {
    return argumentsAfterProgram.size() == 1 ? argumentsAfterProgram.first()
                                             : argumentsAfterProgram.join(QLatin1Char(' '));
}

QString textOfThisProcess() {
#ifdef Q_OS_WIN
    return textAfterProgramName(QString::fromWCharArray(GetCommandLineW()));
#else
    return textOfArguments(QCoreApplication::arguments().mid(1));
#endif
}

bool isDevHost(const QString& executablePath) {
    QString name = QDir::fromNativeSeparators(executablePath);
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype firstDot = name.indexOf(QLatin1Char('.'));
    const QString beforeFirstDot = firstDot < 0 ? name : name.left(firstDot);
#ifdef Q_OS_WIN
    const qsizetype lastDot = name.lastIndexOf(QLatin1Char('.'));
    const QString withoutExtension = lastDot < 0 ? name : name.left(lastDot);
#else
    // Programs here carry no extension: "a.b" stands where "a.b.exe" would, so only a
    // Windows-style ".exe" is taken off, whatever follows the last dot otherwise.
    const QString withoutExtension =
        name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) ? name.chopped(4) : name;
#endif
    return beforeFirstDot.toUpper() != withoutExtension.toUpper();
}

QString chooseLaunchText(const QString& commandLine, bool devHost, const QString& devRecord,
                         const QString& programDir) {
    QString record = devHost ? devRecord : commandLine;
    const QString commandFile = QDir(ProgramFolder::filesFor(programDir)).filePath(QStringLiteral("Command.txt"));
    if (QFileInfo(commandFile).isFile()) {
        QFile f(commandFile);
        record.clear();  // an unreadable or empty file is an empty record
        if (f.open(QIODevice::ReadOnly)) {
            const QString text = GbkText::decodeFileText(f.readAll());
            const int end = int(text.indexOf(QLatin1Char('\n')));
            record = end < 0 ? text : text.left(end);
            if (record.endsWith(QLatin1Char('\r'))) record.chop(1);
            if (record.startsWith(QChar(0xFEFF))) record.remove(0, 1);
        }
    }
    return record;
}

QString readDevRecord(const QString& programDir) {
    const QString path = QDir(ProgramFolder::filesFor(programDir)).filePath(QStringLiteral("DevLaunch.ini"));
    if (!QFileInfo(path).isFile()) return QString();
    QSettings s(path, QSettings::IniFormat);
    return s.value(QStringLiteral("record")).toString();
}

}  // namespace Launch
