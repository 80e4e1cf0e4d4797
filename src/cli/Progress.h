#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTextStream>

// One line of progress for the batch tool's long commands on its error stream: the step under
// way and, where known, the rows done ("演示数据库：工资数据 2026-10：12,345 行"). Shown only
// when that stream is a terminal, so scripts that redirect it read nothing of it; redrawn at
// most ten times a second and cleared when the work ends. Counting the rows is the caller's.
class Progress {
public:
    // Shown when err writes to a terminal.
    explicit Progress(QTextStream& err);
    Progress(QTextStream& err, bool shown);
    ~Progress();  // clears the line
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    bool isShown() const { return shown_; }
    // A new step; its rows are not known yet.
    void step(const QString& what);
    // Rows done in the current step, of total when total >= 0.
    void rows(qint64 done, qint64 total = -1);
    // Removes the line (before a message of one's own, or at the end).
    void clear();

private:
    void draw(const QString& text);

    QTextStream& err_;
    bool shown_;
    bool drawn_ = false;
    QString step_;
    QElapsedTimer sinceDrawn_;
};
