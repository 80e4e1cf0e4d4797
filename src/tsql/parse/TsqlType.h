#pragma once

#include <QString>

// The SQL Server type of an expression as the translator knows it before anything runs:
// enough to choose between joining and adding, to convert operands as the server does,
// and to name the columns of a table that SELECT ... INTO creates. The values themselves
// are the runtime functions' business.
class TsqlType {
public:
    enum class Kind {
        Unknown,  // no declared type: the runtime decides by the value
        Null,     // the NULL literal: takes the other side's type
        Bool,     // a search condition, never a value
        Text,     // char, varchar, nchar, nvarchar, text
        Int,      // tinyint, smallint, int, bigint, bit
        Money,    // money, smallmoney: four decimals
        Decimal,  // decimal(p,s), numeric(p,s)
        Float,    // float, real
        Other,    // time, binary and the like: stored and compared, never computed with
        Date,     // date, smalldatetime, datetime, datetime2(n): see DateKind
    };
    // The date and time types, in the server's order of precedence (the later wins).
    enum class DateKind { Date = 1, SmallDateTime = 2, DateTime = 3, DateTime2 = 4 };

    TsqlType() = default;
    static TsqlType unknown() { return TsqlType(); }
    static TsqlType null() { return TsqlType(Kind::Null); }
    static TsqlType boolean() { return TsqlType(Kind::Bool); }
    // fixed: char(n) or nchar(n), whose values are n long, padded with blanks.
    static TsqlType text(int length, bool national = false, bool fixed = false);
    static TsqlType integer(bool big = false);
    static TsqlType money() { return TsqlType(Kind::Money); }
    static TsqlType decimal(int precision, int scale);
    static TsqlType floating() { return TsqlType(Kind::Float); }
    static TsqlType other(const QString& name);
    // A date and time type; scale: datetime2's digits of fractional seconds (0 to 7).
    static TsqlType date(DateKind kind, int scale = 7);
    // A column's declared type as any tool wrote it: "varchar(10)", "money", "INTEGER", "".
    static TsqlType fromDeclared(const QString& declared);

    Kind kind() const { return kind_; }
    int length() const { return length_; }  // text: characters (bytes for varchar); -1 unknown or max
    bool national() const { return national_; }
    bool fixed() const { return fixed_; }
    bool big() const { return big_; }
    int precision() const { return precision_; }
    int scale() const { return scale_; }
    bool isNumeric() const {
        return kind_ == Kind::Int || kind_ == Kind::Money || kind_ == Kind::Decimal || kind_ == Kind::Float;
    }
    bool is(Kind k) const { return kind_ == k; }
    DateKind dateKind() const { return dateKind_; }
    // A date type as one integer (kind * 16 + scale), the code the runtime's date functions take.
    int dateCode() const { return kind_ == Kind::Date ? int(dateKind_) * 16 + scale_ : 0; }
    bool sameType(const TsqlType& o) const {
        return kind_ == o.kind_ && (kind_ != Kind::Date || dateCode() == o.dateCode());
    }

    // The server's name of the type, for messages ("varchar", "int", "money", "numeric").
    QString name() const;
    // The SQL Server spelling for a new column of this type; empty when there is none.
    QString columnType() const;
    // Data type precedence: when two numeric types meet, the higher one wins.
    int precedence() const;
    // The higher of two numeric types, as the server types an operation on them.
    static TsqlType wider(const TsqlType& a, const TsqlType& b);
    // The largest magnitude a whole number of this type holds (tinyint 255, smallint 32768,
    // int 2147483648, bigint and anything else the 64-bit limit).
    qint64 intMagnitude() const;
    // tinyint, smallint, int or bigint: the whole numbers the server range-checks.
    bool isTinyint() const { return kind_ == Kind::Int && !big_ && precision_ == 3; }
    bool isSmallint() const { return kind_ == Kind::Int && !big_ && precision_ == 5; }
    bool isBit() const { return kind_ == Kind::Int && !big_ && precision_ == 1; }

private:
    QString dateName() const;
    explicit TsqlType(Kind kind) : kind_(kind) {}
    QString intName() const;

    Kind kind_ = Kind::Unknown;
    int length_ = -1;
    bool national_ = false;
    bool fixed_ = false;
    bool big_ = false;
    int precision_ = 0;
    int scale_ = 0;
    QString otherName_;
    DateKind dateKind_ = DateKind::DateTime;
};
