#include "cli/CommandDatabase.h"

#include "data/Connection.h"

#include <QDir>

namespace CommandDatabase {

bool open(Connection& cn, const QString& connectString, QTextStream& err) {
    Connection::Options options;
    options.programDir = QDir::currentPath();
    if (const DbStatus s = cn.open(connectString, options); !s) {
        err << s.error().text() << '\n';
        return false;
    }
    return true;
}

}  // namespace CommandDatabase
