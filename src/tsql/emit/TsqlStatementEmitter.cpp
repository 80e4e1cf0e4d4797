#include "tsql/emit/TsqlStatementEmitter.h"

#include "tsql/parse/TsqlError.h"
#include "tsql/runtime/TsqlMessages.h"
#include "tsql/emit/TsqlScope.h"
#include "tsql/emit/TsqlSqlText.h"
#include "tsql/parse/TsqlStatement.h"

#include <QRegularExpression>

namespace {

using Context = TsqlExprEmitter::Context;

// A declared type is copied into a new table only when it is a plain type name, so that
// nothing but a type ever reaches the CREATE TABLE text.
bool isPlainTypeName(const QString& declared) {
    static const QRegularExpression re(
        QStringLiteral("^[A-Za-z_][A-Za-z_ ]*(\\(\\s*(\\d+|max|MAX)\\s*(,\\s*\\d+\\s*)?\\))?$"));
    return re.match(declared).hasMatch();
}

void refuseDuplicate(QStringList& seen, const QString& name, const QString& message) {
    for (const QString& s : seen)
        if (s.compare(name, Qt::CaseInsensitive) == 0) throw TsqlError(message.arg(name));
    seen << name;
}

int columnIndex(const QVector<TsqlCatalog::Column>& cols, const QString& name) {
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    throw TsqlError(TsqlMessages::invalidColumn(name));
}

}  // namespace

QStringList TsqlStatementEmitter::translate(const TsqlStatement& st) {
    queries_.reset();
    resultTypes_.clear();
    inserts_ = false;
    identityQuery_.clear();
    switch (st.kind) {
        case TsqlStatement::Kind::Select: return select(st);
        case TsqlStatement::Kind::Insert: return insert(st);
        case TsqlStatement::Kind::Update: return update(st);
        case TsqlStatement::Kind::Delete: return remove(st);
        case TsqlStatement::Kind::DropTable: return drop(st);
        case TsqlStatement::Kind::CreateTable: return create(st);
        case TsqlStatement::Kind::CreateIndex: return createIndex(st);
    }
    return {};
}

QStringList TsqlStatementEmitter::select(const TsqlStatement& st) {
    const TsqlSelect& s = *st.select;
    const TsqlQueryEmitter::Query q = queries_.select(s, nullptr, false);
    if (s.into.isEmpty()) {
        for (const TsqlQueryEmitter::Column& c : q.columns) resultTypes_ << c.type;
        return {q.sql};
    }

    if (catalog_.exists(s.into, s.intoTemp))
        throw TsqlError(TsqlMessages::objectExists(s.into), TsqlMessages::kObjectExists);
    QStringList seen, defs, names;
    for (int i = 0; i < q.columns.size(); ++i) {
        const TsqlQueryEmitter::Column& c = q.columns[i];
        if (c.name.isEmpty())
            throw TsqlError(QStringLiteral("没有为 '%1' 的列 %2 指定列名。").arg(s.into).arg(i + 1));
        refuseDuplicate(seen, c.name,
                        QStringLiteral("每个表中的列名必须唯一。在表 '") + s.into + QStringLiteral("' 中多次指定了列名 '%1'。"));
        // The new table declares SQL Server types, so that later reads see money as money
        // and text as text whatever the rows hold.
        const QString type = !c.declared.isEmpty() && isPlainTypeName(c.declared) ? c.declared : c.type.columnType();
        // Nullability as the server gives it: a column keeps its NOT NULL, a literal and
        // ISNULL(x, not null) are never NULL, anything else may be.
        defs << TsqlSqlText::name(c.name) + (type.isEmpty() ? QString() : QLatin1Char(' ') + type) +
                    (c.notNull ? QStringLiteral(" NOT NULL") : QString());
        names << TsqlSqlText::name(c.name);
    }
    const QString table = TsqlSqlText::table(s.into, s.intoTemp);
    return {QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (") + defs.join(QStringLiteral(", ")) +
                QLatin1Char(')'),
            QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
                QStringLiteral(") ") + q.sql};
}

QStringList TsqlStatementEmitter::insert(const TsqlStatement& st) {
    const QVector<TsqlCatalog::Column> cols = catalog_.columns(st.table.name, st.table.temp);
    inserts_ = true;
    int identity = -1;
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].identity) identity = i;
    QVector<int> targets;
    if (st.columns.isEmpty()) {
        // Every column but the one the server numbers itself.
        for (int i = 0; i < cols.size(); ++i)
            if (i != identity) targets << i;
        if (identity >= 0 && !st.rows.empty() && int(st.rows.front().size()) == cols.size())
            throw TsqlError(QStringLiteral("仅当使用了列列表并且 IDENTITY_INSERT 为 ON 时，才能为表'%1'中的标识列指定显式值。")
                                .arg(st.table.name));
    } else {
        QStringList seen;
        for (const QString& name : st.columns) {
            refuseDuplicate(seen, name, QStringLiteral("在 INSERT 的列列表中多次指定了列名 '%1'。"));
            targets << columnIndex(cols, name);
            if (targets.back() == identity)
                throw TsqlError(QStringLiteral("当 IDENTITY_INSERT 设置为 OFF 时，不能为表 '%1' 中的标识列插入显式值。")
                                    .arg(st.table.name));
        }
    }
    QStringList names;
    QVector<TsqlType> types;
    for (int i : targets) {
        names << TsqlSqlText::name(cols[i].name);
        types << cols[i].type;
    }
    const QString table = TsqlSqlText::table(st.table.name, st.table.temp);
    // The identity column: each new row one increment past the last, the first at the seed.
    // The last is the largest value there (the smallest for a negative increment).
    QString numbered;
    if (identity >= 0) {
        const TsqlCatalog::Column& id = cols[identity];
        names << TsqlSqlText::name(id.name);
        numbered = QStringLiteral("coalesce((SELECT %1(%2) FROM %3), %4) + %5 * row_number() OVER ()")
                       .arg(id.increment < 0 ? QStringLiteral("min") : QStringLiteral("max"), TsqlSqlText::name(id.name),
                            table)
                       .arg(id.seed - id.increment)
                       .arg(id.increment);
        identityQuery_ = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = last_insert_rowid()")
                             .arg(TsqlSqlText::name(id.name), table);
    }
    const QString head = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
                         QStringLiteral(") ");

    if (st.select) {
        const QString rows = queries_.select(*st.select, nullptr, false, &types).sql;
        if (identity < 0) return {head + rows};
        return {head + QStringLiteral("SELECT q.*, ") + numbered + QStringLiteral(" FROM (") + rows +
                QStringLiteral(") AS q")};
    }

    TsqlScope none;
    const Context c{&none, false, false, QStringLiteral("VALUES 子句")};
    QStringList rows;
    for (const std::vector<TsqlExpr>& row : st.rows) {
        if (int(row.size()) != targets.size())
            throw TsqlError(int(row.size()) < targets.size()
                                ? QStringLiteral("INSERT 语句中列的数目大于 VALUES 子句中指定的值的数目。")
                                : QStringLiteral("INSERT 语句中列的数目小于 VALUES 子句中指定的值的数目。"));
        QStringList values;
        for (size_t i = 0; i < row.size(); ++i) {
            const TsqlEmitted v = queries_.expressions().value(row[i], c);
            values << TsqlConversion::convert(v, types[int(i)], TsqlConversion::Purpose::Assign);
        }
        rows << QLatin1Char('(') + values.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    if (identity >= 0) {
        if (targets.isEmpty()) throw TsqlError(QStringLiteral("不支持的语法：只有标识列的表的 INSERT"));
        return {head + QStringLiteral("SELECT v.*, ") + numbered + QStringLiteral(" FROM (VALUES ") +
                rows.join(QStringLiteral(", ")) + QStringLiteral(") AS v")};
    }
    return {head + QStringLiteral("VALUES ") + rows.join(QStringLiteral(", "))};
}

// UPDATE and DELETE name one table: it is the only source their expressions may use.
const TsqlScope::Source& TsqlStatementEmitter::bindTarget(const TsqlStatement& st, TsqlScope& scope) {
    TsqlScope::Source source;
    source.columns = catalog_.columns(st.table.name, st.table.temp);
    source.exposed = st.table.name;
    source.alias = queries_.alias(source.exposed);
    return scope.add(source);
}

QString TsqlStatementEmitter::whereClause(const TsqlStatement& st, TsqlScope& scope) {
    if (!st.where) return QString();
    const Context w{&scope, false, false, QStringLiteral("WHERE 子句")};
    return QStringLiteral(" WHERE ") + queries_.expressions().condition(*st.where, w).sql;
}

QStringList TsqlStatementEmitter::update(const TsqlStatement& st) {
    TsqlScope scope;
    const TsqlScope::Source& bound = bindTarget(st, scope);

    const Context c{&scope, false, false, QStringLiteral("SET 子句")};
    QStringList seen, sets;
    for (const TsqlStatement::Assignment& a : st.assignments) {
        if (!a.qualifier.isEmpty() && a.qualifier.compare(st.table.name, Qt::CaseInsensitive) != 0)
            throw TsqlError(QStringLiteral("无法绑定由多个部分组成的标识符 \"%1.%2\"。").arg(a.qualifier, a.column));
        const TsqlCatalog::Column& col = bound.columns[columnIndex(bound.columns, a.column)];
        if (col.identity) throw TsqlError(QStringLiteral("无法更新标识列 '%1'。").arg(col.name));
        refuseDuplicate(seen, col.name, QStringLiteral("在 UPDATE 的 SET 子句中多次指定了列名 '%1'。"));
        const TsqlEmitted v = queries_.expressions().value(a.value, c);
        sets << TsqlSqlText::name(col.name) + QStringLiteral(" = ") +
                    TsqlConversion::convert(v, col.type, TsqlConversion::Purpose::Assign);
    }
    QString sql = QStringLiteral("UPDATE ") + TsqlSqlText::table(st.table.name, st.table.temp) +
                  QStringLiteral(" AS ") + TsqlSqlText::name(bound.alias) + QStringLiteral(" SET ") +
                  sets.join(QStringLiteral(", "));
    return {sql + whereClause(st, scope)};
}

QStringList TsqlStatementEmitter::remove(const TsqlStatement& st) {
    TsqlScope scope;
    const TsqlScope::Source& bound = bindTarget(st, scope);
    QString sql = QStringLiteral("DELETE FROM ") + TsqlSqlText::table(st.table.name, st.table.temp) +
                  QStringLiteral(" AS ") + TsqlSqlText::name(bound.alias);
    return {sql + whereClause(st, scope)};
}

QStringList TsqlStatementEmitter::drop(const TsqlStatement& st) {
    QStringList out;
    for (const TsqlStatement::Table& t : st.tables) {
        if (st.ifExists) {
            out << QStringLiteral("DROP TABLE IF EXISTS ") + TsqlSqlText::table(t.name, t.temp);
            continue;
        }
        // As on the server, dropping a table that is not there is an error.
        if (!catalog_.exists(t.name, t.temp)) throw TsqlError(TsqlMessages::cannotDropTable(t.name), TsqlMessages::kCannotDrop);
        out << QStringLiteral("DROP TABLE ") + TsqlSqlText::table(t.name, t.temp);
    }
    return out;
}

QStringList TsqlStatementEmitter::create(const TsqlStatement& st) {
    if (catalog_.exists(st.table.name, st.table.temp))
        throw TsqlError(TsqlMessages::objectExists(st.table.name), TsqlMessages::kObjectExists);
    TsqlScope none;
    const Context c{&none, false, false, QStringLiteral("DEFAULT")};
    QStringList seen, defs;
    bool identity = false;
    for (const TsqlStatement::ColumnDef& d : st.columnDefs) {
        refuseDuplicate(seen, d.name,
                        QStringLiteral("每个表中的列名必须唯一。在表 '") + st.table.name +
                            QStringLiteral("' 中多次指定了列名 '%1'。"));
        QString def = TsqlSqlText::name(d.name) + QLatin1Char(' ') + d.typeText;
        if (d.identity) {
            if (identity)
                throw TsqlError(QStringLiteral("为表 '%1' 指定了多个标识列。每个表只允许有一个标识列。").arg(st.table.name));
            identity = true;
            if (!d.type.is(TsqlType::Kind::Int) || d.type.isBit())
                throw TsqlError(QStringLiteral("不支持的语法：%1 类型的标识列").arg(d.typeText));
            if (d.increment == 0) throw TsqlError(QStringLiteral("不支持的语法：增量为 0 的 IDENTITY"));
            // The type the file declares carries the seed and increment; the server's
            // identity column is never NULL.
            def = TsqlSqlText::name(d.name) + QLatin1Char(' ') + TsqlCatalog::identityType(d.typeText, d.seed, d.increment) +
                  QStringLiteral(" NOT NULL");
            if (d.primaryKey) def += QStringLiteral(" PRIMARY KEY");
            if (d.defaultValue) throw TsqlError(QStringLiteral("不支持的语法：标识列的 DEFAULT"));
            defs << def;
            continue;
        }
        if (d.notNull) def += QStringLiteral(" NOT NULL");
        if (d.primaryKey) def += QStringLiteral(" PRIMARY KEY");
        if (d.defaultValue) {
            // Only plain literals: the file must never need this program's functions.
            const TsqlExpr& x = *d.defaultValue;
            const bool plain = x.kind == TsqlExpr::Kind::String || x.kind == TsqlExpr::Kind::Integer ||
                               x.kind == TsqlExpr::Kind::Decimal || x.kind == TsqlExpr::Kind::Float ||
                               x.kind == TsqlExpr::Kind::Money || x.kind == TsqlExpr::Kind::Null ||
                               (x.kind == TsqlExpr::Kind::Negate && x.args[0].kind != TsqlExpr::Kind::String &&
                                x.args[0].kind != TsqlExpr::Kind::Column && x.args[0].args.empty());
            if (!plain) throw TsqlError(QStringLiteral("不支持的语法：DEFAULT 表达式"));
            def += QStringLiteral(" DEFAULT ") + queries_.expressions().value(x, c).sql;
        }
        defs << def;
    }
    for (const TsqlStatement::Key& key : st.keys) {
        QStringList names;
        for (const QString& k : key.columns) {
            bool found = false;
            for (const TsqlStatement::ColumnDef& d : st.columnDefs)
                found = found || d.name.compare(k, Qt::CaseInsensitive) == 0;
            if (!found) throw TsqlError(TsqlMessages::invalidColumn(k));
            names << TsqlSqlText::name(k);
        }
        defs << (key.name.isEmpty() ? QString() : QStringLiteral("CONSTRAINT ") + TsqlSqlText::name(key.name) + QLatin1Char(' ')) +
                    (key.primary ? QStringLiteral("PRIMARY KEY (") : QStringLiteral("UNIQUE (")) +
                    names.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return {QStringLiteral("CREATE TABLE ") + TsqlSqlText::table(st.table.name, st.table.temp) + QStringLiteral(" (") +
            defs.join(QStringLiteral(", ")) + QLatin1Char(')')};
}

QStringList TsqlStatementEmitter::createIndex(const TsqlStatement& st) {
    const QVector<TsqlCatalog::Column> cols = catalog_.columns(st.table.name, st.table.temp);
    const TsqlStatement::Key& key = st.keys.front();
    QStringList names;
    for (int i = 0; i < key.columns.size(); ++i)
        names << TsqlSqlText::name(cols[columnIndex(cols, key.columns[i])].name) +
                     (key.descending[size_t(i)] ? QStringLiteral(" DESC") : QString());
    // SQLite names an index in the table's schema and takes the table without one.
    return {QStringLiteral("CREATE ") + (st.unique ? QStringLiteral("UNIQUE ") : QString()) + QStringLiteral("INDEX ") +
            (st.table.temp ? QStringLiteral("\"temp\".") : QStringLiteral("\"main\".")) + TsqlSqlText::name(key.name) +
            QStringLiteral(" ON ") + TsqlSqlText::name(st.table.name) + QStringLiteral(" (") +
            names.join(QStringLiteral(", ")) + QLatin1Char(')')};
}
