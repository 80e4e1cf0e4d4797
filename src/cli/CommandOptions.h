#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <initializer_list>

// The batch commands' options: "--name VALUE" into a text (given, when set, notes that it
// was there, also empty), "--flag" into a bool; and the checks every command makes of them,
// each telling the operator in Chinese what is wrong before the command's usage.
namespace CommandOptions {

struct Value {
    const char* name;
    QString* value;
    bool* given = nullptr;
};

struct Flag {
    const char* name;
    bool* set;
};

// An option a command cannot run without, and whether it came.
struct Required {
    QString name;
    bool present;
};

// Reads args in any order. An unknown option or one without its value is reported on err
// with the command's usage; false then.
bool read(const QStringList& args, std::initializer_list<Value> values, std::initializer_list<Flag> flags,
          QTextStream& err, const QString& usage);

// What the operator is told of an option the command does not know, and of one given
// without its value.
QString unknownMessage(const QString& option);
QString noValueMessage(const QString& option);

// The usage text as "COMMAND --help" shows it.
QString usageText(const QString& usage);

// A message on err followed by the command's usage.
void refuse(QTextStream& err, const QString& message, const QString& usage);

// Names every required option that is missing ("缺少 --period、--table"), then the usage;
// false then.
bool requireAll(std::initializer_list<Required> required, QTextStream& err, const QString& usage);

// A year and a month 01 to 12 ("202611"); anything else is reported on err naming the option.
bool checkPeriod(const QString& name, const QString& value, QTextStream& err);

// The window refuses an empty department range on both pages; so do the commands. An empty
// or blank range is reported on err with the window's message; false then (exit 2).
bool checkDeptRange(const QString& range, QTextStream& err);

}  // namespace CommandOptions
