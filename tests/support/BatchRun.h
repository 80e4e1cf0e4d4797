#pragma once

#include "cli/BatchTool.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

// The batch tool run in-process, as its main() runs it: the exit code and what it printed.
struct BatchRun {
    int code = -1;
    QString out;
    QString err;
};

inline BatchRun runBatch(const QStringList& args) {
    BatchRun r;
    QTextStream o(&r.out), e(&r.err);
    r.code = runBatchTool(args, o, e);
    o.flush();
    e.flush();
    return r;
}
