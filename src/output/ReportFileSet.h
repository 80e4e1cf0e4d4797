#pragma once

#include "data/RecordSet.h"
#include "platform/FileWriter.h"
#include "platform/MarkerLock.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// One report set in the viewer's folder: page header files (16 GBK lines, CR LF), page
// data files (row-set XML) and the end marker, all named by the set id. The viewer reads
// a page once its data file exists and the set once the end marker exists, and says it
// was closed by removing page 1's header. Every file goes through a FileWriter, whole or
// not at all; the pages are on the disk before the end marker is written.
// While a set is written its writer holds a lock file (id + ".lock", not a page file the
// viewer reads): a set without end marker whose lock is free was cut short, and the next
// set prepared in the folder removes it.
class ReportFileSet {
public:
    using RandomFraction = std::function<double()>;  // [0, 1)

    explicit ReportFileSet(const QString& reportDir, FileWriter& files = FileWriter::reportSets());

    // The program folder (blanks trimmed), a separator unless it ends with one, "dhget".
    static QString reportDirFor(const QString& programDir);
    // The lock file its writer holds while the set of this id is written.
    static QString lockPathOf(const QString& reportDir, const QString& setId);

    // Creates the folder when missing, removes the sets whose writer was cut short, draws a
    // set id that no file in it uses yet and takes the set's lock.
    bool prepare(const RandomFraction& random, QString* error);

    const QString& dir() const { return dir_; }
    QString setId() const { return QString::number(id_); }
    void setSetId(int id) { id_ = id; }
    QString headerPath(int page) const;
    QString dataPath(int page) const;
    QString endPath() const;
    QString lockPath() const;

    bool anyFileOf(int id) const;
    bool writeHeader(int page, const QStringList& lines, QString* error);
    bool writeData(int page, const RecordSet& rows, QString* error);
    // Makes every page written so far durable, then writes the end marker and makes it
    // durable too, and lets the lock go.
    bool writeEnd(QString* error);
    // The viewer removes page 1's header when it closes.
    bool viewerClosed() const;
    // Deletes whatever header and data files of the set are still there; failures ignored.
    void removePages();
    // Deletes every file of the set, its end marker too: a set that failed half-way.
    void removeFiles();
    // Deletes the sets of the folder that have no end marker and whose writer is gone, and
    // what such writers left beside finished sets. Sets being written are left alone.
    void removeAbandoned() const;

private:
    QString pageName(int page, const char* ext) const;
    // Paths of the set's page files, and of what half-written files a writer left (and its
    // end marker with withEnd).
    QStringList filesOf(int id, bool withEnd) const;
    void dropLock();
    QString dir_;
    FileWriter* files_;
    int id_ = -1;
    QStringList written_;  // the page files written since prepare, to be synced at the end
    std::unique_ptr<MarkerLock> lock_ = std::make_unique<MarkerLock>();
};
