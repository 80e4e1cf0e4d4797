#include "cli/CommandDatabase.h"

#include "data/Connection.h"

#include <QDir>

namespace CommandDatabase {

bool open(Connection& cn, const QString& connectString, QTextStream& err, int pageCacheKiB) {
    Connection::Options options;
    options.programDir = QDir::currentPath();
    options.pageCacheKiB = pageCacheKiB;
    if (const DbStatus s = cn.open(connectString, options); !s) {
        err << s.error().text() << '\n';
        return false;
    }
    return true;
}

}  // namespace CommandDatabase
