#pragma once

#include <QStringList>
#include <QTextStream>

// "export --dir DIR --set ID (--pdf FILE | --csv FILE | --text)": renders a complete report
// set as the viewer shows it, into a PDF or CSV file or as text on out. A missing or
// incomplete set (no end marker yet) is an error. PDF needs a QGuiApplication (fonts).
int runExportCommand(const QStringList& args, QTextStream& out, QTextStream& err);
