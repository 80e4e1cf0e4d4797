#pragma once

#include "platform/FileWriter.h"

#include <QStringList>
#include <QTextStream>

// "stats": the wage statistics of the window, from the command line, written as one report
// set; the set id is the last line printed. Running the command is the answer to the
// window's question whether the formulas are set.
int runStatsCommand(const QStringList& args, QTextStream& out, QTextStream& err,
                    FileWriter& files = FileWriter::reportSets());
// The command's synopsis and what it does (the one text of its usage).
QString statsUsage();
