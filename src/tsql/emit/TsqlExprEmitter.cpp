#include "numeric/FixedPoint.h"
#include "tsql/emit/TsqlExprEmitter.h"
#include "tsql/emit/TsqlCallArgs.h"

#include "tsql/runtime/TsqlContract.h"
#include "tsql/emit/TsqlConversion.h"
#include "tsql/parse/TsqlError.h"
#include "tsql/runtime/TsqlMessages.h"
#include "tsql/emit/TsqlQueryEmitter.h"
#include "tsql/runtime/TsqlRuntime.h"
#include "tsql/emit/TsqlScope.h"
#include "tsql/parse/TsqlSelect.h"
#include "tsql/emit/TsqlSqlText.h"

#include <limits>
#include <optional>

namespace {

using K = TsqlType::Kind;
using Purpose = TsqlConversion::Purpose;
using TsqlContract::Aggregate;
using TsqlContract::ArithOp;
using TsqlContract::Fn;
using TsqlContract::call;
using TsqlCallArgs::textLength;

QString number(qint64 n) { return QString::number(n); }

bool textual(const TsqlType& t) { return t.is(K::Text) || t.is(K::Unknown) || t.is(K::Null); }


// The server ignores trailing blanks when it compares texts. A literal's own trailing
// blanks are dropped here, so a plain comparison with a column still uses its index;
// blanks stored in the column itself are compared as stored.
void dropTrailingBlanks(TsqlEmitted& e) {
    if (!e.stringLiteral) return;
    const QString t = TsqlSqlText::withoutTrailingBlanks(e.literal);
    if (t.size() == e.literal.size()) return;
    e.literal = t;
    e.sql = TsqlSqlText::text(t);
}

// Values meeting a date type are compared as the highest date type among them (datetime2
// over datetime over smalldatetime over date, the most digits of datetime2): each converted
// to it, a text literal before anything runs. Their own forms then order as their values.
bool alignDates(const std::vector<TsqlEmitted*>& values) {
    bool any = false;
    TsqlType target;
    for (const TsqlEmitted* v : values) {
        const TsqlType& t = v->type;
        if (!t.is(K::Date)) continue;
        if (!any || int(t.dateKind()) > int(target.dateKind()) ||
            (t.dateKind() == target.dateKind() && t.scale() > target.scale()))
            target = t;
        any = true;
    }
    if (!any) return false;
    for (TsqlEmitted* v : values) {
        if (v->type.is(K::Null) || v->type.sameType(target)) continue;
        v->sql = TsqlConversion::convert(*v, target, Purpose::Implicit);
        v->type = target;
        v->stringLiteral = v->numberLiteral = v->column = false;
    }
    return true;
}

// Gives values that meet in a comparison (=, IN, BETWEEN, simple CASE) the type the server
// compares them in: the highest numeric type when there is one, with texts converted to it.
void align(const std::vector<TsqlEmitted*>& values) {
    if (alignDates(values)) return;
    TsqlType target;
    bool numeric = false;
    for (const TsqlEmitted* v : values) {
        if (!v->type.isNumeric()) continue;
        target = numeric ? TsqlType::wider(target, v->type) : v->type;
        numeric = true;
    }
    if (numeric) {
        for (TsqlEmitted* v : values) v->sql = TsqlExprEmitter::comparable(*v);
        if (target.is(K::Decimal)) target = TsqlType::decimal(38, qMin(target.scale(), 18));
        for (TsqlEmitted* v : values) {
            if (!v->type.is(K::Text)) continue;
            v->sql = TsqlConversion::convert(*v, target, Purpose::Implicit);
            v->type = target;
            v->stringLiteral = false;
        }
        return;
    }
    for (TsqlEmitted* v : values)
        if (textual(v->type)) dropTrailingBlanks(*v);
}

// Both sides of a comparison are texts (or may be): the server's collation decides.
bool textMeetsText(const TsqlEmitted& a, const TsqlEmitted& b) {
    return textual(a.type) && textual(b.type) &&
           (TsqlExprEmitter::collates(a.type) || TsqlExprEmitter::collates(b.type));
}

// A literal an index can be asked for as it is written: a code of printable ASCII.
bool codeLiteral(const TsqlEmitted& e) {
    if (!e.stringLiteral || e.literal.isEmpty()) return false;
    for (const QChar ch : e.literal)
        if (ch.unicode() < 0x20 || ch.unicode() > 0x7E) return false;
    return true;
}

// An equality an index of the file can serve: a column of this query that an index holds,
// against a code literal or another column. Such an equality compares as stored (binary),
// since an index in binary order cannot answer a collated one; the columns indexed are
// codes the suite writes itself (ids, periods, flags), where the two agree.
bool indexServes(const TsqlEmitted& a, const TsqlEmitted& b) {
    const auto other = [](const TsqlEmitted& e) { return codeLiteral(e) || e.column || e.outerColumn; };
    return (a.column && a.indexed && other(b)) || (b.column && b.indexed && other(a));
}

// Attaches the collation to the side that carries a text type (SQLite takes the first
// explicit one); the other side may be a NULL literal.
void collatePair(TsqlEmitted& a, TsqlEmitted& b) {
    if (TsqlExprEmitter::collates(a.type))
        a.sql = TsqlExprEmitter::collated(a);
    else
        b.sql = TsqlExprEmitter::collated(b);
}

// One of the runtime's SUM or AVG aggregates over a value, DISTINCT or not.
QString aggregateCall(Aggregate kind, bool average, int scale, const QString& distinct, const QString& sql) {
    return QLatin1String(TsqlContract::aggregateName(kind, average, scale)) + QLatin1Char('(') + distinct + sql +
           QLatin1Char(')');
}

bool nonzeroLiteral(const TsqlEmitted& e) { return e.numberLiteral && e.literal.toDouble() != 0.0; }

// The largest magnitude a whole-number operand can have.
qint64 magnitude(const TsqlEmitted& e) { return e.intBound >= 0 ? e.intBound : e.type.intMagnitude(); }

qint64 saturatingAdd(qint64 a, qint64 b) {
    qint64 r;
    return qAddOverflow(a, b, &r) ? std::numeric_limits<qint64>::max() : r;
}

qint64 saturatingMul(qint64 a, qint64 b) {
    qint64 r;
    return qMulOverflow(a, b, &r) ? std::numeric_limits<qint64>::max() : r;
}

// Whether a whole-number result of type t, at most `bound` in magnitude, surely stays in its
// type's range (tinyint's starts at 0, so a difference may leave it).
bool staysInType(const TsqlType& t, qint64 bound, const QString& op) {
    if (t.isTinyint()) return op != QLatin1String("-") && bound <= 255;
    if (t.big()) return bound < std::numeric_limits<qint64>::max();
    return bound < t.intMagnitude();
}

// tsql_div's mode for whole numbers of type t: the quotient checked against t's range.
int wholeDivision(const TsqlType& t) {
    if (t.big()) return TsqlContract::kWholeDivision;
    if (t.isSmallint()) return TsqlContract::kWholeDivisionSmallint;
    return TsqlContract::kWholeDivisionInt;
}

QString operatorName(const QString& op) {
    if (op == QLatin1String("+")) return QStringLiteral("add");
    if (op == QLatin1String("-")) return QStringLiteral("subtract");
    if (op == QLatin1String("*")) return QStringLiteral("multiply");
    if (op == QLatin1String("/")) return QStringLiteral("divide");
    return QStringLiteral("modulo");
}

TsqlType asDecimal(const TsqlType& t) {
    if (t.is(K::Int)) return TsqlType::decimal(t.precision(), 0);
    if (t.is(K::Money)) return TsqlType::decimal(t.precision() > 0 ? t.precision() : 19, 4);
    return t;
}

// The type an operand of decimal arithmetic takes part as. An integer constant is converted
// to a numeric just large enough to hold it (1 is numeric(1,0), 250 numeric(3,0)), not to
// int's numeric(10,0), so 2.0/3 is numeric(7,6) on the server.
TsqlType decimalOperand(const TsqlEmitted& e) {
    if (!e.type.is(K::Int) || !e.numberLiteral) return e.type;
    int digits = 0;
    for (const QChar c : e.literal)
        if (c.isDigit() && (digits > 0 || c != u'0')) ++digits;
    return TsqlType::decimal(qMax(1, digits), 0);
}

// The server's result precision and scale for decimal arithmetic ("Precision, scale, and
// length"): the operands as decimals (int (10,0), bigint (19,0), money (19,4)), then
//   + -  p = max(p1-s1, p2-s2) + max(s1, s2) + 1, s = max(s1, s2)
//   *    p = p1 + p2 + 1, s = s1 + s2
//   /    p = p1 - s1 + s2 + max(6, s1 + p2 + 1), s = max(6, s1 + p2 + 1)
//   %    p = min(p1-s1, p2-s2) + max(s1, s2), s = max(s1, s2)
// and above 38 digits: + - keep the whole digits and give up decimals (s = 38 - whole);
// * / keep at least min(s, 6) decimals, so the whole part may overflow instead.
TsqlType decimalResult(const QString& op, const TsqlType& x, const TsqlType& y) {
    const TsqlType a = asDecimal(x), b = asDecimal(y);
    const int p1 = a.precision(), s1 = a.scale(), p2 = b.precision(), s2 = b.scale();
    int p, s;
    if (op == QLatin1String("+") || op == QLatin1String("-")) {
        const int whole = qMax(p1 - s1, p2 - s2);
        s = qMax(s1, s2);
        p = whole + s + 1;
        if (p > 38) {
            p = 38;
            s = qMax(0, 38 - whole);
        }
        return TsqlType::decimal(p, s);
    }
    if (op == QLatin1String("%")) {
        s = qMax(s1, s2);
        return TsqlType::decimal(qMin(38, qMin(p1 - s1, p2 - s2) + s), s);
    }
    if (op == QLatin1String("*")) {
        p = p1 + p2 + 1;
        s = s1 + s2;
    } else {
        s = qMax(6, s1 + p2 + 1);
        p = p1 - s1 + s2 + s;
    }
    if (p > 38) {
        s = qMax(qMin(s, 6), s - (p - 38));
        p = 38;
    }
    return TsqlType::decimal(p, s);
}

// tsql_dcalc's code for a op b typed `result`: the operation and the scales each operand is
// read at and the result is written at.
QString decimalCode(const QString& op, const TsqlType& a, const TsqlType& b, const TsqlType& result) {
    return number(TsqlContract::packDecimal({TsqlContract::arithOp(op), asDecimal(a).scale(), asDecimal(b).scale(),
                                             result.precision(), result.scale()}));
}

// A decimal constant as SQLite text, carried the way the runtime hands back the same value
// (FixedPoint::carrierFor): a plain number while a double or an integer holds it exactly,
// otherwise its digits as a BLOB literal, which the runtime reads exactly and no column
// affinity converts.
QString exactNumber(const QString& written) {
    const QByteArray text = written.toLatin1();
    FixedPoint::Units units = 0;
    int scale = 0;
    if (FixedPoint::parseAtOwnScale(text.constData(), text.size(), FixedPoint::kMaxDigits, FixedPoint::Rule::Decimal,
                                    &units, &scale) != FixedPoint::Parse::Ok)
        throw TsqlError(TsqlMessages::arithmeticOverflow(QStringLiteral("numeric")));
    switch (FixedPoint::carrierFor(units, scale)) {
        case FixedPoint::Carrier::Real: return written;
        case FixedPoint::Carrier::Integer: return QString::fromLatin1(FixedPoint::digits(units, scale));
        case FixedPoint::Carrier::Digits: break;
    }
    return QStringLiteral("X'") + QString::fromLatin1(FixedPoint::digits(units, scale).toHex()) + QLatin1Char('\'');
}


// Notes that `e` was written as tsql_money(operand) (see TsqlEmitted::moneyCastOf).
void noteMoneyCast(TsqlEmitted& e, const TsqlEmitted& operand) {
    if (e.sql != call(Fn::Money, {operand.sql})) return;
    e.moneyCastOf = operand.sql;
    e.moneyCastOfPlain = operand.plain();
    // Only while the CASE is written as it was noted (not wrapped or changed since).
    if (!operand.blankZeroOf.isEmpty() && operand.blankZeroCase == operand.sql)
        e.moneyCastOfBlankZero = operand.blankZeroOf;
}

// A tree with more than TsqlContract::kMoneyCalcArgs arguments takes the first call's
// result as the first argument of the next.
using TsqlContract::kMoneyCalcArgs;

// Appends an operand of a money operation to a tsql_mcalc program: its own program when it
// is one, "c" for a value cast to money, "v" for a value the operation converts itself.
// SQLite evaluates every argument before the call, so an argument that can fail (anything
// but a column or a literal) may only come first: in the nested form it is evaluated
// before anything else of the operation too. Returns false when the operand cannot join;
// *firstCanFail tells whether the program's first argument can fail.
bool moneyOperand(const TsqlEmitted& e, bool first, QString* program, QStringList* args, bool* firstCanFail) {
    bool canFail;
    if (!e.moneyProgram.isEmpty()) {
        canFail = e.moneyFirstArgCanFail;
        if (canFail && !first) return false;
        *program += e.moneyProgram;
        *args += e.moneyArgs;
    } else if (!e.moneyCastOf.isEmpty()) {
        canFail = !e.moneyCastOfPlain;
        if (canFail && !first) return false;
        *program += QLatin1Char(TsqlContract::kMoneyCast);
        *args << e.moneyCastOf;
    } else {
        canFail = !e.plain();
        if (canFail && !first) return false;
        *program += QLatin1Char(TsqlContract::kMoneyValue);
        *args << e.sql;
    }
    if (first) *firstCanFail = canFail;
    return true;
}

// Writes the money operation a op b, already in its general form in r, as one tsql_mcalc
// call when its operands allow: the same values and errors in the same order, with no
// function call and no binary fraction between the steps.
void fuseMoney(TsqlEmitted& r, const QString& op, const TsqlEmitted& a, const TsqlEmitted& b) {
    QString program;
    QStringList args;
    bool firstCanFail = false;
    if (!moneyOperand(a, true, &program, &args, &firstCanFail)) return;
    if (!moneyOperand(b, false, &program, &args, &firstCanFail)) return;
    if (args.size() > kMoneyCalcArgs) {
        // Too long for one call: a as it is written, a value this operation converts.
        program = QString(QLatin1Char(TsqlContract::kMoneyValue));
        args = QStringList{a.sql};
        firstCanFail = true;
        if (!moneyOperand(b, false, &program, &args, &firstCanFail) || args.size() > kMoneyCalcArgs) return;
    }
    program += QLatin1Char(TsqlContract::symbol(TsqlContract::arithOp(op)));
    r.sql = call(Fn::MoneyCalc, QStringList{TsqlSqlText::text(program)} + args);
    r.moneyProgram = program;
    r.moneyArgs = args;
    r.moneyFirstArgCanFail = firstCanFail;
}

// The bounds of every text that LIKE 'prefix%' can match without regard to ASCII letter case:
// from the prefix in upper case up to (not including) the lower-case prefix with its last
// character moved one up. False when the bound cannot be written.
bool likeBounds(const QString& pattern, QString* low, QString* high) {
    QString prefix;
    for (const QChar ch : pattern) {
        if (ch == u'%' || ch == u'_' || ch == u'[') break;
        prefix += ch;
    }
    if (prefix.isEmpty()) return false;
    QString upper = prefix, lower = prefix;
    for (int i = 0; i < prefix.size(); ++i) {
        const ushort u = prefix[i].unicode();
        if (u >= 'a' && u <= 'z') upper[i] = QChar(u - 32);
        if (u >= 'A' && u <= 'Z') lower[i] = QChar(u + 32);
    }
    const ushort last = lower.back().unicode();
    if (QChar::isSurrogate(last) || QChar::isSurrogate(last + 1) || last == 0xFFFF) return false;
    lower.back() = QChar(ushort(last + 1));
    *low = upper;
    *high = lower;
    return true;
}

}  // namespace

QString TsqlExprEmitter::comparable(const TsqlEmitted& e) {
    // Money and decimals longer than a double holds come as their digits in a BLOB, which
    // SQLite would order after every number: they are compared as the numbers they are (to
    // a double's 15 digits). Shorter values are doubles already, and compare as they are.
    if (e.type.is(K::Decimal) || e.type.is(K::Money)) return QStringLiteral("CAST(%1 AS REAL)").arg(e.sql);
    return e.sql;
}

bool TsqlExprEmitter::isAggregate(const TsqlExpr& e) {
    if (e.kind != TsqlExpr::Kind::Function) return false;
    const QString& n = e.text;
    return n == QLatin1String("COUNT") || n == QLatin1String("COUNT_BIG") || n == QLatin1String("SUM") ||
           n == QLatin1String("AVG") || n == QLatin1String("MIN") || n == QLatin1String("MAX");
}

bool TsqlExprEmitter::collates(const TsqlType& t) { return t.is(K::Text) || t.is(K::Unknown); }

QString TsqlExprEmitter::collated(const TsqlEmitted& e) {
    if (!collates(e.type)) return e.sql;
    // COLLATE binds tighter than any operator: anything but a column is put in parentheses.
    return (e.column || e.outerColumn ? e.sql : QLatin1Char('(') + e.sql + QLatin1Char(')')) +
           QStringLiteral(" COLLATE ") + QLatin1String(TsqlContract::kCollation);
}

bool TsqlExprEmitter::sortsByKey(const TsqlType& t) { return t.is(K::Text); }

QString TsqlExprEmitter::orderKey(const QString& sql, const TsqlType& t) {
    if (sortsByKey(t)) return call(Fn::SortKey, {sql});
    if (t.is(K::Unknown))
        return QLatin1Char('(') + sql + QStringLiteral(") COLLATE ") + QLatin1String(TsqlContract::kCollation);
    return sql;
}

bool TsqlExprEmitter::containsAggregate(const TsqlExpr& e) {
    if (isAggregate(e)) return true;
    for (const TsqlExpr& a : e.args)
        if (containsAggregate(a)) return true;
    return false;
}

TsqlEmitted TsqlExprEmitter::value(const TsqlExpr& e, const Context& c) {
    TsqlEmitted r = any(e, c);
    if (r.type.is(K::Bool)) throw TsqlError(QStringLiteral("在应使用值的上下文中指定了条件表达式。"));
    return r;
}

TsqlEmitted TsqlExprEmitter::condition(const TsqlExpr& e, const Context& c) {
    TsqlEmitted r = any(e, c);
    if (!r.type.is(K::Bool))
        throw TsqlError(QStringLiteral("在应使用条件的上下文中指定了非布尔类型的表达式%1。")
                            .arg(c.clause.isEmpty() ? QString() : QStringLiteral("（%1）").arg(c.clause)));
    return r;
}

TsqlEmitted TsqlExprEmitter::any(const TsqlExpr& e, const Context& c) {
    switch (e.kind) {
        case TsqlExpr::Kind::Column: return column(e, c);
        case TsqlExpr::Kind::String:
        case TsqlExpr::Kind::Integer:
        case TsqlExpr::Kind::Decimal:
        case TsqlExpr::Kind::Float:
        case TsqlExpr::Kind::Money:
        case TsqlExpr::Kind::Null: return literal(e);
        case TsqlExpr::Kind::Star: throw TsqlError(QStringLiteral("'*' 附近有语法错误。"));
        case TsqlExpr::Kind::Negate: return negate(e, c);
        case TsqlExpr::Kind::Arith: return arith(e, c);
        case TsqlExpr::Kind::Compare: return compare(e, c);
        case TsqlExpr::Kind::And:
        case TsqlExpr::Kind::Or: return logicChain(e, c);
        case TsqlExpr::Kind::Not: {
            TsqlEmitted r;
            r.type = TsqlType::boolean();
            r.sql = QStringLiteral("(NOT ") + condition(e.args[0], c).sql + QLatin1Char(')');
            return r;
        }
        case TsqlExpr::Kind::IsNull: {
            TsqlEmitted r;
            r.type = TsqlType::boolean();
            r.sql = QLatin1Char('(') + value(e.args[0], c).sql +
                    (e.negated ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)"));
            return r;
        }
        case TsqlExpr::Kind::Like: return like(e, c);
        case TsqlExpr::Kind::InList: return inList(e, c);
        case TsqlExpr::Kind::InQuery: return inQuery(e, c);
        case TsqlExpr::Kind::Between: return between(e, c);
        case TsqlExpr::Kind::Exists:
        case TsqlExpr::Kind::Scalar: return subquery(e, c);
        case TsqlExpr::Kind::Case: return caseExpr(e, c);
        case TsqlExpr::Kind::Cast: {
            const TsqlEmitted v = value(e.args[0], c);
            TsqlEmitted r;
            r.type = e.castType;
            r.sql = TsqlConversion::convert(v, e.castType, Purpose::Cast);
            if (e.castType.is(K::Money)) noteMoneyCast(r, v);
            return r;
        }
        case TsqlExpr::Kind::Function: return isAggregate(e) ? aggregate(e, c) : function(e, c);
    }
    throw TsqlError(QStringLiteral("不支持的语法。"));
}

TsqlEmitted TsqlExprEmitter::column(const TsqlExpr& e, const Context& c) {
    if (!c.scope)
        throw TsqlError(TsqlMessages::invalidColumn(e.qualifier.isEmpty() ? e.text : e.qualifier + QLatin1Char('.') + e.text));
    const TsqlScope::Hit hit = c.scope->resolve(e.qualifier, e.text);
    TsqlEmitted r;
    r.sql = TsqlSqlText::name(hit.source->alias) + QLatin1Char('.') + TsqlSqlText::name(hit.column->name);
    r.type = hit.column->type;
    r.name = e.text;
    r.declared = hit.column->declared;
    r.column = !hit.outer;
    r.outerColumn = hit.outer;
    r.indexed = hit.column->indexed;
    r.notNull = hit.column->notNull && !hit.source->nullable;
    return r;
}

TsqlEmitted TsqlExprEmitter::literal(const TsqlExpr& e) {
    TsqlEmitted r;
    r.notNull = e.kind != TsqlExpr::Kind::Null;
    switch (e.kind) {
        case TsqlExpr::Kind::String:
            r.sql = TsqlSqlText::text(e.text);
            r.type = TsqlType::text(qMax(1, TsqlConversion::storedLength(e.text, e.national)), e.national);
            r.stringLiteral = true;
            r.literal = e.text;
            return r;
        case TsqlExpr::Kind::Integer: {
            bool ok = false;
            const qint64 v = e.text.toLongLong(&ok);
            // Digits beyond int are a numeric(p, 0) constant on the server, not a bigint.
            r.sql = ok ? e.text : exactNumber(e.text);
            if (!ok || v > 2147483647LL)
                r.type = TsqlType::decimal(qMin(38, int(e.text.size())), 0);
            else
                r.type = TsqlType::integer(false);
            if (ok) r.intBound = qAbs(v);
            r.numberLiteral = true;
            r.literal = e.text;
            return r;
        }
        case TsqlExpr::Kind::Decimal:
        case TsqlExpr::Kind::Money: {
            QString t = e.text;
            if (t.startsWith(QLatin1Char('.'))) t.prepend(QLatin1Char('0'));
            if (t.endsWith(QLatin1Char('.'))) t.append(QLatin1Char('0'));
            if (!t.contains(QLatin1Char('.'))) t.append(QLatin1String(".0"));  // money reads back as money
            r.sql = t;
            if (e.kind == TsqlExpr::Kind::Money) {
                // A money literal holds four decimals, rounded, like any money value.
                FixedPoint::Units units = 0;
                qint64 money = 0;
                const QByteArray digits = t.toLatin1();
                if (FixedPoint::parse(digits.constData(), digits.size(), 4, FixedPoint::Rule::Decimal, &units) !=
                        FixedPoint::Parse::Ok ||
                    !FixedPoint::toInt64(units, &money))
                    throw TsqlError(TsqlMessages::arithmeticOverflow(QStringLiteral("money")));
                t = QString::fromLatin1(FixedPoint::format(units, 4, 4));
                r.sql = exactNumber(t);
                r.type = TsqlType::money();
            } else {
                const int point = int(e.text.indexOf(QLatin1Char('.')));
                const int scale = int(e.text.size()) - point - 1;
                QString whole = e.text.left(point);
                while (whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
                r.type = TsqlType::decimal(qMax(1, int(whole.size()) + scale), scale);
                r.sql = exactNumber(t);
            }
            r.numberLiteral = true;
            r.literal = t;
            return r;
        }
        case TsqlExpr::Kind::Float:
            r.sql = e.text;
            r.type = TsqlType::floating();
            r.numberLiteral = true;
            r.literal = e.text;
            return r;
        default:
            r.sql = QStringLiteral("NULL");
            r.type = TsqlType::null();
            return r;
    }
}

TsqlEmitted TsqlExprEmitter::negate(const TsqlExpr& e, const Context& c) {
    TsqlEmitted v = value(e.args[0], c);
    if (v.type.is(K::Text) || v.type.is(K::Other) || v.type.is(K::Date))
        throw TsqlError(QStringLiteral("操作数数据类型 %1 对于 %2 运算符无效。")
                            .arg(v.type.name(), e.op == QLatin1String("-") ? QStringLiteral("minus")
                                                                            : QStringLiteral("plus")));
    if (e.op == QLatin1String("+")) return v;
    TsqlEmitted r;
    r.type = v.type;
    r.intBound = v.intBound;
    if (v.type.is(K::Int) && !v.numberLiteral && !v.type.isBit()) {
        if (v.type.isTinyint()) {
            // A tinyint has no sign: its negative is a smallint.
            r.type = TsqlType::fromDeclared(QStringLiteral("smallint"));
            r.intBound = 255;
            r.sql = QStringLiteral("(-") + v.sql + QLatin1Char(')');
            return r;
        }
        if (!staysInType(v.type, magnitude(v), e.op)) {
            // Only the most negative value has no positive in its type.
            r.sql = v.type.big() ? call(Fn::Arith, {number(int(ArithOp::Subtract)), QStringLiteral("0"), v.sql})
                                 : call(Fn::Int, {QStringLiteral("-") + v.sql,
                                                  number(TsqlConversion::intFlags(v.type))});
            return r;
        }
    }
    if (v.numberLiteral && v.type.is(K::Decimal)) {
        // A negative constant is a constant: its digits carried as they are, never a double
        // negated by SQLite.
        const QString digits = v.literal.startsWith(QLatin1Char('-')) ? v.literal.mid(1) : QLatin1Char('-') + v.literal;
        r.sql = QLatin1Char('(') + exactNumber(digits) + QLatin1Char(')');
        r.numberLiteral = true;
        r.literal = digits;
        return r;
    }
    if (v.type.is(K::Money))
        r.sql = call(Fn::MoneySubtract, {QStringLiteral("0"), v.sql});
    else if (v.type.is(K::Decimal) && !v.plain() && e.op == QLatin1String("-"))
        // A computed decimal may be carried as text: negated exactly, in its own type.
        r.sql = call(Fn::DecimalCalc, {decimalCode(QStringLiteral("-"), TsqlType::decimal(1, 0), v.type, v.type),
                                       QStringLiteral("0"), v.sql});
    else if (v.type.is(K::Unknown))
        r.sql = call(Fn::Arith, {number(int(ArithOp::Subtract)), QStringLiteral("0"), v.sql});
    else
        r.sql = QStringLiteral("(-") + v.sql + QLatin1Char(')');
    if (v.numberLiteral) {
        r.numberLiteral = true;
        r.literal = QLatin1Char('-') + v.literal;
    }
    return r;
}

// "a AND b AND c ..." is a left-deep tree as long as the condition: walked in a loop and
// written flat, so that neither our stack nor SQLite's parser runs out on a long one.
TsqlEmitted TsqlExprEmitter::logicChain(const TsqlExpr& e, const Context& c) {
    std::vector<const TsqlExpr*> spine;
    for (const TsqlExpr* at = &e; at->kind == e.kind; at = &at->args[0]) spine.push_back(at);
    QString sql = condition(spine.back()->args[0], c).sql;
    const QString op = e.kind == TsqlExpr::Kind::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
    for (auto it = spine.rbegin(); it != spine.rend(); ++it) sql += op + condition((*it)->args[1], c).sql;
    TsqlEmitted r;
    r.type = TsqlType::boolean();
    r.sql = QLatin1Char('(') + sql + QLatin1Char(')');
    return r;
}

// A formula "a+b-c*d..." is a left-deep tree as long as the formula: its left spine is
// walked in a loop, not by recursion, so that a long formula cannot exhaust the stack.
TsqlEmitted TsqlExprEmitter::arith(const TsqlExpr& e, const Context& c) {
    std::vector<const TsqlExpr*> spine;
    for (const TsqlExpr* at = &e; at->kind == TsqlExpr::Kind::Arith; at = &at->args[0]) spine.push_back(at);
    TsqlEmitted chain = value(spine.back()->args[0], c);
    int open = 0;
    for (auto it = spine.rbegin(); it != spine.rend(); ++it)
        chain = arithStep(std::move(chain), value((*it)->args[1], c), (*it)->op, &open);
    if (open) chain.sql = QLatin1Char('(') + chain.sql + QLatin1Char(')');
    return chain;
}

TsqlEmitted TsqlExprEmitter::arithStep(TsqlEmitted a, TsqlEmitted b, const QString& op, int* open) {
    const auto plainNumber = [](const TsqlEmitted& x) { return x.type.is(K::Int) || x.type.is(K::Float); };
    const bool flat = plainNumber(a) && plainNumber(b) &&
                      (op == QLatin1String("+") || op == QLatin1String("-") || op == QLatin1String("*"));
    if (flat) {
        const TsqlType t = TsqlType::wider(a.type, b.type);
        qint64 bound = -1;
        if (t.is(K::Int)) {
            const qint64 ma = magnitude(a), mb = magnitude(b);
            bound = op == QLatin1String("*") ? saturatingMul(ma, mb) : saturatingAdd(ma, mb);
        }
        if (bound < 0 || staysInType(t, bound, op)) {
            const int precedence = op == QLatin1String("*") ? 2 : 1;
            // Same or higher precedence on the left reads the same without brackets.
            if (*open && *open < precedence) a.sql = QLatin1Char('(') + a.sql + QLatin1Char(')');
            TsqlEmitted r;
            r.type = t;
            r.intBound = bound;
            r.sql = a.sql + QLatin1Char(' ') + op + QLatin1Char(' ') + b.sql;
            *open = precedence;
            return r;
        }
        // The result may leave its type: the server fails there (8115). Exact in 64 bits
        // for int and narrower, then range-checked; bigint checked as it is computed.
        if (*open) a.sql = QLatin1Char('(') + a.sql + QLatin1Char(')');
        *open = 0;
        TsqlEmitted r;
        r.type = t;
        r.sql = t.big() ? call(Fn::Arith, {number(int(TsqlContract::arithOp(op))), a.sql, b.sql})
                        : call(Fn::Int, {a.sql + QLatin1Char(' ') + op + QLatin1Char(' ') + b.sql,
                                         number(TsqlConversion::intFlags(t))});
        return r;
    }
    if (*open) a.sql = QLatin1Char('(') + a.sql + QLatin1Char(')');
    *open = 0;
    TsqlEmitted r;
    if (a.type.is(K::Other) || b.type.is(K::Other) || a.type.is(K::Date) || b.type.is(K::Date))
        throw TsqlError(QStringLiteral("不支持的语法：%1 类型的 %2 运算")
                            .arg(a.type.is(K::Other) || a.type.is(K::Date) ? a.type.name() : b.type.name(), op));
    if (a.type.is(K::Null) || b.type.is(K::Null)) {
        const TsqlType& other = a.type.is(K::Null) ? b.type : a.type;
        r.type = other.is(K::Null) ? TsqlType::integer() : other;
        r.sql = QStringLiteral("NULL");
        return r;
    }
    if (a.type.is(K::Unknown) || b.type.is(K::Unknown)) {
        // Only the values can tell whether this joins texts or adds numbers.
        r.type = TsqlType::unknown();
        r.sql = call(Fn::Arith, {number(int(TsqlContract::arithOp(op))), a.sql, b.sql});
        return r;
    }
    if (a.type.is(K::Text) && b.type.is(K::Text)) {
        if (op != QLatin1String("+"))
            throw TsqlError(QStringLiteral("操作数数据类型 %1 对于 %2 运算符无效。").arg(a.type.name(), operatorName(op)));
        const int la = textLength(a), lb = textLength(b);
        r.type = TsqlType::text(la < 0 || lb < 0 ? -1 : qMin(8000, la + lb), a.type.national() || b.type.national());
        // A char(n) value takes part with its blanks ('a' in char(10) + '|' is 'a' and nine blanks, '|').
        r.sql = QLatin1Char('(') + TsqlConversion::padded(a) + QStringLiteral(" || ") + TsqlConversion::padded(b) +
                QLatin1Char(')');
        return r;
    }
    // Text meeting a number is read as that number; text that is not one fails at run time.
    const auto convertText = [](TsqlEmitted& text, const TsqlType& to) {
        const TsqlEmitted before = text;
        text.sql = TsqlConversion::convert(before, to, Purpose::Implicit);
        text.type = to;
        text.stringLiteral = false;
        text.column = false;
        if (to.is(K::Money)) noteMoneyCast(text, before);
    };
    if (a.type.is(K::Text))
        convertText(a, b.type);
    else if (b.type.is(K::Text))
        convertText(b, a.type);

    const TsqlType t = TsqlType::wider(a.type, b.type);
    const bool division = op == QLatin1String("/") || op == QLatin1String("%");
    switch (t.kind()) {
        case K::Money: {
            if (op == QLatin1String("%")) throw TsqlError(QStringLiteral("不支持的语法：money 的取模运算"));
            static const Fn functions[] = {Fn::MoneyAdd, Fn::MoneySubtract, Fn::MoneyMultiply, Fn::MoneyDivide};
            r.type = TsqlType::money();
            r.sql = call(functions[int(TsqlContract::arithOp(op))], {a.sql, b.sql});
            fuseMoney(r, op, a, b);
            return r;
        }
        case K::Decimal:
            // Exact in the result's type, as the server computes decimals.
            r.type = decimalResult(op, decimalOperand(a), decimalOperand(b));
            if (a.decimalChainOps > 0 && a.decimalChainOps < TsqlContract::kDecimalChainOps &&
                a.sql.startsWith(QLatin1String(TsqlContract::name(Fn::DecimalCalc)) + QLatin1Char('(')) &&
                a.sql.endsWith(QLatin1Char(')'))) {
                // A long formula stays one call: SQLite's parser takes only so many nested ones.
                r.sql = a.sql.chopped(1) + QStringLiteral(", ") + decimalCode(op, a.type, b.type, r.type) +
                        QStringLiteral(", ") + b.sql + QLatin1Char(')');
                r.decimalChainOps = a.decimalChainOps + 1;
                return r;
            }
            r.sql = call(Fn::DecimalCalc, {decimalCode(op, a.type, b.type, r.type), a.sql, b.sql});
            r.decimalChainOps = 1;
            return r;
        case K::Float:
            r.type = t;
            if (op == QLatin1String("/"))
                r.sql = call(Fn::Div, {a.sql, b.sql, number(TsqlContract::kRealDivision)});
            else if (op == QLatin1String("%"))
                r.sql = call(Fn::Mod, {a.sql, b.sql});
            else
                r.sql = QLatin1Char('(') + a.sql + QLatin1Char(' ') + op + QLatin1Char(' ') + b.sql + QLatin1Char(')');
            return r;
        default: {
            r.type = t;
            // Only the type's most negative value divided by -1 leaves the type.
            const bool mayOverflow = t.is(K::Int) && op == QLatin1String("/") && !t.isTinyint() && !t.isBit() &&
                                     !staysInType(t, magnitude(a), op) &&
                                     (!b.numberLiteral || b.literal.toDouble() == -1.0);
            if (t.is(K::Int)) r.intBound = op == QLatin1String("/") ? magnitude(a) : qMin(magnitude(a), magnitude(b));
            if (division && (!nonzeroLiteral(b) || mayOverflow))
                r.sql = op == QLatin1String("/")
                            ? call(Fn::Div, {a.sql, b.sql,
                                             number(mayOverflow ? wholeDivision(t) : TsqlContract::kWholeDivision)})
                            : call(Fn::Mod, {a.sql, b.sql});
            else
                r.sql = QLatin1Char('(') + a.sql + QLatin1Char(' ') + op + QLatin1Char(' ') + b.sql + QLatin1Char(')');
            return r;
        }
    }
}

TsqlEmitted TsqlExprEmitter::compare(const TsqlExpr& e, const Context& c) {
    TsqlEmitted a = value(e.args[0], c);
    TsqlEmitted b = value(e.args[1], c);
    align({&a, &b});
    if (textMeetsText(a, b) && !(e.op == QLatin1String("=") && indexServes(a, b))) collatePair(a, b);
    TsqlEmitted r;
    r.type = TsqlType::boolean();
    r.sql = QLatin1Char('(') + a.sql + QLatin1Char(' ') + e.op + QLatin1Char(' ') + b.sql + QLatin1Char(')');
    return r;
}

TsqlEmitted TsqlExprEmitter::like(const TsqlExpr& e, const Context& c) {
    const TsqlEmitted v = value(e.args[0], c);
    const TsqlEmitted p = value(e.args[1], c);
    std::optional<TsqlEmitted> escape;
    if (e.args.size() > 2) escape = value(e.args[2], c);
    // One Unicode argument makes the match Unicode, where trailing blanks count; otherwise the
    // value's trailing blanks are ignored, so a char(n) value need not be padded first.
    const auto national = [](const TsqlEmitted& x) { return x.type.is(K::Text) && x.type.national(); };
    const bool unicode = national(v) || national(p) || (escape && national(*escape));
    const QString vs = !unicode && v.type.is(K::Text) ? v.sql : TsqlConversion::toText(v);
    const QString ps = TsqlConversion::toText(p);
    QString sql;
    if (escape) {
        sql = call(unicode ? Fn::NLikeEscape : Fn::LikeEscape, {ps, vs, TsqlConversion::toText(*escape)});
    } else if (p.stringLiteral && !p.literal.contains(QLatin1Char('['))) {
        // Without [..] classes SQLite's own LIKE means the same: %, _, ASCII letters in either case.
        // The server ignores the value's trailing blanks (a pattern ending in % takes them anyway).
        sql = p.literal.endsWith(QLatin1Char('%')) || unicode
                  ? QLatin1Char('(') + vs + QStringLiteral(" LIKE ") + ps + QLatin1Char(')')
                  : QStringLiteral("(%1 LIKE %2 OR rtrim(%1, ' ') LIKE %2)").arg(vs, ps);
    } else {
        sql = call(unicode ? Fn::NLike : Fn::Like, {ps, vs});
    }
    QString low, high;
    if (!e.negated && e.args.size() == 2 && v.column && v.type.is(K::Text) && p.stringLiteral &&
        likeBounds(p.literal, &low, &high)) {
        // A range on the column lets an index narrow the rows before the pattern is tried.
        sql = QStringLiteral("(%1 >= %2 AND %1 < %3 AND %4)")
                  .arg(v.sql, TsqlSqlText::text(low), TsqlSqlText::text(high), sql);
    }
    TsqlEmitted r;
    r.type = TsqlType::boolean();
    r.sql = e.negated ? QStringLiteral("(NOT ") + sql + QLatin1Char(')') : sql;
    return r;
}

TsqlEmitted TsqlExprEmitter::inList(const TsqlExpr& e, const Context& c) {
    std::vector<TsqlEmitted> values;
    values.reserve(e.args.size());
    for (const TsqlExpr& a : e.args) values.push_back(value(a, c));
    std::vector<TsqlEmitted*> all;
    for (TsqlEmitted& v : values) all.push_back(&v);
    align(all);
    bool allText = true, allCodes = true;
    for (size_t i = 1; i < values.size(); ++i) {
        allText = allText && textMeetsText(values[0], values[i]);
        allCodes = allCodes && codeLiteral(values[i]);
    }
    // As for "=": an indexed column asked for codes keeps its index.
    if (allText && !(values[0].column && values[0].indexed && allCodes)) values[0].sql = collated(values[0]);
    QStringList items;
    for (size_t i = 1; i < values.size(); ++i) items << values[i].sql;
    TsqlEmitted r;
    r.type = TsqlType::boolean();
    r.sql = QLatin1Char('(') + values[0].sql + (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) +
            items.join(QStringLiteral(", ")) + QStringLiteral("))");
    return r;
}

TsqlEmitted TsqlExprEmitter::inQuery(const TsqlExpr& e, const Context& c) {
    if (c.inAggregate) throw TsqlError(QStringLiteral("不能对包含聚合或子查询的表达式执行聚合函数。"));
    TsqlEmitted v = value(e.args[0], c);
    TsqlQueryEmitter::Query q = queries_.select(*e.query, c.scope, true);
    if (q.columns.size() != 1)
        throw TsqlError(QStringLiteral("当没有用 EXISTS 引入子查询时，在选择列表中只能指定一个表达式。"));
    const TsqlType inner = q.columns[0].type;
    if (v.type.is(K::Text) && inner.isNumeric()) {
        v.sql = TsqlConversion::convert(v, inner, Purpose::Implicit);
    } else if (v.type.isNumeric() && inner.is(K::Text)) {
        const QVector<TsqlType> target{v.type};
        q = queries_.select(*e.query, c.scope, true, &target, Purpose::Implicit);
    } else if (collates(v.type) && (collates(inner) || inner.is(K::Null)) && !(v.column && v.indexed)) {
        v.sql = collated(v);
    }
    TsqlEmitted r;
    r.type = TsqlType::boolean();
    r.sql = QLatin1Char('(') + v.sql + (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) + q.sql +
            QStringLiteral("))");
    return r;
}

TsqlEmitted TsqlExprEmitter::between(const TsqlExpr& e, const Context& c) {
    TsqlEmitted v = value(e.args[0], c);
    TsqlEmitted lo = value(e.args[1], c);
    TsqlEmitted hi = value(e.args[2], c);
    align({&v, &lo, &hi});
    if (textMeetsText(v, lo) && textMeetsText(v, hi)) v.sql = collated(v);
    TsqlEmitted r;
    r.type = TsqlType::boolean();
    r.sql = QLatin1Char('(') + v.sql + (e.negated ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN ")) +
            lo.sql + QStringLiteral(" AND ") + hi.sql + QLatin1Char(')');
    return r;
}

TsqlEmitted TsqlExprEmitter::subquery(const TsqlExpr& e, const Context& c) {
    if (c.inAggregate) throw TsqlError(QStringLiteral("不能对包含聚合或子查询的表达式执行聚合函数。"));
    const TsqlQueryEmitter::Query q = queries_.select(*e.query, c.scope, true);
    TsqlEmitted r;
    if (e.kind == TsqlExpr::Kind::Exists) {
        r.type = TsqlType::boolean();
        r.sql = QStringLiteral("(EXISTS (") + q.sql + QStringLiteral("))");
        return r;
    }
    if (q.columns.size() != 1)
        throw TsqlError(QStringLiteral("当没有用 EXISTS 引入子查询时，在选择列表中只能指定一个表达式。"));
    r.type = q.columns[0].type;
    r.sql = QLatin1Char('(') + q.sql + QLatin1Char(')');
    return r;
}

TsqlType TsqlExprEmitter::commonType(std::vector<TsqlEmitted>& results) {
    TsqlType type = TsqlType::null();
    bool unknown = false;
    for (const TsqlEmitted& r : results) {
        const TsqlType& t = r.type;
        if (t.is(K::Null)) continue;
        if (t.is(K::Unknown)) unknown = true;
        if (type.is(K::Null)) {
            type = t;
        } else if (t.isNumeric() || type.isNumeric()) {
            if (!t.isNumeric()) continue;
            type = type.isNumeric() ? TsqlType::wider(type, t) : t;
        } else if (t.is(K::Text) && type.is(K::Text)) {
            const int la = type.length(), lb = t.length();
            // char only when every result is char: varchar comes first in the server's precedence.
            type = TsqlType::text(la < 0 || lb < 0 ? -1 : qMax(la, lb), type.national() || t.national(),
                                  type.fixed() && t.fixed());
        }
    }
    if (unknown) type = TsqlType::unknown();
    if (type.isNumeric())
        for (TsqlEmitted& r : results)
            if (r.type.is(K::Text)) r.sql = TsqlConversion::convert(r, type, Purpose::Implicit);
    return type;
}

TsqlEmitted TsqlExprEmitter::caseExpr(const TsqlExpr& e, const Context& c) {
    const size_t first = e.hasOperand ? 1 : 0;
    const size_t pairEnd = e.args.size() - (e.hasElse ? 1 : 0);

    // WHEN parts: values compared with the operand, or search conditions.
    std::vector<TsqlEmitted> whens;
    TsqlEmitted operand;
    QString operandSql;  // before the collation is attached
    bool allText = false;
    if (e.hasOperand) {
        operand = value(e.args[0], c);
        for (size_t i = first; i < pairEnd; i += 2) whens.push_back(value(e.args[i], c));
        std::vector<TsqlEmitted*> all{&operand};
        for (TsqlEmitted& w : whens) all.push_back(&w);
        align(all);
        operandSql = operand.sql;
        allText = true;
        for (const TsqlEmitted& w : whens) allText = allText && textMeetsText(operand, w);
        if (allText) operand.sql = collated(operand);
    } else {
        for (size_t i = first; i < pairEnd; i += 2) whens.push_back(condition(e.args[i], c));
    }

    // Results: the server gives the CASE the highest type among them.
    std::vector<TsqlEmitted> results;
    for (size_t i = first + 1; i < pairEnd; i += 2) results.push_back(value(e.args[i], c));
    if (e.hasElse) results.push_back(value(e.args.back(), c));
    const TsqlType type = commonType(results);

    QString sql = QStringLiteral("CASE");
    if (e.hasOperand) sql += QLatin1Char(' ') + operand.sql;
    for (size_t i = 0; i < whens.size(); ++i) sql += QStringLiteral(" WHEN ") + whens[i].sql + QStringLiteral(" THEN ") + results[i].sql;
    if (e.hasElse) sql += QStringLiteral(" ELSE ") + results.back().sql;
    sql += QStringLiteral(" END");
    TsqlEmitted r;
    r.type = type;
    r.sql = sql;
    // CASE x WHEN '' THEN '0' ELSE x END over a text column, compared under the collation:
    // the suite's way of summing amounts kept as text, which a money sum reads in one step.
    const auto zeroMoney = [](const TsqlEmitted& v) {
        const QByteArray text = v.literal.toUtf8();
        FixedPoint::Units units;
        return v.stringLiteral &&
               FixedPoint::parse(text.constData(), text.size(), TsqlContract::kMoneyScale, FixedPoint::Rule::Money,
                                 &units) == FixedPoint::Parse::Ok &&
               units == 0;
    };
    if (allText && whens.size() == 1 && e.hasElse && operand.column && whens[0].stringLiteral &&
        TsqlSqlText::withoutTrailingBlanks(whens[0].literal).isEmpty() && zeroMoney(results[0]) &&
        results.back().column && results.back().sql == operandSql)
    {
        r.blankZeroOf = operandSql;
        r.blankZeroCase = sql;
    }
    return r;
}

TsqlEmitted TsqlExprEmitter::function(const TsqlExpr& e, const Context& c) {
    TsqlEmitted r;
    if (stringCall(e, c, &r) || numberCall(e, c, &r) || dateCall(e, c, &r) || nullCall(e, c, &r) ||
        sessionCall(e, c, &r) || convertCall(e, c, &r))
        return r;
    throw TsqlError(QStringLiteral("不支持的函数：") + e.text);
}

TsqlEmitted TsqlExprEmitter::aggregate(const TsqlExpr& e, const Context& c) {
    const QString& n = e.text;
    if (c.inAggregate) throw TsqlError(QStringLiteral("不能对包含聚合或子查询的表达式执行聚合函数。"));
    if (!c.aggregates)
        throw TsqlError(QStringLiteral("聚合不应出现在 %1 中。").arg(c.clause.isEmpty() ? QStringLiteral("此处") : c.clause));
    if (e.args.size() != 1) throw TsqlError(QStringLiteral("%1 函数需要 1 个参数。").arg(n));
    const QString distinct = e.distinct ? QStringLiteral("DISTINCT ") : QString();
    TsqlEmitted r;
    if (n.startsWith(QLatin1String("COUNT"))) {
        r.type = TsqlType::integer(n == QLatin1String("COUNT_BIG"));
        if (e.args[0].kind == TsqlExpr::Kind::Star) {
            r.sql = QStringLiteral("count(*)");
            return r;
        }
    }
    Context inner = c;
    inner.inAggregate = true;
    const TsqlEmitted v = value(e.args[0], inner);
    if (n.startsWith(QLatin1String("COUNT"))) {
        // COUNT(DISTINCT x) counts texts the collation holds equal once.
        r.sql = QStringLiteral("count(") + distinct + (e.distinct ? orderKey(v.sql, v.type) : v.sql) + QLatin1Char(')');
        return r;
    }
    if (n == QLatin1String("MIN") || n == QLatin1String("MAX")) {
        r.type = v.type;
        if (v.type.is(K::Money) || v.type.is(K::Decimal)) {
            // Exactly, and the value found given back with every digit (DISTINCT changes nothing).
            r.sql = QLatin1String(TsqlContract::extremeName(n == QLatin1String("MAX"))) + QLatin1Char('(') + v.sql +
                    QLatin1Char(')');
            return r;
        }
        // Texts by the collation, computed decimals as the numbers they are.
        r.sql = n.toLower() + QLatin1Char('(') + distinct + (collates(v.type) ? collated(v) : comparable(v)) +
                QLatin1Char(')');
        return r;
    }

    // SUM and AVG: whole numbers stay whole; money and decimals are summed as exact counts
    // of their smallest unit, never as binary fractions.
    const bool sum = n == QLatin1String("SUM");
    if (v.type.is(K::Text) || v.type.is(K::Other) || v.type.is(K::Date) || v.type.is(K::Null))
        throw TsqlError(QStringLiteral("操作数数据类型 %1 对于 %2 运算符无效。")
                            .arg(v.type.is(K::Null) ? QStringLiteral("void type") : v.type.name(), n.toLower()));
    switch (v.type.kind()) {
        case K::Int: {
            // The server sums tinyint, smallint and int as int and fails past its range
            // (8115), bigint as bigint. SQLite sums in 64 bits (failing past them); the total
            // is range-checked once a group, not once a row.
            const QString total = QStringLiteral("sum(") + distinct + v.sql + QLatin1Char(')');
            const QString checked = v.type.big() ? total : call(Fn::Int, {total, QStringLiteral("0")});
            r.type = v.type.big() ? v.type : TsqlType::integer(false);
            r.sql = sum ? checked
                        : call(Fn::Div, {checked, QStringLiteral("count(") + distinct + v.sql + QLatin1Char(')'),
                                         number(TsqlContract::kWholeDivision)});
            return r;
        }
        case K::Float:
            r.type = v.type;
            r.sql = (sum ? QStringLiteral("sum(") : QStringLiteral("avg(")) + distinct + v.sql + QLatin1Char(')');
            return r;
        case K::Money:
            r.type = v.type;
            if (!e.distinct && !v.moneyCastOfBlankZero.isEmpty()) {
                // SUM/AVG(CAST(CASE x WHEN '' THEN '0' ELSE x END AS money)): no CASE and no
                // collated comparison a row; the aggregate knows what '' stands for.
                r.sql = aggregateCall(Aggregate::MoneyCastBlankZero, !sum, 0, QString(), v.moneyCastOfBlankZero);
                return r;
            }
            if (!e.distinct && !v.moneyCastOf.isEmpty()) {
                // SUM/AVG(CAST(x AS money)): one aggregate reads every x itself, the same
                // values as tsql_sum_4(tsql_money(x)) with one call a row instead of two.
                // (DISTINCT must compare the money values, so it keeps the general form.)
                r.sql = aggregateCall(Aggregate::MoneyCast, !sum, 0, QString(), v.moneyCastOf);
                return r;
            }
            r.sql = aggregateCall(Aggregate::Fixed, !sum, TsqlContract::kMoneyScale, distinct, v.sql);
            return r;
        case K::Decimal: {
            // SUM: decimal(38, s); AVG: decimal(38, s) / decimal(10, 0), which is decimal(38, max(s, 6)).
            const int scale = sum ? v.type.scale() : qMax(v.type.scale(), 6);
            r.type = TsqlType::decimal(38, scale);
            r.sql = aggregateCall(Aggregate::Decimal, !sum, scale, distinct, v.sql);
            return r;
        }
        default:
            r.type = TsqlType::unknown();
            r.sql = aggregateCall(Aggregate::Values, !sum, 0, distinct, v.sql);
            return r;
    }
}
