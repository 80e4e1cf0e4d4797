#pragma once

#include <QString>

// The server's own words for the errors the program can meet, as SQL Server's Simplified
// Chinese messages read (the message number in each comment). Every message the stand-in
// shows for these errors comes from here, whichever part of it finds the error.
namespace TsqlMessages {

// The numbers of the messages the program's callers tell apart; the stand-in's errors carry them.
enum Number : int { kObjectExists = 2714, kCannotDrop = 3701 };

// 208
QString invalidObject(const QString& name);
// 207
QString invalidColumn(const QString& name);
// 209
QString ambiguousColumn(const QString& name);
// 2627: a PRIMARY KEY or UNIQUE constraint (kind "PRIMARY KEY" or "UNIQUE KEY") refused a row.
QString duplicateKey(const QString& kind, const QString& constraint, const QString& table);
// 2601: a unique index refused a row.
QString duplicateIndexKey(const QString& index, const QString& table);
// 515: statement is the kind of statement that failed ("INSERT", "UPDATE").
QString nullNotAllowed(const QString& column, const QString& table, const QString& statement);
// 245: a text that is no value of the type; fromType is the text's type ("varchar", "nvarchar").
QString conversionFailed(const QString& value, const QString& toType, const QString& fromType = QStringLiteral("varchar"));
// 8115: typeName as the server names it ("int", "money", "numeric").
QString arithmeticOverflow(const QString& typeName);
// 8134
QString divideByZero();
// 2714
QString objectExists(const QString& name);
// 3701: DROP TABLE of a table that is not there.
QString cannotDropTable(const QString& name);
// 191: a statement nested or chained beyond what can be taken.
QString nestedTooDeeply();

// The scalar functions' own errors.
// 4127: COALESCE of nothing but NULL constants.
QString coalesceAllNull();
// 4151: NULLIF whose first argument is the NULL constant.
QString nullifFirstNull();
// 536: a negative length given to a string function (function as the server names it: "left").
QString invalidLength(const QString& function);
// 8116: an argument of a type the function does not take ("int", 1, "substring").
QString invalidArgumentType(const QString& type, int argument, const QString& function);
// The date and time types and functions.
// 241: a text that is no date of a known format.
QString dateConversionFailed();
// 242: a day that does not exist, or outside the target's range ("varchar" to "datetime").
QString dateOutOfRange(const QString& fromType, const QString& toType);
// 517: DATEADD past the type's range.
QString dateAddOverflow(const QString& typeName);
// 535: DATEDIFF past int.
QString dateDiffOverflow();
// 155: a datepart the function does not know ("dateadd", "datepart", ...).
QString unknownDatePart(const QString& part, const QString& function);
// 9810: a datepart the value's type does not have.
QString datePartNotSupported(const QString& part, const QString& function, const QString& typeName);
// 206: two types that do not meet.
QString operandClash(const QString& a, const QString& b);
// 529: a CAST or CONVERT the server does not allow.
QString explicitConversion(const QString& fromType, const QString& toType);
// 281: a CONVERT style the server does not know for that conversion: of `type` to text
// (toText), or of text to `type`.
QString invalidStyle(int style, const QString& type, bool toText);

}  // namespace TsqlMessages
