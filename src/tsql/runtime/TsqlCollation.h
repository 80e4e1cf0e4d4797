#pragma once

#include <QString>

struct sqlite3;
struct UCollator;

// The server's default collation for the suite's databases, Chinese_PRC_CI_AS, as an SQLite
// collating sequence of the same name: case-insensitive, accent-sensitive, width-insensitive,
// trailing blanks ignored, Chinese by pinyin after digits and Latin. ICU's Chinese collator
// at secondary strength does the comparing. It lives on the connection only: no file ever
// names it, so a file stays readable by any SQLite tool.
namespace TsqlCollation {

// Its name and tsql_sortkey's are in TsqlContract. tsql_sortkey(text) is the collator's
// sort key of a text (NULL for NULL): two keys compare as bytes as their texts compare
// under the collation, so grouping and ordering by it costs one key a row instead of a
// collation call per comparison.

// Registers the collation and tsql_sortkey on one connection (a collator of its own, freed with the
// connection). Returns an SQLite result code; *error says why when it is not SQLITE_OK.
int registerOn(sqlite3* db, QString* error);

// An ICU collator set as the collation compares (Chinese, secondary strength, digits and
// Latin before Han), for what searches texts under it (CHARINDEX, REPLACE). The caller
// closes it (ucol_close); null with *error set when ICU cannot give one.
UCollator* openCollator(QString* error);

// Whether a UTF-8 text compares equal to '' under the collation: blanks, nothing, or
// characters the collation ignores. Safe from any thread (a collator per thread).
bool equalsEmpty(const char* text, int length);

// Compares two UTF-8 texts as the collation does: <0, 0, >0. For tests and tools; opens
// a collator of its own on first use.
int compare(const QByteArray& a, const QByteArray& b);

}  // namespace TsqlCollation
