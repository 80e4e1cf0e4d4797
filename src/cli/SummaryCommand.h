#pragma once

#include "platform/FileWriter.h"

#include <QStringList>
#include <QTextStream>

// "summary": the payroll summary of the window, from the command line, written as one
// report set; the set id is the last line printed.
// A set that cannot be written whole is removed and the run exits 1.
int runSummaryCommand(const QStringList& args, QTextStream& out, QTextStream& err,
                      FileWriter& files = FileWriter::reportSets());
// The command's synopsis and what it does (the one text of its usage).
QString summaryUsage();
