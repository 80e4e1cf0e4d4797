#pragma once

#include <QStringList>
#include <QTextStream>

// One of the batch tool's commands: its arguments, what it prints and its complaints.
using BatchCommand = int (*)(const QStringList& args, QTextStream& out, QTextStream& err);

// The batch tool's command line: picks the command and hands it its arguments.
// Exit codes: 0 done, 1 error (message on err), 2 the run ended with one of the
// system's own messages. "export" draws (PDF, charts) and so needs Qt's widgets, which
// the other commands do without: it runs where exportCommand is given (the program
// paysum-export, tests); paysum-cli hands such a run over to that program before this.
int runBatchTool(const QStringList& args, QTextStream& out, QTextStream& err, BatchCommand exportCommand = nullptr);

// A batch program's main() after its application exists: runs args on the standard streams
// (the ANSI code page on Windows' console) and fails the run when the output could not be
// written whole (redirected to a full disk).
int runBatchProgram(const QStringList& args, BatchCommand exportCommand = nullptr);

// A standard stream of a batch program: the ANSI code page on Windows (the console's), UTF-8
// elsewhere.
void useConsoleEncoding(QTextStream& stream);

// The program that runs "export" (beside paysum-cli).
inline const char* exportProgramName() { return "paysum-export"; }
