#pragma once

#include "platform/FileWriter.h"

#include <QStringList>
#include <QTextStream>

// "export --dir DIR --set ID (--pdf FILE | --csv FILE | --xlsx FILE | --text | --chart FILE
// [--page N])": renders a complete report set as the viewer shows it, into a PDF, CSV or Excel
// file or as text on out, or one page of a statistics set as the viewer's chart (PNG or SVG).
// A missing or incomplete set (no end marker yet) is an error. PDF needs a QGuiApplication
// (fonts), a chart a QApplication (Qt Charts). A file that cannot be written whole is not left behind, and the
// run exits 1.
int runExportCommand(const QStringList& args, QTextStream& out, QTextStream& err,
                     FileWriter& files = FileWriter::disk());
