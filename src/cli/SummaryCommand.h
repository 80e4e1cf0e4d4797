#pragma once

#include <QStringList>
#include <QTextStream>

// "summary": the payroll summary of the window, from the command line, written as one
// report set; the set id is the last line printed.
int runSummaryCommand(const QStringList& args, QTextStream& out, QTextStream& err);
