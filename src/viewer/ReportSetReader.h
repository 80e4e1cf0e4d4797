#pragma once

#include "viewer/ViewerPage.h"

#include <QString>
#include <QVector>
#include <functional>

// Reads one report set from its folder while the writer may still be adding pages. A page
// counts once its data file exists (its header was written before it); the set is complete
// once its end marker exists, and was cut short once its writer has gone without writing
// one (the writer's lock file is there and free). Each refresh() takes what arrived since
// the last one; a page that cannot be read stops the reading with a message, and the pages
// read before it stay.
class ReportSetReader {
public:
    enum class State {
        Missing,    // no file of the set yet: page 1's header, its data or the end marker
        Receiving,  // pages may still come
        Complete,   // the end marker was there before the last look at the pages
        CutShort,   // no end marker and its writer has gone: no more pages will come (error() says so)
        Failed      // see error()
    };

    // Kept: each page holds its rows. Streamed: pages hold their header only (no rows, no
    // measured column facts), for a writer that reads each page's rows with readRows.
    enum class Rows { Kept, Streamed };

    ReportSetReader(const QString& dir, const QString& setId, Rows rows = Rows::Kept);

    // A set id is a whole number written in decimal digits (at most seven).
    static bool isValidSetId(const QString& setId);

    // Looks at the folder again; returns how many pages were added.
    int refresh();

    State state() const { return state_; }
    bool isFinished() const { return state_ != State::Missing && state_ != State::Receiving; }
    const QString& error() const { return error_; }
    const QVector<ViewerPage>& pages() const { return pages_; }
    const QString& dir() const { return dir_; }
    const QString& setId() const { return setId_; }

    // Hands the rows of page (1-based) to take one at a time, as the page's texts; false with
    // the reason in *error when the data file cannot be read or does not match the header.
    bool readRows(int page, const std::function<void(const QStringList&)>& take, QString* error) const;

    QString headerPath(int page) const;
    QString dataPath(int page) const;
    QString endPath() const;
    // Held by the set's writer for as long as it writes.
    QString lockPath() const;

private:
    bool readPage(int page);
    // The writer's lock file is there and nobody holds it.
    bool writerGone() const;

    QString dir_;
    QString setId_;
    State state_ = State::Missing;
    QString error_;
    QVector<ViewerPage> pages_;
    Rows rows_ = Rows::Kept;
};
