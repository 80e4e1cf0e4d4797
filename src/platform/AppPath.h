#pragma once

#include <QCoreApplication>
#include <QString>

// The program's folder with blanks trimmed and exactly one trailing separator: the base of
// Command.txt, Pay_Run, dhget and the help file. A root folder keeps its single separator.
inline QString St_AppPath(const QString& programDir) {
    QString dir = programDir.trimmed();
    if (!dir.endsWith(QLatin1Char('/')) && !dir.endsWith(QLatin1Char('\\'))) dir += QLatin1Char('/');
    return dir;
}

inline QString St_AppPath() { return St_AppPath(QCoreApplication::applicationDirPath()); }
