#pragma once

#include "tsql/runtime/TsqlContract.h"
#include "tsql/emit/TsqlEmitted.h"

// Wraps an emitted value so that it turns into another SQL Server type as the server would
// turn it: text read as a number (failing when it is not one), numbers written as text,
// money rounded to four decimals. Which conversion a place needs is the emitters' choice.
class TsqlConversion {
public:
    enum class Purpose {
        Cast,      // CAST/CONVERT: text is cut silently to the length
        Assign,    // INSERT/UPDATE into a column: text that does not fit is an error
        Implicit,  // an operand meeting another type
    };

    static QString convert(const TsqlEmitted& value, const TsqlType& to, Purpose purpose);
    // A conversion to or from a date type, in a CONVERT style (TsqlContract::kNoStyle for
    // none): text read as the server reads dates (a literal here, failing as the server
    // does), dates written in the type's default form or the style.
    static QString convertDate(const TsqlEmitted& value, const TsqlType& to, Purpose purpose, int style);
    // A date literal in the type's own form; throws the server's error for a text that is
    // no date (241) or a day outside the type's range (242).
    static QString dateLiteral(const QString& text, const TsqlType& to, bool national, int style);
    // A value where text is expected (string functions, LIKE): numbers as the server writes them.
    static QString toText(const TsqlEmitted& value);
    // A text as the server holds it: a char(n) or nchar(n) value padded with blanks to n
    // (the file may hold it shorter); any other value as it is.
    static QString padded(const TsqlEmitted& value);
    // How the runtime's varchar conversion must write a number of this type.
    static TsqlContract::FormatCode formatCode(const TsqlType& type);
    // The length a text takes in a column: characters for nvarchar, bytes in the suite's
    // code page (GBK, as GbkText counts them) for varchar.
    static int storedLength(const QString& text, bool national);
    // tsql_int's flags for a whole-number target: its range (bigint, smallint, tinyint or int).
    static int intFlags(const TsqlType& to);
};
