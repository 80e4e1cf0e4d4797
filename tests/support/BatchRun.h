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

// exportCommand: "export" in-process too (the program paysum-export's part).
inline BatchRun runBatch(const QStringList& args, BatchCommand exportCommand = nullptr) {
    BatchRun r;
    QTextStream o(&r.out), e(&r.err);
    r.code = runBatchTool(args, o, e, exportCommand);
    o.flush();
    e.flush();
    return r;
}
