// Writes the launch record this process was given, as the module reads it, into record.txt
// in its working folder (UTF-8, whole or not at all): the far end of the raw command line test.
#include "launch/LaunchRecord.h"

#include <QCoreApplication>
#include <QSaveFile>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QSaveFile out(QStringLiteral("record.txt"));
    if (!out.open(QIODevice::WriteOnly)) return 1;
    out.write(Launch::textOfThisProcess().toUtf8());
    return out.commit() ? 0 : 1;
}
