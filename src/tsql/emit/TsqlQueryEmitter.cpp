#include "tsql/emit/TsqlQueryEmitter.h"

#include "tsql/parse/TsqlError.h"
#include "tsql/runtime/TsqlMessages.h"
#include "tsql/emit/TsqlScope.h"
#include "tsql/parse/TsqlSelect.h"
#include "tsql/emit/TsqlSqlText.h"

QString TsqlQueryEmitter::alias(const QString& exposed) {
    QString candidate = exposed;
    for (int n = 2; aliases_.contains(candidate.toLower()); ++n)
        candidate = exposed + QLatin1Char(':') + QString::number(n);
    aliases_.insert(candidate.toLower());
    return candidate;
}

void TsqlQueryEmitter::checkGrouped(const TsqlExpr& e, const TsqlExprEmitter::Context& c, const QSet<QString>& keys,
                                    const QString& clause) {
    if (TsqlExprEmitter::isAggregate(e)) return;
    switch (e.kind) {
        case TsqlExpr::Kind::Column: {
            const TsqlScope::Hit hit = c.scope->resolve(e.qualifier, e.text);
            if (hit.outer) return;
            const QString sql =
                TsqlSqlText::name(hit.source->alias) + QLatin1Char('.') + TsqlSqlText::name(hit.column->name);
            if (keys.contains(sql)) return;
            throw TsqlError(QStringLiteral("%1中的列 '%2' 无效，因为该列没有包含在聚合函数或 GROUP BY 子句中。")
                                .arg(clause, e.qualifier.isEmpty() ? e.text
                                                                   : e.qualifier + QLatin1Char('.') + e.text));
        }
        case TsqlExpr::Kind::Exists:
        case TsqlExpr::Kind::Scalar:
            return;
        case TsqlExpr::Kind::InQuery:
            checkGrouped(e.args[0], c, keys, clause);
            return;
        default:
            break;
    }
    if (!keys.isEmpty() && !e.args.empty() && keys.contains(exprs_.any(e, c).sql)) return;
    for (const TsqlExpr& a : e.args) checkGrouped(a, c, keys, clause);
}

// What the steps of one SELECT share: its tables, the pieces written so far and what the
// later steps need to know of the earlier ones.
struct TsqlQueryEmitter::SelectState {
    explicit SelectState(const TsqlScope* outer) : scope(outer) {}

    TsqlScope scope;
    QString from;   // the FROM clause's tables and joins, without the keyword
    QString where;  // " WHERE ...", or empty
    QSet<QString> keys;   // the GROUP BY expressions as emitted, for the grouping check
    QStringList groupSql; // GROUP BY as SQLite must compare (texts by their sort keys)
    QStringList groupTexts;  // for each of groupSql: the text it is the sort key of, or empty
    void addGroupKey(const QString& sql, const TsqlType& type) {
        groupSql << TsqlExprEmitter::orderKey(sql, type);
        groupTexts << (TsqlExprEmitter::sortsByKey(type) ? sql : QString());
    }
    bool grouped = false; // GROUP BY, HAVING or an aggregate anywhere: items must be grouped
    QStringList itemSql;      // the values as written into the result, without their names
    QStringList itemExprSql;  // without the conversion and the name, for ORDER BY under DISTINCT
    QStringList itemSortSql;  // each item as ORDER BY must compare it, texts aside
    std::vector<TsqlEmitted> itemEmitted;
    QString having;  // " HAVING ...", or empty
    QStringList orderSql;
    bool distinct = false;  // DISTINCT still to be written (a GROUP BY may stand for it)
    Query q;
};

TsqlQueryEmitter::Query TsqlQueryEmitter::select(const TsqlSelect& s, const TsqlScope* outer, bool subquery,
                                                 const QVector<TsqlType>* targets,
                                                 TsqlConversion::Purpose purpose) {
    const bool collateItems = collateNextItems_;
    collateNextItems_ = false;
    if (s.setOp != TsqlSelect::SetOp::None) return setQuery(s, outer, subquery, targets, purpose);
    SelectState st(outer);
    bindFrom(s, st);
    bindWhere(s, st);
    groupBy(s, st);
    selectItems(s, st, targets, purpose);
    bindHaving(s, st);
    orderBy(s, st, subquery);
    distinct(s, st);
    orderGroupsOnce(s, st);
    joinTextKeys(st);
    if (collateItems) {
        for (int i = 0; i < st.itemSql.size(); ++i) {
            if (!TsqlExprEmitter::collates(st.q.columns[i].type) || st.itemSql[i].endsWith(QLatin1String(TsqlContract::kCollation)))
                continue;
            TsqlEmitted shown = st.itemEmitted[size_t(i)];
            if (st.itemSql[i] != shown.sql) shown.column = shown.outerColumn = false;
            shown.sql = st.itemSql[i];
            st.itemSql[i] = TsqlExprEmitter::collated(shown);
        }
    }
    st.q.sql = assemble(s, st);
    return st.q;
}

namespace {

// The type of a column of a set operation, from its two queries' (data type precedence;
// decimals as "Precision, scale, and length" gives UNION: p = max(s1, s2) + max(p1 - s1, p2 - s2)).
TsqlType setColumnType(const TsqlType& x, const TsqlType& y) {
    using K = TsqlType::Kind;
    if (x.is(K::Null)) return y;
    if (y.is(K::Null)) return x;
    if (x.is(K::Unknown) || y.is(K::Unknown)) return TsqlType::unknown();
    if (x.isNumeric() || y.isNumeric()) {
        if (!x.isNumeric()) return y;
        if (!y.isNumeric()) return x;
        const TsqlType w = TsqlType::wider(x, y);
        if (!w.is(K::Decimal)) return w;
        const auto asDecimal = [](const TsqlType& t) {
            if (t.is(K::Int)) return TsqlType::decimal(t.big() ? 19 : 10, 0);
            if (t.is(K::Money)) return TsqlType::decimal(19, 4);
            return t;
        };
        const TsqlType a = asDecimal(x), b = asDecimal(y);
        const int scale = qMax(a.scale(), b.scale());
        return TsqlType::decimal(qMin(38, scale + qMax(a.precision() - a.scale(), b.precision() - b.scale())), scale);
    }
    if (x.is(K::Text) && y.is(K::Text)) {
        const int length = x.length() < 0 || y.length() < 0 ? -1 : qMax(x.length(), y.length());
        return TsqlType::text(length, x.national() || y.national(), x.fixed() && y.fixed());
    }
    return x;
}

const char* setKeyword(TsqlSelect::SetOp op) {
    switch (op) {
        case TsqlSelect::SetOp::Union: return " UNION ";
        case TsqlSelect::SetOp::UnionAll: return " UNION ALL ";
        case TsqlSelect::SetOp::Except: return " EXCEPT ";
        default: return " INTERSECT ";
    }
}

}  // namespace

TsqlQueryEmitter::Query TsqlQueryEmitter::setQuery(const TsqlSelect& s, const TsqlScope* outer, bool subquery,
                                                   const QVector<TsqlType>* targets,
                                                   TsqlConversion::Purpose purpose) {
    // First the two queries as written, for their columns' types.
    const Query left = select(*s.left, outer, true);
    const Query right = select(*s.right, outer, true);
    if (left.columns.size() != right.columns.size())
        throw TsqlError(QStringLiteral("使用 UNION、INTERSECT 或 EXCEPT 运算符合并的所有查询在其目标列表中的表达式数目必须相同。"));
    QVector<TsqlType> types;
    if (targets) {
        if (targets->size() != left.columns.size())
            throw TsqlError(QStringLiteral("INSERT 语句的选择列表的项数与插入列表的列数不一致。"));
        types = *targets;
    } else {
        for (int i = 0; i < left.columns.size(); ++i)
            types << setColumnType(left.columns[i].type, right.columns[i].type);
    }
    // Then each converted to those types as CAST converts (a value reads back as its new
    // type: an int in a numeric column with its decimals); the first with its texts under
    // the collation.
    const TsqlConversion::Purpose convert = targets ? purpose : TsqlConversion::Purpose::Cast;
    collateNextItems_ = true;
    const Query first = select(*s.left, outer, true, &types, convert);
    const Query second = select(*s.right, outer, true, &types, convert);
    // SQLite reads a chain of set operations from left to right and takes no ORDER BY or LIMIT
    // inside one: such a query, and a right-hand operation, stand as a subquery.
    const auto operand = [](const TsqlSelect& q, const Query& emitted, bool rightHand) {
        const bool wrap = q.top >= 0 || !q.orderBy.empty() || (rightHand && q.setOp != TsqlSelect::SetOp::None);
        return wrap ? QStringLiteral("SELECT * FROM (") + emitted.sql + QLatin1Char(')') : emitted.sql;
    };
    Query q;
    q.sql = operand(*s.left, first, false) + QLatin1String(setKeyword(s.setOp)) + operand(*s.right, second, true);
    for (int i = 0; i < left.columns.size(); ++i) {
        Column c;
        c.name = left.columns[i].name;  // the first query names the columns
        c.type = targets ? setColumnType(left.columns[i].type, right.columns[i].type) : types[i];
        c.notNull = left.columns[i].notNull && right.columns[i].notNull;
        q.columns.append(c);
    }

    // ORDER BY of the whole: a column's name or position in the first query.
    QStringList order;
    for (const TsqlSelect::Order& o : s.orderBy) {
        const TsqlExpr& x = o.expr;
        int position = -1;
        if (x.kind == TsqlExpr::Kind::Integer) {
            position = x.text.toInt();
            if (position < 1 || position > q.columns.size())
                throw TsqlError(QStringLiteral("ORDER BY 位置号 %1 超出了选择列表中项数的范围。").arg(x.text));
        } else if (x.kind == TsqlExpr::Kind::Column && x.qualifier.isEmpty()) {
            for (int i = 0; i < q.columns.size() && position < 0; ++i)
                if (q.columns[i].name.compare(x.text, Qt::CaseInsensitive) == 0) position = i + 1;
        }
        if (position < 0)
            throw TsqlError(QStringLiteral("如果语句中包含 UNION、INTERSECT 或 EXCEPT 运算符，则 ORDER BY 子句中的项必须出现在选择列表中。"));
        order << QString::number(position) + (o.descending ? QStringLiteral(" DESC") : QString());
    }
    if (!order.isEmpty()) {
        if (subquery) throw TsqlError(QStringLiteral("除非另外还指定了 TOP，否则 ORDER BY 子句在子查询中无效。"));
        q.sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    }
    return q;
}

// FROM: every table bound to its columns, joined in order.
void TsqlQueryEmitter::bindFrom(const TsqlSelect& s, SelectState& st) {
    using Context = TsqlExprEmitter::Context;
    for (size_t i = 0; i < s.from.size(); ++i) {
        const TsqlSelect::Source& src = s.from[i];
        TsqlScope::Source bound;
        bound.columns = catalog_.columns(src.table, src.temp);
        bound.exposed = src.alias.isEmpty() ? src.table : src.alias;
        bound.alias = alias(bound.exposed);
        bound.nullable = src.join == TsqlSelect::Join::Left;
        const QString piece =
            TsqlSqlText::table(src.table, src.temp) + QStringLiteral(" AS ") + TsqlSqlText::name(bound.alias);
        st.scope.add(bound);
        if (i == 0) {
            st.from = piece;
            continue;
        }
        switch (src.join) {
            case TsqlSelect::Join::Inner: st.from += QStringLiteral(" JOIN "); break;
            case TsqlSelect::Join::Left: st.from += QStringLiteral(" LEFT JOIN "); break;
            default: st.from += QStringLiteral(" CROSS JOIN "); break;
        }
        st.from += piece;
        if (src.on) {
            const Context on{&st.scope, false, false, QStringLiteral("ON 子句")};
            st.from += QStringLiteral(" ON ") + exprs_.condition(*src.on, on).sql;
        }
    }
}

void TsqlQueryEmitter::bindWhere(const TsqlSelect& s, SelectState& st) {
    if (!s.where) return;
    const TsqlExprEmitter::Context c{&st.scope, false, false, QStringLiteral("WHERE 子句")};
    st.where = QStringLiteral(" WHERE ") + exprs_.condition(*s.where, c).sql;
}

// The GROUP BY keys, and whether the query is grouped at all (an aggregate among the items
// or in ORDER BY groups it as a whole).
void TsqlQueryEmitter::groupBy(const TsqlSelect& s, SelectState& st) {
    for (const TsqlExpr& g : s.groupBy) {
        const TsqlExprEmitter::Context c{&st.scope, false, false, QStringLiteral("GROUP BY 子句")};
        const TsqlEmitted em = exprs_.value(g, c);
        st.keys.insert(em.sql);
        st.addGroupKey(em.sql, em.type);
    }
    st.grouped = !s.groupBy.empty() || s.having.has_value();
    for (const TsqlSelect::Item& item : s.items)
        if (!item.star && TsqlExprEmitter::containsAggregate(item.expr)) st.grouped = true;
    for (const TsqlSelect::Order& o : s.orderBy)
        if (TsqlExprEmitter::containsAggregate(o.expr)) st.grouped = true;
}

// Items, with * expanded so that every column is named and typed.
void TsqlQueryEmitter::selectItems(const TsqlSelect& s, SelectState& st, const QVector<TsqlType>* targets,
                                   TsqlConversion::Purpose purpose) {
    const TsqlExprEmitter::Context itemContext{&st.scope, true, false, QStringLiteral("选择列表")};
    const auto addItem = [&](const TsqlEmitted& em, const QString& name) {
        const int index = int(st.q.columns.size());
        QString sql = em.sql;
        if (targets && index < targets->size()) sql = TsqlConversion::convert(em, (*targets)[index], purpose);
        st.itemSql << sql;
        st.itemExprSql << em.sql;
        st.itemSortSql << TsqlExprEmitter::comparable(em);
        st.itemEmitted.push_back(em);
        st.q.columns.append({name, em.type, em.column ? em.declared : QString(), em.notNull});
    };
    for (const TsqlSelect::Item& item : s.items) {
        if (!item.star) {
            const TsqlEmitted em = exprs_.value(item.expr, itemContext);
            if (st.grouped) checkGrouped(item.expr, itemContext, st.keys, QStringLiteral("选择列表"));
            addItem(em, item.hasAlias ? item.alias : em.name);
            continue;
        }
        bool matched = false;
        for (const TsqlScope::Source& src : st.scope.sources()) {
            if (!item.starQualifier.isEmpty() && src.exposed.compare(item.starQualifier, Qt::CaseInsensitive) != 0)
                continue;
            matched = true;
            for (const TsqlCatalog::Column& col : src.columns) {
                TsqlEmitted em;
                em.sql = TsqlSqlText::name(src.alias) + QLatin1Char('.') + TsqlSqlText::name(col.name);
                em.type = col.type;
                em.declared = col.declared;
                em.column = true;
                em.indexed = col.indexed;
                em.notNull = col.notNull && !src.nullable;
                if (st.grouped && !st.keys.contains(em.sql))
                    throw TsqlError(
                        QStringLiteral("选择列表中的列 '%1' 无效，因为该列没有包含在聚合函数或 GROUP BY 子句中。")
                            .arg(src.exposed + QLatin1Char('.') + col.name));
                addItem(em, col.name);
            }
        }
        if (!matched) {
            if (item.starQualifier.isEmpty()) throw TsqlError(QStringLiteral("没有指定表时，'SELECT *' 无效。"));
            throw TsqlError(TsqlMessages::invalidObject(item.starQualifier));
        }
    }
    if (targets && targets->size() != st.q.columns.size())
        throw TsqlError(QStringLiteral("INSERT 语句的选择列表的项数与插入列表的列数不一致。"));
}

void TsqlQueryEmitter::bindHaving(const TsqlSelect& s, SelectState& st) {
    if (!s.having) return;
    const TsqlExprEmitter::Context c{&st.scope, true, false, QStringLiteral("HAVING 子句")};
    st.having = QStringLiteral(" HAVING ") + exprs_.condition(*s.having, c).sql;
    checkGrouped(*s.having, c, st.keys, QStringLiteral("HAVING 子句"));
}

// ORDER BY: a bare name may be an item's name, a number an item's position. Texts are
// ordered by the server's collation; an item is then ordered by its own expression (in
// SQLite a name inside an expression would find a table's column before the item).
void TsqlQueryEmitter::orderBy(const TsqlSelect& s, SelectState& st, bool subquery) {
    const QVector<Column>& columns = st.q.columns;
    for (const TsqlSelect::Order& o : s.orderBy) {
        const TsqlExpr& x = o.expr;
        QString sql;
        if (x.kind == TsqlExpr::Kind::Integer) {
            const int n = x.text.toInt();
            if (n < 1 || n > columns.size())
                throw TsqlError(QStringLiteral("ORDER BY 位置号 %1 超出了选择列表中项数的范围。").arg(x.text));
            sql = TsqlExprEmitter::collates(columns[n - 1].type)
                      ? TsqlExprEmitter::orderKey(st.itemSql[n - 1], columns[n - 1].type)
                  : st.itemSortSql[n - 1] != st.itemExprSql[n - 1] ? st.itemSortSql[n - 1]
                                                                   : QString::number(n);
        } else if (x.kind == TsqlExpr::Kind::String || x.kind == TsqlExpr::Kind::Decimal ||
                   x.kind == TsqlExpr::Kind::Float || x.kind == TsqlExpr::Kind::Money ||
                   x.kind == TsqlExpr::Kind::Null) {
            throw TsqlError(QStringLiteral("ORDER BY 子句中不能使用常量表达式。"));
        } else {
            int match = -1;
            if (x.kind == TsqlExpr::Kind::Column && x.qualifier.isEmpty()) {
                for (int i = 0; i < columns.size(); ++i) {
                    if (columns[i].name.compare(x.text, Qt::CaseInsensitive) != 0) continue;
                    if (match >= 0 && st.itemExprSql[match] != st.itemExprSql[i])
                        throw TsqlError(TsqlMessages::ambiguousColumn(x.text));
                    if (match < 0) match = i;
                }
            }
            if (match >= 0) {
                sql = TsqlExprEmitter::collates(columns[match].type)
                          ? TsqlExprEmitter::orderKey(st.itemSql[match], columns[match].type)
                      : st.itemSortSql[match] != st.itemExprSql[match] ? st.itemSortSql[match]
                                                                       : TsqlSqlText::name(columns[match].name);
            } else {
                const TsqlExprEmitter::Context c{&st.scope, true, false, QStringLiteral("ORDER BY 子句")};
                const TsqlEmitted em = exprs_.value(x, c);
                sql = em.sql;
                if (s.distinct && !st.itemExprSql.contains(sql))
                    throw TsqlError(QStringLiteral("如果指定了 SELECT DISTINCT，那么 ORDER BY 子句中的项就必须出现在选择列表中。"));
                if (st.grouped) checkGrouped(x, c, st.keys, QStringLiteral("ORDER BY 子句"));
                sql = TsqlExprEmitter::collates(em.type) ? TsqlExprEmitter::orderKey(em.sql, em.type)
                                                         : TsqlExprEmitter::comparable(em);
            }
        }
        st.orderSql << sql + (o.descending ? QStringLiteral(" DESC") : QString());
    }
    if (subquery && !s.orderBy.empty() && s.top < 0)
        throw TsqlError(QStringLiteral("除非另外还指定了 TOP，否则 ORDER BY 子句在子查询中无效。"));
}

// DISTINCT compares texts by the collation too. Written as a GROUP BY of every item it
// keeps the items plain, so their declared types still reach the reader; a query that
// is grouped already attaches the collation to its text items instead.
void TsqlQueryEmitter::distinct(const TsqlSelect& s, SelectState& st) {
    st.distinct = s.distinct;
    bool anyText = false;
    for (const TsqlEmitted& em : st.itemEmitted) anyText = anyText || TsqlExprEmitter::collates(em.type);
    if (!st.distinct || !anyText) return;
    if (!st.grouped) {
        // Not grouped, so there are no GROUP BY keys to replace.
        for (const TsqlEmitted& em : st.itemEmitted)
            if (!em.stringLiteral && !em.numberLiteral && !em.type.is(TsqlType::Kind::Null)) st.addGroupKey(em.sql, em.type);
        if (!st.groupSql.isEmpty()) st.distinct = false;
        return;
    }
    for (int i = 0; i < st.itemSql.size(); ++i) {
        TsqlEmitted shown = st.itemEmitted[size_t(i)];
        if (st.itemSql[i] != shown.sql) shown.column = shown.outerColumn = false;  // converted for INSERT
        shown.sql = st.itemSql[i];
        st.itemSql[i] = TsqlExprEmitter::collated(shown);
    }
}

// An ORDER BY of GROUP BY keys alone costs SQLite a second sort of the groups unless the two
// lists are the same. The GROUP BY keys are then listed in the ORDER BY's order with the
// others after them, and the ORDER BY goes on with those others: the same groups, in an order
// the ORDER BY allows (rows equal in its keys were in no set order). Not under TOP, where the
// rows equal in the last place would be picked differently.
void TsqlQueryEmitter::orderGroupsOnce(const TsqlSelect& s, SelectState& st) {
    if (st.orderSql.isEmpty() || st.groupSql.isEmpty() || s.top >= 0) return;
    QList<qsizetype> order;  // indexes into the GROUP BY keys: the ORDER BY's first
    for (const QString& o : st.orderSql) {
        const qsizetype at = st.groupSql.indexOf(o.endsWith(QLatin1String(" DESC")) ? o.chopped(5) : o);
        if (at < 0 || order.contains(at)) return;
        order << at;
    }
    const qsizetype ordered = order.size();
    for (qsizetype i = 0; i < st.groupSql.size(); ++i)
        if (!order.contains(i)) order << i;
    QStringList sql, texts;
    for (const qsizetype i : order) {
        sql << st.groupSql[i];
        texts << st.groupTexts[i];
    }
    st.orderSql += sql.mid(ordered);
    st.groupSql = sql;
    st.groupTexts = texts;
}

// Several texts are grouped by one key made of their keys (tsql_sortkeys): SQLite sorts and
// compares one value a row instead of one per text. An ORDER BY of those keys in the same
// order, ascending, becomes that one key too; any other keeps the keys apart.
void TsqlQueryEmitter::joinTextKeys(SelectState& st) {
    if (st.groupSql.size() < 2 || st.groupTexts.contains(QString())) return;
    if (!st.orderSql.isEmpty() && st.orderSql != st.groupSql) return;
    const QString joined = TsqlContract::call(TsqlContract::Fn::SortKeys, st.groupTexts);
    st.groupSql = {joined};
    if (!st.orderSql.isEmpty()) st.orderSql = {joined};
}

// The statement from its pieces, the items named; TOP becomes LIMIT.
QString TsqlQueryEmitter::assemble(const TsqlSelect& s, const SelectState& st) {
    QStringList items = st.itemSql;
    for (int i = 0; i < items.size(); ++i) items[i] += QStringLiteral(" AS ") + TsqlSqlText::name(st.q.columns[i].name);

    QString sql = QStringLiteral("SELECT ");
    if (st.distinct) sql += QStringLiteral("DISTINCT ");
    sql += items.join(QStringLiteral(", "));
    if (!st.from.isEmpty()) sql += QStringLiteral(" FROM ") + st.from;
    sql += st.where;
    if (!st.groupSql.isEmpty()) sql += QStringLiteral(" GROUP BY ") + st.groupSql.join(QStringLiteral(", "));
    sql += st.having;
    if (!st.orderSql.isEmpty()) sql += QStringLiteral(" ORDER BY ") + st.orderSql.join(QStringLiteral(", "));
    if (s.top >= 0) sql += QStringLiteral(" LIMIT ") + QString::number(s.top);
    return sql;
}
