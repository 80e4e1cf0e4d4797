#pragma once

#include "tsql/parse/TsqlStatement.h"
#include "tsql/parse/TsqlToken.h"

#include <vector>

// Recursive-descent parser for the T-SQL subset the program sends: SELECT (with TOP,
// DISTINCT, INTO, joins, GROUP BY, HAVING, ORDER BY), INSERT, UPDATE, DELETE, DROP TABLE
// CREATE TABLE and CREATE INDEX. It checks syntax only; names and types are bound later against the
// database. Anything outside the subset is refused with a message that names it.
class TsqlParser {
public:
    static constexpr int kMaxNesting = 64;
    static constexpr int kMaxOperators = 4000;

    explicit TsqlParser(const QString& text);

    // Every statement of the batch, in order. A statement ends where the next begins, with or
    // without ";" or a new line between them, as the server reads a batch. Throws TsqlError.
    std::vector<TsqlStatement> parseBatch();

private:
    const TsqlToken& peek(int ahead = 0) const;
    const TsqlToken& next();
    bool isWord(const char* word, int ahead = 0) const { return peek(ahead).isWord(word); }
    bool isSymbol(const char* symbol, int ahead = 0) const { return peek(ahead).isSymbol(symbol); }
    bool acceptWord(const char* word);
    bool acceptSymbol(const char* symbol);
    void expectWord(const char* word);
    void expectSymbol(const char* symbol);
    bool isName(int ahead = 0) const;
    QString name();
    [[noreturn]] void fail(const TsqlToken& at) const;
    [[noreturn]] static void unsupported(const QString& what);

    TsqlStatement statement();
    // A query: set operations of query blocks (INTERSECT before UNION and EXCEPT), then the
    // ORDER BY of the whole.
    std::shared_ptr<TsqlSelect> select(bool allowInto);
    std::shared_ptr<TsqlSelect> queryExpression(bool allowInto);
    std::shared_ptr<TsqlSelect> queryTerm(bool allowInto);
    std::shared_ptr<TsqlSelect> queryPrimary(bool allowInto);
    // One SELECT ... FROM ... WHERE ... GROUP BY ... HAVING block.
    std::shared_ptr<TsqlSelect> selectBlock(bool allowInto);
    TsqlSelect::Item selectItem();
    void from(TsqlSelect& s);
    TsqlSelect::Source tableSource();
    TsqlStatement::Table tableName();
    void insert(TsqlStatement& st);
    void update(TsqlStatement& st);
    void remove(TsqlStatement& st);
    void drop(TsqlStatement& st);
    void create(TsqlStatement& st);
    void createIndex(TsqlStatement& st);
    TsqlStatement::Key keyColumns();
    TsqlType type(bool forCast, QString* spelling);

    TsqlExpr expr();
    TsqlExpr orExpr();
    TsqlExpr andExpr();
    TsqlExpr notExpr();
    TsqlExpr predicate();
    TsqlExpr additive();
    TsqlExpr multiplicative();
    TsqlExpr unary();
    TsqlExpr primary();
    TsqlExpr caseExpr();
    TsqlExpr nameExpr();

    // Nesting (brackets, NOT, signs, functions, subqueries) and chain length (operators of
    // one statement) are bounded, so that no input can exhaust the stack here or later in
    // the emitter; past either bound the statement fails as the server's nesting error.
    class Nesting;
    void countOperator();

    QString text_;
    std::vector<TsqlToken> tokens_;
    size_t at_ = 0;
    int depth_ = 0;
    int operators_ = 0;
};
