#pragma once

#include <QString>

// The synopsis of "export" and what it does (the one text of its usage). The command itself
// draws and lives in its own program (paysum-export); the batch tool's help lists it too.
QString exportUsage();
