#include "tsql/parse/TsqlParser.h"

#include "tsql/parse/TsqlError.h"
#include "tsql/parse/TsqlLexer.h"
#include "tsql/runtime/TsqlMessages.h"

#include <QSet>

namespace {

// SQL Server's reserved keywords: never a bare name, so never an alias either.
bool isReserved(const QString& word) {
    static const QSet<QString> words = [] {
        const char* list[] = {
            "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "AUTHORIZATION", "BACKUP", "BEGIN", "BETWEEN",
            "BREAK", "BROWSE", "BULK", "BY", "CASCADE", "CASE", "CHECK", "CHECKPOINT", "CLOSE", "CLUSTERED",
            "COALESCE", "COLLATE", "COLUMN", "COMMIT", "COMPUTE", "CONSTRAINT", "CONTAINS", "CONTAINSTABLE",
            "CONTINUE", "CONVERT", "CREATE", "CROSS", "CURRENT", "CURRENT_DATE", "CURRENT_TIME",
            "CURRENT_TIMESTAMP", "CURRENT_USER", "CURSOR", "DATABASE", "DBCC", "DEALLOCATE", "DECLARE",
            "DEFAULT", "DELETE", "DENY", "DESC", "DISK", "DISTINCT", "DISTRIBUTED", "DOUBLE", "DROP", "DUMP",
            "ELSE", "END", "ERRLVL", "ESCAPE", "EXCEPT", "EXEC", "EXECUTE", "EXISTS", "EXIT", "EXTERNAL",
            "FETCH", "FILE", "FILLFACTOR", "FOR", "FOREIGN", "FREETEXT", "FREETEXTTABLE", "FROM", "FULL",
            "FUNCTION", "GOTO", "GRANT", "GROUP", "HAVING", "HOLDLOCK", "IDENTITY", "IDENTITY_INSERT",
            "IDENTITYCOL", "IF", "IN", "INDEX", "INNER", "INSERT", "INTERSECT", "INTO", "IS", "JOIN", "KEY",
            "KILL", "LEFT", "LIKE", "LINENO", "LOAD", "MERGE", "NATIONAL", "NOCHECK", "NONCLUSTERED", "NOT",
            "NULL", "NULLIF", "OF", "OFF", "OFFSETS", "ON", "OPEN", "OPENDATASOURCE", "OPENQUERY",
            "OPENROWSET", "OPENXML", "OPTION", "OR", "ORDER", "OUTER", "OVER", "PERCENT", "PIVOT", "PLAN",
            "PRECISION", "PRIMARY", "PRINT", "PROC", "PROCEDURE", "PUBLIC", "RAISERROR", "READ", "READTEXT",
            "RECONFIGURE", "REFERENCES", "REPLICATION", "RESTORE", "RESTRICT", "RETURN", "REVERT", "REVOKE",
            "RIGHT", "ROLLBACK", "ROWCOUNT", "ROWGUIDCOL", "RULE", "SAVE", "SCHEMA", "SECURITYAUDIT", "SELECT",
            "SESSION_USER", "SET", "SETUSER", "SHUTDOWN", "SOME", "STATISTICS", "SYSTEM_USER", "TABLE",
            "TABLESAMPLE", "TEXTSIZE", "THEN", "TO", "TOP", "TRAN", "TRANSACTION", "TRIGGER", "TRUNCATE",
            "TRY_CONVERT", "TSEQUAL", "UNION", "UNIQUE", "UNPIVOT", "UPDATE", "UPDATETEXT", "USE", "USER",
            "VALUES", "VARYING", "VIEW", "WAITFOR", "WHEN", "WHERE", "WHILE", "WITH", "WRITETEXT"};
        QSet<QString> s;
        for (const char* w : list) s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words.contains(word.toUpper());
}

// Reserved words that are still called like functions.
bool isFunctionKeyword(const QString& word) {
    const QString u = word.toUpper();
    return u == QLatin1String("LEFT") || u == QLatin1String("RIGHT") || u == QLatin1String("COALESCE") ||
           u == QLatin1String("NULLIF") || u == QLatin1String("USER");
}

TsqlExpr node(TsqlExpr::Kind kind, int pos) {
    TsqlExpr e;
    e.kind = kind;
    e.pos = pos;
    return e;
}

TsqlExpr binary(TsqlExpr::Kind kind, const QString& op, TsqlExpr left, TsqlExpr right, int pos) {
    TsqlExpr e = node(kind, pos);
    e.op = op;
    e.args.push_back(std::move(left));
    e.args.push_back(std::move(right));
    return e;
}

}  // namespace

class TsqlParser::Nesting {
public:
    explicit Nesting(TsqlParser& p) : p_(p) {
        if (++p_.depth_ > kMaxNesting) throw TsqlError(TsqlMessages::nestedTooDeeply());
    }
    ~Nesting() { --p_.depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

private:
    TsqlParser& p_;
};

TsqlParser::TsqlParser(const QString& text) : text_(text), tokens_(TsqlLexer::tokenize(text)) {}

const TsqlToken& TsqlParser::peek(int ahead) const {
    const size_t i = qMin(at_ + size_t(ahead), tokens_.size() - 1);
    return tokens_[i];
}

const TsqlToken& TsqlParser::next() {
    const TsqlToken& t = tokens_[at_];
    if (at_ + 1 < tokens_.size()) ++at_;
    return t;
}

bool TsqlParser::acceptWord(const char* word) {
    if (!isWord(word)) return false;
    next();
    return true;
}

bool TsqlParser::acceptSymbol(const char* symbol) {
    if (!isSymbol(symbol)) return false;
    next();
    return true;
}

void TsqlParser::expectWord(const char* word) {
    if (!acceptWord(word)) fail(peek());
}

void TsqlParser::expectSymbol(const char* symbol) {
    if (!acceptSymbol(symbol)) fail(peek());
}

bool TsqlParser::isName(int ahead) const {
    const TsqlToken& t = peek(ahead);
    return t.kind == TsqlToken::Kind::QuotedName || (t.kind == TsqlToken::Kind::Word && !isReserved(t.text));
}

QString TsqlParser::name() {
    if (!isName()) fail(peek());
    return next().text;
}

void TsqlParser::fail(const TsqlToken& at) const {
    if (at.kind == TsqlToken::Kind::End) throw TsqlError(QStringLiteral("语句意外结束。"));
    if (at.kind == TsqlToken::Kind::Variable) unsupported(QStringLiteral("变量 ") + at.text);
    const QString shown = text_.mid(at.pos, at.end - at.pos);
    if (at.kind == TsqlToken::Kind::Word && isReserved(at.text))
        throw TsqlError(QStringLiteral("关键字 '%1' 附近有语法错误。").arg(shown));
    throw TsqlError(QStringLiteral("'%1' 附近有语法错误。").arg(shown));
}

void TsqlParser::unsupported(const QString& what) { throw TsqlError(QStringLiteral("不支持的语法：") + what); }

// ---------------------------------------------------------------- statements

std::vector<TsqlStatement> TsqlParser::parseBatch() {
    std::vector<TsqlStatement> out;
    for (;;) {
        while (acceptSymbol(";")) {
        }
        if (peek().kind == TsqlToken::Kind::End) break;
        const size_t first = at_;
        operators_ = 0;
        TsqlStatement st = statement();
        st.text = text_.mid(tokens_[first].pos, tokens_[at_ - 1].end - tokens_[first].pos);
        out.push_back(std::move(st));
        // As on the server, a statement ends where the next one's keyword begins: ";" and new
        // lines are optional. Anything else after a statement is the next one's syntax error.
    }
    return out;
}

TsqlStatement TsqlParser::statement() {
    TsqlStatement st;
    const TsqlToken& t = peek();
    if (t.isSymbol("(")) {
        // A query that begins with a bracketed one: (SELECT ...) UNION SELECT ...
        st.kind = TsqlStatement::Kind::Select;
        st.select = select(false);
        return st;
    }
    if (t.kind != TsqlToken::Kind::Word) fail(t);
    if (t.isWord("SELECT")) {
        st.kind = TsqlStatement::Kind::Select;
        st.select = select(true);
    } else if (t.isWord("INSERT")) {
        insert(st);
    } else if (t.isWord("UPDATE")) {
        update(st);
    } else if (t.isWord("DELETE")) {
        remove(st);
    } else if (t.isWord("DROP")) {
        drop(st);
    } else if (t.isWord("CREATE")) {
        create(st);
    } else {
        static const char* const known[] = {"WITH", "ALTER", "TRUNCATE", "EXEC", "EXECUTE", "BEGIN", "COMMIT",
                                            "ROLLBACK", "SAVE", "DECLARE", "SET", "IF", "WHILE", "PRINT",
                                            "USE", "GRANT", "REVOKE", "DENY", "MERGE", "RETURN", "GO",
                                            "BULK", "DBCC", "KILL", "OPEN", "CLOSE", "FETCH", "WAITFOR",
                                            "RAISERROR", "DEALLOCATE", "BACKUP", "RESTORE", "PRAGMA",
                                            "EXPLAIN", "ATTACH", "DETACH", "VACUUM", "REINDEX", "ANALYZE",
                                            "REPLACE", "UPSERT", "VALUES"};
        if (t.isWord("SET") && isWord("IDENTITY_INSERT", 1)) unsupported(QStringLiteral("SET IDENTITY_INSERT"));
        for (const char* k : known)
            if (t.isWord(k)) unsupported(t.text.toUpper());
        fail(t);
    }
    return st;
}

namespace {

// left op right; the INTO of the first query moves up to the whole, which it names.
std::shared_ptr<TsqlSelect> setNode(TsqlSelect::SetOp op, std::shared_ptr<TsqlSelect> left,
                                    std::shared_ptr<TsqlSelect> right) {
    auto s = std::make_shared<TsqlSelect>();
    s->pos = left->pos;
    s->setOp = op;
    std::swap(s->into, left->into);
    s->intoTemp = left->intoTemp;
    s->intoPos = left->intoPos;
    s->left = std::move(left);
    s->right = std::move(right);
    return s;
}

}  // namespace

std::shared_ptr<TsqlSelect> TsqlParser::select(bool allowInto) {
    std::shared_ptr<TsqlSelect> s = queryExpression(allowInto);
    if (isWord("ORDER")) {
        next();
        expectWord("BY");
        do {
            TsqlSelect::Order o;
            o.expr = expr();
            if (acceptWord("DESC"))
                o.descending = true;
            else
                acceptWord("ASC");
            s->orderBy.push_back(std::move(o));
        } while (acceptSymbol(","));
        if (isWord("OFFSET")) unsupported(QStringLiteral("OFFSET ... FETCH"));
    }
    for (const char* word : {"FOR", "OPTION", "COMPUTE"})
        if (isWord(word)) unsupported(peek().text.toUpper());
    return s;
}

std::shared_ptr<TsqlSelect> TsqlParser::queryExpression(bool allowInto) {
    std::shared_ptr<TsqlSelect> s = queryTerm(allowInto);
    for (;;) {
        TsqlSelect::SetOp op;
        if (acceptWord("UNION"))
            op = acceptWord("ALL") ? TsqlSelect::SetOp::UnionAll : TsqlSelect::SetOp::Union;
        else if (acceptWord("EXCEPT"))
            op = TsqlSelect::SetOp::Except;
        else
            return s;
        countOperator();
        s = setNode(op, std::move(s), queryTerm(false));
    }
}

std::shared_ptr<TsqlSelect> TsqlParser::queryTerm(bool allowInto) {
    std::shared_ptr<TsqlSelect> s = queryPrimary(allowInto);
    while (acceptWord("INTERSECT")) {
        countOperator();
        s = setNode(TsqlSelect::SetOp::Intersect, std::move(s), queryPrimary(false));
    }
    return s;
}

std::shared_ptr<TsqlSelect> TsqlParser::queryPrimary(bool allowInto) {
    if (!isSymbol("(")) return selectBlock(allowInto);
    const Nesting nested(*this);
    next();
    std::shared_ptr<TsqlSelect> s = select(false);
    expectSymbol(")");
    return s;
}

std::shared_ptr<TsqlSelect> TsqlParser::selectBlock(bool allowInto) {
    auto s = std::make_shared<TsqlSelect>();
    s->pos = peek().pos;
    expectWord("SELECT");
    if (!acceptWord("ALL") && acceptWord("DISTINCT")) s->distinct = true;
    if (acceptWord("TOP")) {
        const bool paren = acceptSymbol("(");
        const TsqlToken& n = peek();
        if (n.kind != TsqlToken::Kind::Integer) {
            if (n.kind == TsqlToken::Kind::Variable || n.kind == TsqlToken::Kind::Word)
                unsupported(QStringLiteral("TOP 后的表达式"));
            fail(n);
        }
        bool ok = false;
        s->top = n.text.toLongLong(&ok);
        if (!ok) fail(n);
        next();
        if (paren) expectSymbol(")");
        if (isWord("PERCENT")) unsupported(QStringLiteral("TOP ... PERCENT"));
        if (isWord("WITH") && isWord("TIES", 1)) unsupported(QStringLiteral("TOP ... WITH TIES"));
    }
    do {
        s->items.push_back(selectItem());
    } while (acceptSymbol(","));
    if (isWord("INTO")) {
        if (!allowInto) fail(peek());
        next();
        const TsqlStatement::Table t = tableName();
        s->into = t.name;
        s->intoTemp = t.temp;
        s->intoPos = t.pos;
    }
    if (acceptWord("FROM")) from(*s);
    if (acceptWord("WHERE")) s->where = expr();
    if (isWord("GROUP")) {
        next();
        expectWord("BY");
        if (isWord("ALL")) unsupported(QStringLiteral("GROUP BY ALL"));
        do {
            s->groupBy.push_back(expr());
        } while (acceptSymbol(","));
        if (isWord("WITH")) unsupported(QStringLiteral("GROUP BY ... WITH ") + peek(1).text.toUpper());
    }
    if (acceptWord("HAVING")) s->having = expr();
    return s;
}

TsqlSelect::Item TsqlParser::selectItem() {
    TsqlSelect::Item item;
    item.pos = peek().pos;
    if (acceptSymbol("*")) {
        item.star = true;
        return item;
    }
    // q.* and dbo.q.*
    if (isName() && isSymbol(".", 1)) {
        if (isSymbol("*", 2)) {
            item.starQualifier = name();
            next();
            next();
            item.star = true;
            return item;
        }
        if (peek().text.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0 && isName(2) &&
            isSymbol(".", 3) && isSymbol("*", 4)) {
            next();
            next();
            item.starQualifier = name();
            next();
            next();
            item.star = true;
            return item;
        }
    }
    // alias = expression: the server's own way to name a column.
    if ((isName() || peek().kind == TsqlToken::Kind::String) && isSymbol("=", 1)) {
        item.alias = next().text;
        item.hasAlias = true;
        next();
        item.expr = expr();
        return item;
    }
    item.expr = expr();
    if (acceptWord("AS")) {
        if (!isName() && peek().kind != TsqlToken::Kind::String) fail(peek());
        item.alias = next().text;
        item.hasAlias = true;
    } else if (isName() || peek().kind == TsqlToken::Kind::String) {
        item.alias = next().text;
        item.hasAlias = true;
    }
    return item;
}

void TsqlParser::from(TsqlSelect& s) {
    do {
        TsqlSelect::Source first = tableSource();
        first.join = s.from.empty() ? TsqlSelect::Join::None : TsqlSelect::Join::Cross;
        s.from.push_back(std::move(first));
        for (;;) {
            TsqlSelect::Join join;
            if (isWord("JOIN")) {
                next();
                join = TsqlSelect::Join::Inner;
            } else if (isWord("INNER") && isWord("JOIN", 1)) {
                next();
                next();
                join = TsqlSelect::Join::Inner;
            } else if (isWord("LEFT") && isWord("JOIN", 1)) {
                next();
                next();
                join = TsqlSelect::Join::Left;
            } else if (isWord("LEFT") && isWord("OUTER", 1) && isWord("JOIN", 2)) {
                next();
                next();
                next();
                join = TsqlSelect::Join::Left;
            } else if (isWord("CROSS") && isWord("JOIN", 1)) {
                next();
                next();
                join = TsqlSelect::Join::Cross;
            } else if (isWord("RIGHT") || isWord("FULL")) {
                unsupported(peek().text.toUpper() + QStringLiteral(" JOIN"));
            } else if ((isWord("CROSS") || isWord("OUTER")) && isWord("APPLY", 1)) {
                unsupported(peek().text.toUpper() + QStringLiteral(" APPLY"));
            } else {
                break;
            }
            TsqlSelect::Source src = tableSource();
            src.join = join;
            if (join != TsqlSelect::Join::Cross) {
                if (!acceptWord("ON")) {
                    if (isWord("JOIN") || isWord("INNER") || isWord("LEFT"))
                        unsupported(QStringLiteral("嵌套的 JOIN"));
                    fail(peek());
                }
                src.on = expr();
            }
            s.from.push_back(std::move(src));
        }
    } while (acceptSymbol(","));
}

TsqlSelect::Source TsqlParser::tableSource() {
    if (isSymbol("(")) unsupported(QStringLiteral("FROM 中的派生表或带括号的联接"));
    TsqlSelect::Source src;
    const TsqlStatement::Table t = tableName();
    src.table = t.name;
    src.temp = t.temp;
    src.pos = t.pos;
    if (isWord("WITH") && isSymbol("(", 1)) unsupported(QStringLiteral("表提示 WITH (...)"));
    if (acceptWord("AS"))
        src.alias = name();
    else if (isName())
        src.alias = next().text;
    if (isWord("WITH") && isSymbol("(", 1)) unsupported(QStringLiteral("表提示 WITH (...)"));
    return src;
}

TsqlStatement::Table TsqlParser::tableName() {
    TsqlStatement::Table t;
    t.pos = peek().pos;
    QStringList parts{name()};
    while (acceptSymbol(".")) {
        if (isSymbol(".")) unsupported(QStringLiteral("数据库限定的对象名"));
        parts << name();
    }
    if (parts.size() == 1) {
        t.name = parts[0];
    } else if (parts.size() == 2 && parts[0].compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0) {
        t.name = parts[1];
    } else {
        unsupported(QStringLiteral("对象名 ") + parts.join(QLatin1Char('.')));
    }
    if (t.name.startsWith(QLatin1String("##"))) unsupported(QStringLiteral("全局临时表 ") + t.name);
    t.temp = t.name.startsWith(QLatin1Char('#'));
    if (t.temp && t.name.size() == 1) fail(tokens_[at_ - 1]);
    return t;
}

void TsqlParser::insert(TsqlStatement& st) {
    st.kind = TsqlStatement::Kind::Insert;
    expectWord("INSERT");
    if (isWord("TOP")) unsupported(QStringLiteral("INSERT TOP"));
    acceptWord("INTO");
    st.table = tableName();
    if (acceptSymbol("(")) {
        do {
            st.columnPos.push_back(peek().pos);
            st.columns << name();
        } while (acceptSymbol(","));
        expectSymbol(")");
    }
    if (isWord("OUTPUT")) unsupported(QStringLiteral("OUTPUT"));
    if (acceptWord("VALUES")) {
        do {
            expectSymbol("(");
            std::vector<TsqlExpr> row;
            do {
                if (isWord("DEFAULT")) unsupported(QStringLiteral("VALUES 中的 DEFAULT"));
                row.push_back(expr());
            } while (acceptSymbol(","));
            expectSymbol(")");
            st.rows.push_back(std::move(row));
        } while (acceptSymbol(","));
    } else if (isWord("SELECT")) {
        st.select = select(false);
    } else if (isWord("DEFAULT") || isWord("EXEC") || isWord("EXECUTE") || isWord("WITH")) {
        unsupported(QStringLiteral("INSERT ... ") + peek().text.toUpper());
    } else {
        fail(peek());
    }
}

void TsqlParser::update(TsqlStatement& st) {
    st.kind = TsqlStatement::Kind::Update;
    expectWord("UPDATE");
    if (isWord("TOP")) unsupported(QStringLiteral("UPDATE TOP"));
    st.table = tableName();
    expectWord("SET");
    do {
        TsqlStatement::Assignment a;
        a.pos = peek().pos;
        a.column = name();
        if (acceptSymbol(".")) {
            a.qualifier = a.column;
            a.column = name();
        }
        if (!isSymbol("=")) {
            if (isSymbol("+") || isSymbol("-") || isSymbol("*") || isSymbol("/"))
                unsupported(QStringLiteral("复合赋值 ") + peek().text + QLatin1Char('='));
            fail(peek());
        }
        next();
        a.value = expr();
        st.assignments.push_back(std::move(a));
    } while (acceptSymbol(","));
    if (isWord("FROM")) unsupported(QStringLiteral("UPDATE ... FROM"));
    if (isWord("OUTPUT")) unsupported(QStringLiteral("OUTPUT"));
    if (acceptWord("WHERE")) {
        if (isWord("CURRENT")) unsupported(QStringLiteral("WHERE CURRENT OF"));
        st.where = expr();
    }
}

void TsqlParser::remove(TsqlStatement& st) {
    st.kind = TsqlStatement::Kind::Delete;
    expectWord("DELETE");
    if (isWord("TOP")) unsupported(QStringLiteral("DELETE TOP"));
    acceptWord("FROM");
    st.table = tableName();
    if (isWord("FROM")) unsupported(QStringLiteral("DELETE ... FROM"));
    if (isWord("OUTPUT")) unsupported(QStringLiteral("OUTPUT"));
    if (acceptWord("WHERE")) {
        if (isWord("CURRENT")) unsupported(QStringLiteral("WHERE CURRENT OF"));
        st.where = expr();
    }
}

void TsqlParser::drop(TsqlStatement& st) {
    st.kind = TsqlStatement::Kind::DropTable;
    expectWord("DROP");
    if (!acceptWord("TABLE")) {
        if (peek().kind == TsqlToken::Kind::Word) unsupported(QStringLiteral("DROP ") + peek().text.toUpper());
        fail(peek());
    }
    if (isWord("IF") && isWord("EXISTS", 1)) {
        next();
        next();
        st.ifExists = true;
    }
    do {
        st.tables.push_back(tableName());
    } while (acceptSymbol(","));
}

TsqlStatement::Key TsqlParser::keyColumns() {
    TsqlStatement::Key key;
    expectSymbol("(");
    do {
        key.columns << name();
        bool descending = false;
        if (acceptWord("DESC"))
            descending = true;
        else
            acceptWord("ASC");
        key.descending.push_back(descending);
    } while (acceptSymbol(","));
    expectSymbol(")");
    return key;
}

void TsqlParser::create(TsqlStatement& st) {
    expectWord("CREATE");
    if (isWord("UNIQUE") || isWord("INDEX") || isWord("CLUSTERED") || isWord("NONCLUSTERED")) return createIndex(st);
    st.kind = TsqlStatement::Kind::CreateTable;
    if (!acceptWord("TABLE")) {
        if (peek().kind == TsqlToken::Kind::Word) unsupported(QStringLiteral("CREATE ") + peek().text.toUpper());
        fail(peek());
    }
    st.table = tableName();
    expectSymbol("(");
    do {
        // Table constraints: [CONSTRAINT name] PRIMARY KEY (...) or UNIQUE (...).
        QString constraintName;
        if (acceptWord("CONSTRAINT")) constraintName = name();
        if (isWord("PRIMARY") || isWord("UNIQUE")) {
            const bool primary = isWord("PRIMARY");
            next();
            if (primary) expectWord("KEY");
            if (!acceptWord("CLUSTERED")) acceptWord("NONCLUSTERED");
            TsqlStatement::Key key = keyColumns();
            key.name = constraintName;
            key.primary = primary;
            st.keys.push_back(std::move(key));
            continue;
        }
        if (!constraintName.isEmpty()) unsupported(QStringLiteral("CONSTRAINT ... ") + peek().text.toUpper());
        for (const char* word : {"FOREIGN", "CHECK", "INDEX"})
            if (isWord(word)) unsupported(QStringLiteral("CREATE TABLE 中的 ") + peek().text.toUpper());
        TsqlStatement::ColumnDef def;
        def.pos = peek().pos;
        def.name = name();
        def.type = type(false, &def.typeText);
        for (;;) {
            if (acceptWord("NULL")) continue;
            if (isWord("NOT") && isWord("NULL", 1)) {
                next();
                next();
                def.notNull = true;
                continue;
            }
            if (isWord("PRIMARY") && isWord("KEY", 1)) {
                next();
                next();
                if (!acceptWord("CLUSTERED")) acceptWord("NONCLUSTERED");
                def.primaryKey = true;
                continue;
            }
            if (acceptWord("DEFAULT")) {
                def.defaultValue = unary();
                continue;
            }
            if (acceptWord("IDENTITY")) {
                def.identity = true;
                if (acceptSymbol("(")) {
                    const auto whole = [this]() {
                        const bool minus = acceptSymbol("-");
                        if (peek().kind != TsqlToken::Kind::Integer) fail(peek());
                        bool ok = false;
                        const qint64 n = next().text.toLongLong(&ok);
                        if (!ok) fail(tokens_[at_ - 1]);
                        return minus ? -n : n;
                    };
                    def.seed = whole();
                    expectSymbol(",");
                    def.increment = whole();
                    expectSymbol(")");
                }
                continue;
            }
            for (const char* word : {"COLLATE", "CONSTRAINT", "UNIQUE", "CHECK", "REFERENCES",
                                     "FOREIGN", "ROWGUIDCOL"})
                if (isWord(word)) unsupported(QStringLiteral("CREATE TABLE 中的 ") + peek().text.toUpper());
            break;
        }
        st.columnDefs.push_back(std::move(def));
    } while (acceptSymbol(","));
    expectSymbol(")");
}

void TsqlParser::createIndex(TsqlStatement& st) {
    st.kind = TsqlStatement::Kind::CreateIndex;
    st.unique = acceptWord("UNIQUE");
    if (!acceptWord("CLUSTERED")) acceptWord("NONCLUSTERED");
    expectWord("INDEX");
    TsqlStatement::Key key;
    key.name = name();
    expectWord("ON");
    st.table = tableName();
    const TsqlStatement::Key columns = keyColumns();
    key.columns = columns.columns;
    key.descending = columns.descending;
    st.keys.push_back(std::move(key));
    for (const char* word : {"INCLUDE", "WHERE", "WITH", "ON"})
        if (isWord(word)) unsupported(QStringLiteral("CREATE INDEX ... ") + peek().text.toUpper());
}

TsqlType TsqlParser::type(bool forCast, QString* spelling) {
    const TsqlToken& t = peek();
    if (t.kind != TsqlToken::Kind::Word && t.kind != TsqlToken::Kind::QuotedName) fail(t);
    const QString base = t.text.toLower();
    next();
    int a = -2;  // -2: not given; -1: max
    int b = -2;
    if (acceptSymbol("(")) {
        if (acceptWord("MAX")) {
            a = -1;
        } else {
            if (peek().kind != TsqlToken::Kind::Integer) fail(peek());
            a = next().text.toInt();
            if (acceptSymbol(",")) {
                if (peek().kind != TsqlToken::Kind::Integer) fail(peek());
                b = next().text.toInt();
            }
        }
        expectSymbol(")");
    }
    const auto noArgs = [&] {
        if (a != -2) unsupported(QStringLiteral("数据类型 %1 的长度").arg(base));
    };
    TsqlType type;
    if (base == QLatin1String("varchar") || base == QLatin1String("char") || base == QLatin1String("nvarchar") ||
        base == QLatin1String("nchar")) {
        if (b != -2 || a == 0 || a > 8000) fail(tokens_[at_ - 1]);
        const int length = a == -2 ? (forCast ? 30 : 1) : a;
        type = TsqlType::text(length, base.startsWith(QLatin1Char('n')),
                              base == QLatin1String("char") || base == QLatin1String("nchar"));
        *spelling = base + QLatin1Char('(') + (length < 0 ? QStringLiteral("max") : QString::number(length)) +
                    QLatin1Char(')');
    } else if (base == QLatin1String("text") || base == QLatin1String("ntext")) {
        noArgs();
        if (forCast) unsupported(QStringLiteral("转换为 ") + base);
        type = TsqlType::text(-1, base == QLatin1String("ntext"));
        *spelling = base;
    } else if (base == QLatin1String("int") || base == QLatin1String("integer") || base == QLatin1String("bigint") ||
               base == QLatin1String("smallint") || base == QLatin1String("tinyint") || base == QLatin1String("bit")) {
        noArgs();
        // As a column declares it, for the digits each one has (tinyint 3, smallint 5, ...).
        type = base == QLatin1String("integer") ? TsqlType::integer(false) : TsqlType::fromDeclared(base);
        *spelling = base == QLatin1String("integer") ? QStringLiteral("int") : base;
    } else if (base == QLatin1String("money") || base == QLatin1String("smallmoney")) {
        noArgs();
        type = TsqlType::fromDeclared(base);
        *spelling = base;
    } else if (base == QLatin1String("decimal") || base == QLatin1String("numeric") || base == QLatin1String("dec")) {
        const int p = a == -2 ? 18 : a;
        const int s = b == -2 ? 0 : b;
        if (p < 1 || p > 38 || s < 0 || s > p) fail(tokens_[at_ - 1]);
        type = TsqlType::decimal(p, s);
        *spelling = QStringLiteral("decimal(%1,%2)").arg(p).arg(s);
    } else if (base == QLatin1String("float") || base == QLatin1String("real")) {
        if (b != -2) fail(tokens_[at_ - 1]);
        type = TsqlType::floating();
        *spelling = base;
    } else if (base == QLatin1String("datetime") || base == QLatin1String("smalldatetime") ||
               base == QLatin1String("date")) {
        noArgs();
        type = TsqlType::fromDeclared(base);
        *spelling = base;
    } else if (base == QLatin1String("datetime2")) {
        if (b != -2 || a == -1 || a > 7) fail(tokens_[at_ - 1]);
        const int scale = a == -2 ? 7 : a;
        type = TsqlType::date(TsqlType::DateKind::DateTime2, scale);
        *spelling = QStringLiteral("datetime2(%1)").arg(scale);
    } else {
        unsupported(QStringLiteral("数据类型 ") + t.text);
    }
    return type;
}

// ---------------------------------------------------------------- expressions


void TsqlParser::countOperator() {
    if (++operators_ > kMaxOperators) throw TsqlError(TsqlMessages::nestedTooDeeply());
}

TsqlExpr TsqlParser::expr() {
    const Nesting nested(*this);
    return orExpr();
}

TsqlExpr TsqlParser::orExpr() {
    TsqlExpr left = andExpr();
    while (isWord("OR")) {
        countOperator();
        const int pos = next().pos;
        left = binary(TsqlExpr::Kind::Or, QStringLiteral("OR"), std::move(left), andExpr(), pos);
    }
    return left;
}

TsqlExpr TsqlParser::andExpr() {
    TsqlExpr left = notExpr();
    while (isWord("AND")) {
        countOperator();
        const int pos = next().pos;
        left = binary(TsqlExpr::Kind::And, QStringLiteral("AND"), std::move(left), notExpr(), pos);
    }
    return left;
}

TsqlExpr TsqlParser::notExpr() {
    if (isWord("NOT")) {
        const Nesting nested(*this);
        TsqlExpr e = node(TsqlExpr::Kind::Not, next().pos);
        e.args.push_back(notExpr());
        return e;
    }
    return predicate();
}

TsqlExpr TsqlParser::predicate() {
    if (isWord("EXISTS")) {
        TsqlExpr e = node(TsqlExpr::Kind::Exists, next().pos);
        expectSymbol("(");
        e.query = select(false);
        expectSymbol(")");
        return e;
    }
    TsqlExpr left = additive();
    const TsqlToken& t = peek();
    if (t.kind == TsqlToken::Kind::Symbol) {
        QString op = t.text;
        if (op == QLatin1String("!=")) op = QStringLiteral("<>");
        if (op == QLatin1String("!<")) op = QStringLiteral(">=");
        if (op == QLatin1String("!>")) op = QStringLiteral("<=");
        if (op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<") ||
            op == QLatin1String(">") || op == QLatin1String("<=") || op == QLatin1String(">=")) {
            const int pos = next().pos;
            if (isWord("ALL") || isWord("ANY") || isWord("SOME")) unsupported(peek().text.toUpper());
            return binary(TsqlExpr::Kind::Compare, op, std::move(left), additive(), pos);
        }
    }
    const int pos = peek().pos;
    bool negated = false;
    if (isWord("NOT") && (isWord("LIKE", 1) || isWord("IN", 1) || isWord("BETWEEN", 1))) {
        next();
        negated = true;
    }
    if (acceptWord("LIKE")) {
        TsqlExpr e = node(TsqlExpr::Kind::Like, pos);
        e.negated = negated;
        e.args.push_back(std::move(left));
        e.args.push_back(additive());
        if (acceptWord("ESCAPE")) e.args.push_back(additive());
        return e;
    }
    if (acceptWord("IN")) {
        expectSymbol("(");
        TsqlExpr e = node(TsqlExpr::Kind::InList, pos);
        e.negated = negated;
        e.args.push_back(std::move(left));
        if (isWord("SELECT")) {
            e.kind = TsqlExpr::Kind::InQuery;
            e.query = select(false);
        } else {
            do {
                e.args.push_back(additive());
            } while (acceptSymbol(","));
        }
        expectSymbol(")");
        return e;
    }
    if (acceptWord("BETWEEN")) {
        TsqlExpr e = node(TsqlExpr::Kind::Between, pos);
        e.negated = negated;
        e.args.push_back(std::move(left));
        e.args.push_back(additive());
        expectWord("AND");
        e.args.push_back(additive());
        return e;
    }
    if (negated) fail(peek());
    if (acceptWord("IS")) {
        TsqlExpr e = node(TsqlExpr::Kind::IsNull, pos);
        e.negated = acceptWord("NOT");
        expectWord("NULL");
        e.args.push_back(std::move(left));
        return e;
    }
    return left;
}

TsqlExpr TsqlParser::additive() {
    TsqlExpr left = multiplicative();
    for (;;) {
        if (isSymbol("+") || isSymbol("-")) {
            countOperator();
            const TsqlToken& t = next();
            left = binary(TsqlExpr::Kind::Arith, t.text, std::move(left), multiplicative(), t.pos);
        } else if (isSymbol("&") || isSymbol("|") || isSymbol("^")) {
            unsupported(QStringLiteral("位运算符 ") + peek().text);
        } else {
            return left;
        }
    }
}

TsqlExpr TsqlParser::multiplicative() {
    TsqlExpr left = unary();
    while (isSymbol("*") || isSymbol("/") || isSymbol("%")) {
        countOperator();
        const TsqlToken& t = next();
        left = binary(TsqlExpr::Kind::Arith, t.text, std::move(left), unary(), t.pos);
    }
    return left;
}

TsqlExpr TsqlParser::unary() {
    if (isSymbol("-") || isSymbol("+")) {
        const Nesting nested(*this);
        const TsqlToken& t = next();
        TsqlExpr e = node(TsqlExpr::Kind::Negate, t.pos);
        e.op = t.text;
        e.args.push_back(unary());
        return e;
    }
    if (isSymbol("~")) unsupported(QStringLiteral("位运算符 ~"));
    return primary();
}

TsqlExpr TsqlParser::primary() {
    const TsqlToken& t = peek();
    switch (t.kind) {
        case TsqlToken::Kind::String: {
            TsqlExpr e = node(TsqlExpr::Kind::String, t.pos);
            e.text = t.text;
            e.national = t.national;
            next();
            return e;
        }
        case TsqlToken::Kind::Integer:
        case TsqlToken::Kind::Decimal:
        case TsqlToken::Kind::Float:
        case TsqlToken::Kind::Money: {
            const TsqlExpr::Kind k = t.kind == TsqlToken::Kind::Integer   ? TsqlExpr::Kind::Integer
                                     : t.kind == TsqlToken::Kind::Decimal ? TsqlExpr::Kind::Decimal
                                     : t.kind == TsqlToken::Kind::Float   ? TsqlExpr::Kind::Float
                                                                          : TsqlExpr::Kind::Money;
            TsqlExpr e = node(k, t.pos);
            e.text = t.text;
            next();
            return e;
        }
        case TsqlToken::Kind::Variable:
            if (t.text.compare(QLatin1String("@@ROWCOUNT"), Qt::CaseInsensitive) == 0 ||
                t.text.compare(QLatin1String("@@IDENTITY"), Qt::CaseInsensitive) == 0) {
                TsqlExpr e = node(TsqlExpr::Kind::Function, t.pos);
                e.text = t.text.toUpper();
                next();
                return e;
            }
            unsupported(QStringLiteral("变量 ") + t.text);
        case TsqlToken::Kind::Symbol:
            if (t.isSymbol("(")) {
                const int pos = next().pos;
                if (isWord("SELECT")) {
                    TsqlExpr e = node(TsqlExpr::Kind::Scalar, pos);
                    e.query = select(false);
                    expectSymbol(")");
                    return e;
                }
                TsqlExpr e = expr();
                expectSymbol(")");
                return e;
            }
            fail(t);
        case TsqlToken::Kind::QuotedName:
            return nameExpr();
        case TsqlToken::Kind::Word:
            break;
        case TsqlToken::Kind::End:
            fail(t);
    }

    if (t.isWord("NULL")) return node(TsqlExpr::Kind::Null, next().pos);
    if (t.isWord("CASE")) return caseExpr();
    if (t.isWord("CAST") || t.isWord("TRY_CAST")) {
        if (t.isWord("TRY_CAST")) unsupported(QStringLiteral("TRY_CAST"));
        TsqlExpr e = node(TsqlExpr::Kind::Cast, next().pos);
        expectSymbol("(");
        e.args.push_back(expr());
        expectWord("AS");
        QString spelling;
        e.castType = type(true, &spelling);
        expectSymbol(")");
        return e;
    }
    if (t.isWord("CONVERT")) {
        // A function of its own family: the value, then the style when one is given.
        TsqlExpr e = node(TsqlExpr::Kind::Function, next().pos);
        e.text = QStringLiteral("CONVERT");
        expectSymbol("(");
        QString spelling;
        e.castType = type(true, &spelling);
        expectSymbol(",");
        e.args.push_back(expr());
        if (acceptSymbol(",")) e.args.push_back(expr());
        expectSymbol(")");
        return e;
    }
    if (t.isWord("CURRENT_TIMESTAMP")) {
        // Written without brackets; the date family takes it as GETDATE().
        TsqlExpr e = node(TsqlExpr::Kind::Function, next().pos);
        e.text = QStringLiteral("CURRENT_TIMESTAMP");
        return e;
    }
    if (isSymbol("(", 1) && (!isReserved(t.text) || isFunctionKeyword(t.text))) {
        TsqlExpr e = node(TsqlExpr::Kind::Function, t.pos);
        e.text = t.text.toUpper();
        next();
        next();
        if (!isSymbol(")")) {
            if (e.text == QLatin1String("COUNT") && isSymbol("*")) {
                e.args.push_back(node(TsqlExpr::Kind::Star, next().pos));
            } else {
                if (acceptWord("DISTINCT"))
                    e.distinct = true;
                else
                    acceptWord("ALL");
                do {
                    e.args.push_back(expr());
                } while (acceptSymbol(","));
            }
        }
        expectSymbol(")");
        if (isWord("OVER")) unsupported(QStringLiteral("OVER"));
        if (isWord("WITHIN")) unsupported(QStringLiteral("WITHIN GROUP"));
        return e;
    }
    if (isReserved(t.text)) fail(t);
    return nameExpr();
}

TsqlExpr TsqlParser::nameExpr() {
    TsqlExpr e = node(TsqlExpr::Kind::Column, peek().pos);
    QStringList parts{name()};
    while (acceptSymbol(".")) {
        if (isSymbol("*")) fail(peek());
        parts << name();
    }
    if (parts.size() == 3 && parts[0].compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0) parts.removeFirst();
    if (parts.size() > 2) unsupported(QStringLiteral("多部分标识符 ") + parts.join(QLatin1Char('.')));
    e.text = parts.last();
    if (parts.size() == 2) e.qualifier = parts[0];
    return e;
}

TsqlExpr TsqlParser::caseExpr() {
    TsqlExpr e = node(TsqlExpr::Kind::Case, next().pos);
    if (!isWord("WHEN")) {
        e.hasOperand = true;
        e.args.push_back(expr());
    }
    if (!isWord("WHEN")) fail(peek());
    while (acceptWord("WHEN")) {
        e.args.push_back(expr());
        expectWord("THEN");
        e.args.push_back(expr());
    }
    if (acceptWord("ELSE")) {
        e.hasElse = true;
        e.args.push_back(expr());
    }
    expectWord("END");
    return e;
}
