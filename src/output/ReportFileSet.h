#pragma once

#include "data/RecordSet.h"
#include "platform/FileWriter.h"

#include <QString>
#include <QStringList>
#include <functional>

// One report set in the viewer's folder: page header files (16 GBK lines, CR LF), page
// data files (row-set XML) and the end marker, all named by the set id. The viewer reads
// a page once its data file exists and the set once the end marker exists, and says it
// was closed by removing page 1's header. Every file goes through a FileWriter, whole or
// not at all.
class ReportFileSet {
public:
    using RandomFraction = std::function<double()>;  // [0, 1)

    explicit ReportFileSet(const QString& reportDir, FileWriter& files = FileWriter::reportSets());

    // The program folder (blanks trimmed), a separator unless it ends with one, "dhget".
    static QString reportDirFor(const QString& programDir);

    // Creates the folder when missing and draws a set id that no file in it uses yet.
    bool prepare(const RandomFraction& random, QString* error);

    const QString& dir() const { return dir_; }
    QString setId() const { return QString::number(id_); }
    void setSetId(int id) { id_ = id; }
    QString headerPath(int page) const;
    QString dataPath(int page) const;
    QString endPath() const;

    bool anyFileOf(int id) const;
    bool writeHeader(int page, const QStringList& lines, QString* error) const;
    bool writeData(int page, const RecordSet& rows, QString* error) const;
    bool writeEnd(QString* error) const;
    // The viewer removes page 1's header when it closes.
    bool viewerClosed() const;
    // Deletes whatever header and data files of the set are still there; failures ignored.
    void removePages() const;
    // Deletes every file of the set, its end marker too: a set that failed half-way.
    void removeFiles() const;

private:
    QString pageName(int page, const char* ext) const;
    // Paths of the set's page files (and its end marker with withEnd).
    QStringList filesOf(int id, bool withEnd) const;
    QString dir_;
    FileWriter* files_;
    int id_ = -1;
};
