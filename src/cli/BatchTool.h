#pragma once

#include <QStringList>
#include <QTextStream>

// The batch tool's command line: picks the command and hands it its arguments.
// Exit codes: 0 done, 1 error (message on err), 2 the run ended with one of the
// system's own messages.
int runBatchTool(const QStringList& args, QTextStream& out, QTextStream& err);
