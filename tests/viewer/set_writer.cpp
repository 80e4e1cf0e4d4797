// Writes a report set of three pages into a folder and stops while page 2's data file is
// written but not yet in place, until its standard input closes; then finishes the set. A
// test kills it there (what a crash leaves) or lets it finish (a writer still at work).
#include "SampleSets.h"
#include "output/ReportSetWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace {

class StallingWriter : public FileWriter {
public:
    StallingWriter() : FileWriter(Sync::None) {}
    QString setId;
    bool commit(QIODevice& device, QString* why) override {
        auto* file = qobject_cast<QFile*>(&device);
        if (file && file->fileName().contains(QStringLiteral("00002.dat."))) {
            std::printf("stalled %s\n", qPrintable(setId));
            std::fflush(stdout);
            while (std::getchar() != EOF) {
            }
        }
        return FileWriter::commit(device, why);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    StallingWriter files;
    ReportFileSet set(QString::fromLocal8Bit(argv[1]), files);
    if (!set.prepare([] { return 0.31; }, nullptr)) return 1;
    files.setId = set.setId();
    auto page = [](int n) {
        return ReportPage{SampleSets::statisticsHeader(QStringLiteral("部门: %1").arg(n)), SampleSets::statisticsRows(n),
                          QString()};
    };
    return writeReportSet(set, 3, page, nullptr).kind == SetOutcome::Kind::Complete ? 0 : 1;
}
