#pragma once

#include <QString>
#include <QTextStream>

class Connection;

// How every batch command opens the database of --db. Someone at a shell names files from
// the folder they are in, so a relative embedded Data Source is taken from the current
// folder; the launch record of the window keeps the program's folder (Connection's default).
namespace CommandDatabase {

// Opens cn; a failure is told on err (the driver's text, never the connection string).
// pageCacheKiB: see Connection::Options (0: the usual cache).
bool open(Connection& cn, const QString& connectString, QTextStream& err, int pageCacheKiB = 0);

}  // namespace CommandDatabase
