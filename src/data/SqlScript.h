#pragma once

#include <QString>
#include <QStringList>

// Splits a script into batches at lines that hold only "GO" (any letter case, blanks
// around allowed), as SQL Server's tools do. Batches that hold nothing but blanks are dropped.
QStringList splitSqlBatches(const QString& script);
