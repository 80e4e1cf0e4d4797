#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// What the translated SQL and the runtime registered on its connection agree on: the names
// and argument counts of the runtime functions and aggregates, the collation's name, and the
// codes and flags passed to them as integers. The emitters write their calls from here and
// TsqlFunctions, TsqlAggregates and TsqlCollation register from here, so a name or a code
// cannot drift between the two sides.
namespace TsqlContract {

// The scalar functions, with the arguments they take.
enum class Fn {
    Int,            // tsql_int(x, IntFlag bits)
    Money,          // tsql_money(x)
    Decimal,        // tsql_decimal(x, precision, scale); scale kKeepScale keeps the text's own
    Float,          // tsql_float(x)
    Varchar,        // tsql_varchar(x, length or kNoLimit, FormatCode, decimal scale)
    Fit,            // tsql_fit(x, length, kVarchar or kNvarchar)
    Arith,          // tsql_arith(ArithOp, a, b): operand types known only from the values
    MoneyAdd,       // tsql_madd(a, b)
    MoneySubtract,  // tsql_msub(a, b)
    MoneyMultiply,  // tsql_mmul(a, b)
    MoneyDivide,    // tsql_mdiv(a, b)
    MoneyCalc,      // tsql_mcalc('program', x1, x2, ...): see kMoneyCast and symbol()
    DecimalCalc,    // tsql_dcalc(code, a, b [, code, b]...): codes from packDecimal()
    Div,            // tsql_div(a, b, kWholeDivision or kRealDivision)
    Mod,            // tsql_mod(a, b)
    Like,           // tsql_like(pattern, value)
    LikeEscape,     // tsql_like(pattern, value, escape)
    Left,           // "left"(s, n)
    Right,          // "right"(s, n)
    Substring,      // tsql_substring(s, start, length)
    Upper,          // tsql_upper(s)
    Lower,          // tsql_lower(s)
    SortKey,        // tsql_sortkey(text): the collation's sort key
    // The string functions (TsqlStringFunctions) and the numeric ones (TsqlNumberFunctions).
    CharIndex,      // tsql_charindex(find, search, start): under the collation
    PatIndex,       // tsql_patindex(pattern, value)
    Replace,        // tsql_replace(s, pattern, replacement, kVarchar or kNvarchar): under the collation
    Replicate,      // tsql_replicate(s, count, kVarchar or kNvarchar); SPACE is one of ' '
    Stuff,          // tsql_stuff(s, start, length, replacement)
    DataLength,     // tsql_datalength(x, bytes or a DataLengthCode)
    Round,          // tsql_round(x, length, cut, RoundCode packed by packRound)
    Str,            // tsql_str(x, length, decimals)
    // Core semantics (types, LIKE, batches):
    NLike,          // tsql_nlike(pattern, value): LIKE on Unicode texts, trailing blanks significant
    NLikeEscape,    // tsql_nlike(pattern, value, escape)
    RowCount,       // tsql_rowcount(): @@ROWCOUNT
    Identity,       // tsql_identity(kSessionIdentity or kScopeIdentity): @@IDENTITY, SCOPE_IDENTITY()
    // The date and time family (TsqlDateFunctions); codes of types are TsqlType::dateCode().
    DateConvert,    // tsql_dtconv(x, to type code, from type code or kFromVarchar/kFromNvarchar, style or kNoStyle)
    DateText,       // tsql_dttext(x, from type code, style or kNoStyle)
    DateNow,        // tsql_now(type code, 1 for UTC): the statement's one moment
    DateAdd,        // tsql_dateadd(DatePart, n, x, type code)
    DateDiff,       // tsql_datediff(DatePart, a, b)
    DatePartOf,     // tsql_datepart(DatePart, x)
    DateName,       // tsql_datename(DatePart, x)
    // CONVERT's styles (TsqlConvertFunctions).
    MoneyStyle,     // tsql_mstyle(x, style 0, 1 or 2, length or kNoLimit): money as text in a CONVERT style
    // Grouping by several texts (TsqlCollation).
    SortKeys,       // tsql_sortkeys(t1, t2, ...): the texts' sort keys as one, ordered as the keys in turn
};

inline constexpr Fn kFunctions[] = {
    Fn::Int,        Fn::Money,      Fn::Decimal,       Fn::Float,         Fn::Varchar,     Fn::Fit,
    Fn::Arith,      Fn::MoneyAdd,   Fn::MoneySubtract, Fn::MoneyMultiply, Fn::MoneyDivide, Fn::MoneyCalc,
    Fn::DecimalCalc, Fn::Div,       Fn::Mod,           Fn::Like,          Fn::LikeEscape,  Fn::Left,
    Fn::Right,      Fn::Substring,  Fn::Upper,         Fn::Lower,         Fn::SortKey,
    // string and numeric functions
    Fn::CharIndex,  Fn::PatIndex,   Fn::Replace,       Fn::Replicate,     Fn::Stuff,       Fn::DataLength,
    Fn::Round,      Fn::Str,
    // Core semantics (types, LIKE, batches):
    Fn::NLike,      Fn::NLikeEscape,    Fn::RowCount,      Fn::Identity,
    // dates
    Fn::DateConvert, Fn::DateText,  Fn::DateNow,       Fn::DateAdd,       Fn::DateDiff,    Fn::DatePartOf,
    Fn::DateName,
    // CONVERT styles
    Fn::MoneyStyle,
    // grouping by several texts
    Fn::SortKeys,
};

// The name the function is registered under.
const char* name(Fn fn);
// The number of arguments it is registered with; -1 for any number.
int arity(Fn fn);
// The name as a call writes it: "left" and "right" are SQLite keywords, written quoted.
QString callee(Fn fn);
// A call as SQL text: callee(a, b, ...).
QString call(Fn fn, const QStringList& args);

// The aggregates (and window functions) SUM and AVG are written as; all take one argument.
enum class Aggregate {
    Values,     // tsql_sum / tsql_avg: whole numbers stay whole, typed by the values
    Fixed,      // tsql_sum_N / tsql_avg_N: exact counts of 10^-N units, N in [0, kMaxFixedScale]
    MoneyCast,  // tsql_sum_money / tsql_avg_money: of CAST(x AS money) in one step
    // tsql_sum_money0 / tsql_avg_money0: of CAST(CASE x WHEN '' THEN '0' ELSE x END AS money),
    // the suite's way of summing text amounts, in one step: a text the collation holds
    // equal to '' counts as 0, any other value as CAST(x AS money) reads it
    MoneyCastBlankZero,
    Decimal,    // tsql_dsum_N / tsql_davg_N: decimal(38, N), N in [0, kMaxDecimalScale]
};
constexpr int kMaxFixedScale = 9;
constexpr int kMaxDecimalScale = 38;
constexpr int kMoneyScale = 4;
// The name of SUM (average false) or AVG; scale only for Fixed and Decimal.
QByteArray aggregateName(Aggregate kind, bool average, int scale = 0);
// MIN (greatest false) and MAX of money and decimals, tsql_nmin / tsql_nmax: the values
// compared as the exact numbers they are, the one found given back as it came.
QByteArray extremeName(bool greatest);

// The server's collation as a collating sequence of the connection: "x COLLATE Chinese_PRC_CI_AS".
inline constexpr char kCollation[] = "Chinese_PRC_CI_AS";

// Operation codes of tsql_arith and tsql_dcalc (and the runtime's money arithmetic).
enum class ArithOp { Add = 0, Subtract = 1, Multiply = 2, Divide = 3, Modulo = 4 };
// "+" "-" "*" "/" "%"; anything else is Modulo, as the parser gives no other operator.
ArithOp arithOp(const QString& symbol);
// '+' '-' '*' '/' '%': the operation's character in a tsql_mcalc program.
char symbol(ArithOp op);
// The money operation a tsql_mcalc program character stands for; false for anything else
// (there is no money modulo).
bool fromSymbol(char c, ArithOp* op);

// tsql_mcalc program characters for an argument: cast to money now, or left to the operation.
constexpr char kMoneyCast = 'c';
constexpr char kMoneyValue = 'v';
// The most arguments one tsql_mcalc call is written with.
constexpr int kMoneyCalcArgs = 32;

// How tsql_varchar writes a number.
enum class FormatCode { AsStored = 0, Int = 1, Money = 2, Decimal = 3, Float = 4 };

// tsql_int flags: the value is money (rounds instead of cutting); the target is bigint.
constexpr int kIntFromMoney = 1;
constexpr int kIntBig = 2;
// tsql_int flags for the narrower targets: smallint (-32768..32767) and tinyint (0..255).
constexpr int kIntSmall = 4;
constexpr int kIntTiny = 8;
// tsql_varchar's length when the text has no limit.
constexpr int kNoLimit = -1;
// tsql_decimal's scale that keeps the one a text has.
constexpr int kKeepScale = -1;
// tsql_fit's third argument: the column counts GBK bytes (varchar) or characters (nvarchar).
constexpr int kVarchar = 0;
constexpr int kNvarchar = 1;
// tsql_fit flags added to kVarchar or kNvarchar: a fixed-length text (char, nchar) padded
// with blanks to its length; a longer value is left as it is.
constexpr int kFitPad = 2;
// tsql_identity's argument: the connection's last identity value, or the batch's.
constexpr int kSessionIdentity = 0;
constexpr int kScopeIdentity = 1;
// tsql_div's third argument: whole numbers divide to a whole number, or always as reals.
constexpr int kWholeDivision = 0;
constexpr int kRealDivision = 1;
// Whole division whose quotient must stay in int's or smallint's range (only MIN / -1 leaves it).
constexpr int kWholeDivisionInt = 2;
constexpr int kWholeDivisionSmallint = 3;

// One tsql_dcalc operation: a (read at scaleA) op b (read at scaleB), as decimal(precision, scale).
// Packed six bits a field from the lowest, in this order.
struct DecimalStep {
    ArithOp op;
    int scaleA;
    int scaleB;
    int precision;
    int scale;
};
// The most operations one tsql_dcalc call takes (two arguments each, within SQLite's 127).
constexpr int kDecimalChainOps = 60;

constexpr qint64 packDecimal(const DecimalStep& s) {
    return qint64(s.op) | qint64(s.scaleA) << 6 | qint64(s.scaleB) << 12 | qint64(s.precision) << 18 |
           qint64(s.scale) << 24;
}

constexpr DecimalStep unpackDecimal(qint64 code) {
    const auto field = [code](int f) { return int((code >> (6 * f)) & 63); };
    return DecimalStep{ArithOp(field(0)), field(1), field(2), field(3), field(4)};
}

// ---- string and numeric functions

// tsql_datalength's second argument when the size is not a fixed count of bytes: a varchar's
// bytes in the suite's code page (GBK), an nvarchar's two a UTF-16 unit, or by the value
// when the type is not known.
constexpr int kLengthVarchar = -1;
constexpr int kLengthNvarchar = -2;
constexpr int kLengthByValue = -3;

// What tsql_round rounds, packed with the decimal's precision and scale by packRound.
enum class RoundKind { Int = 0, BigInt = 1, Money = 2, Decimal = 3, Float = 4, ByValue = 5 };
constexpr qint64 packRound(RoundKind kind, int precision, int scale) {
    return qint64(kind) | qint64(precision) << 8 | qint64(scale) << 16;
}
constexpr RoundKind roundKind(qint64 code) { return RoundKind(code & 255); }
constexpr int roundPrecision(qint64 code) { return int((code >> 8) & 255); }
constexpr int roundScale(qint64 code) { return int((code >> 16) & 255); }
// The date and time family: the parts DATEADD, DATEDIFF, DATEPART and DATENAME name.
enum class DatePart {
    Year = 0, Quarter, Month, DayOfYear, Day, Week, Weekday, Hour, Minute, Second, Millisecond, Microsecond,
    Nanosecond, IsoWeek
};
// tsql_dtconv's source when it is no date type: a text of either kind (numbers read as days).
constexpr int kFromVarchar = 0;
constexpr int kFromNvarchar = 1;
// tsql_dtconv's and tsql_dttext's style when none was given.
constexpr int kNoStyle = -1;

}  // namespace TsqlContract
