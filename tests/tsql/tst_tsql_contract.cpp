#include "PayrollFixture.h"
#include "tsql/runtime/TsqlContract.h"
#include "tsql/TsqlSession.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sqlite3.h>

// The translator and its runtime agree: every function, aggregate and collation the
// emitters can write is registered on a connection under that name with that number of
// arguments, and each one is reached from some T-SQL, the translation naming it and
// preparing on the connection (SQLite checks names and argument counts at prepare time).
class TestTsqlContract : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<TsqlSession> session_;  // registers the runtime as every connection does

    // The argument counts a name is registered with on db_ (-1: any number).
    QSet<int> registered(const QByteArray& name) const {
        QSet<int> counts;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "select narg from pragma_function_list where name = ?1", -1, &st, nullptr) !=
            SQLITE_OK)
            return counts;
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) counts.insert(sqlite3_column_int(st, 0));
        sqlite3_finalize(st);
        return counts;
    }

    // "" when every statement of the translation prepares on db_, else the first error.
    QString prepareError(const QStringList& statements) const {
        for (const QString& sql : statements) {
            sqlite3_stmt* st = nullptr;
            const int rc = sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr);
            sqlite3_finalize(st);
            if (rc != SQLITE_OK) return QString::fromUtf8(sqlite3_errmsg(db_)) + QStringLiteral(" in: ") + sql;
        }
        return QString();
    }

    // The translation of one statement; fails the test when it does not translate.
    QStringList translated(const QString& tsql) const {
        const TsqlSession::Translation t = session_->translate(tsql);
        if (!t.error.isEmpty()) qWarning("%s: %s", qPrintable(tsql), qPrintable(t.error));
        return t.statements;
    }

    // The current row's statement translates to text naming `callee` that prepares on db_.
    void checkEmitted() const {
        QFETCH(QString, tsql);
        QFETCH(QString, callee);
        const QStringList statements = translated(tsql);
        QVERIFY(!statements.isEmpty());
        QVERIFY2(statements.join(QLatin1Char('\n')).contains(callee), qPrintable(statements.join(QLatin1Char('\n'))));
        const QString error = prepareError(statements);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Runs a statement's translation on db_: the last one's rows as "a|b" lines, or "ERROR: ...".
    QString run(const QString& tsql) const {
        const TsqlSession::Translation t = session_->translate(tsql);
        if (!t.error.isEmpty()) return QStringLiteral("ERROR: ") + t.error;
        QStringList rows;
        for (const QString& sql : t.statements) {
            rows.clear();
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
                return QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(db_));
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                QStringList cells;
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
                rows << cells.join(QLatin1Char('|'));
            }
            sqlite3_finalize(st);
            if (rc != SQLITE_DONE) return QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(db_));
        }
        return rows.join(QLatin1Char('\n'));
    }

    // T-SQL that makes the emitters write each function. The table has a column of each
    // kind of type, u with none declared (its values decide).
    struct FunctionCase {
        TsqlContract::Fn fn;
        const char* tsql;
    };
    static const std::vector<FunctionCase>& functionCases() {
        using TsqlContract::Fn;
        static const std::vector<FunctionCase> cases = {
            {Fn::Int, "select cast(m as int) as x from t"},
            {Fn::Money, "select cast(s as money) as x from t"},
            {Fn::Decimal, "select cast(s as decimal(10, 2)) as x from t"},
            {Fn::Float, "select cast(s as float) as x from t"},
            {Fn::Varchar, "select cast(i as varchar(10)) as x from t"},
            {Fn::Fit, "update t set s = s + s"},
            {Fn::Arith, "select u + 1 as x from t"},
            {Fn::Arith, "select -u as x from t"},
            // A second operand that can fail keeps the money operation a call of its own.
            {Fn::MoneyAdd, "select m + cast(s + 'x' as money) as x from t"},
            {Fn::MoneySubtract, "select m - cast(s + 'x' as money) as x from t"},
            {Fn::MoneySubtract, "select -m as x from t"},
            {Fn::MoneyMultiply, "select m * cast(s + 'x' as money) as x from t"},
            {Fn::MoneyDivide, "select m / cast(s + 'x' as money) as x from t"},
            {Fn::MoneyCalc, "select m + m * m as x from t"},
            {Fn::DecimalCalc, "select d + d as x from t"},
            {Fn::DecimalCalc, "select d + d + d + d as x from t"},
            {Fn::DecimalCalc, "select -(d + d) as x from t"},
            {Fn::Div, "select i / i as x from t"},
            {Fn::Div, "select f / f as x from t"},
            {Fn::Div, "select avg(i) as x from t"},
            {Fn::Mod, "select i % i as x from t"},
            {Fn::Mod, "select f % f as x from t"},
            {Fn::Like, "select i from t where s like '[ab]%'"},
            {Fn::LikeEscape, "select i from t where s like 'a!%' escape '!'"},
            {Fn::Left, "select left(s, 2) as x from t"},
            {Fn::Right, "select right(s, 2) as x from t"},
            {Fn::Substring, "select substring(s, 2, 3) as x from t"},
            {Fn::Upper, "select upper(s) as x from t"},
            {Fn::Lower, "select lower(s) as x from t"},
            {Fn::SortKey, "select s from t order by s"},
            // string and numeric functions
            {Fn::CharIndex, "select charindex('a', s, 2) as x from t"},
            {Fn::PatIndex, "select patindex('%a_%', n) as x from t"},
            {Fn::Replace, "select replace(s, 'a', n) as x from t"},
            {Fn::Replicate, "select replicate(s, i) as x from t"},
            {Fn::Replicate, "select space(i) as x from t"},
            {Fn::Stuff, "select stuff(s, 1, 2, 'x') as x from t"},
            {Fn::DataLength, "select datalength(n) as x from t"},
            {Fn::Round, "select round(d, 1) as x from t"},
            {Fn::Round, "select round(u, -1, 1) as x from t"},
            {Fn::Str, "select str(f, 8, 2) as x from t"},
            {Fn::NLike, "select i from t where n like N'[ab]%'"},
            {Fn::NLikeEscape, "select i from t where n like N'a!%' escape '!'"},
            {Fn::RowCount, "select @@rowcount as x"},
            {Fn::Identity, "select scope_identity() as x, @@identity as y"},
            // dates
            {Fn::DateConvert, "select cast(s as datetime) as x from t"},
            {Fn::DateText, "select cast(getdate() as varchar(30)) as x from t"},
            {Fn::DateNow, "select getdate() as x from t"},
            {Fn::DateAdd, "select dateadd(day, i, getdate()) as x from t"},
            {Fn::DateDiff, "select datediff(day, s, getdate()) as x from t"},
            {Fn::DatePartOf, "select year(getdate()) as x from t"},
            {Fn::DateName, "select datename(month, getdate()) as x from t"},
            // CONVERT styles
            {Fn::MoneyStyle, "select convert(varchar(20), m, 1) as x from t"},
            // grouping by several texts
            {Fn::SortKeys, "select s, n, count(*) as x from t group by s, n"},
        };
        return cases;
    }

private Q_SLOTS:
    void init() {
        path_ = dir_.filePath(QStringLiteral("contract.db"));
        QCOMPARE(PayrollFixture(path_).make(QStringLiteral(
                     "create table t (i int, b bigint, m money, d decimal(10, 2), f float, s varchar(10), "
                     "n nvarchar(10), u);")),
                 QString());
        QCOMPARE(sqlite3_open_v2(path_.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        session_ = std::make_unique<TsqlSession>(db_);
        QVERIFY(session_->setupError().isEmpty());
    }
    void cleanup() {
        session_.reset();
        sqlite3_close(db_);
        db_ = nullptr;
    }

    // Every scalar function of the contract, with its number of arguments.
    void functionsAreRegistered() {
        QVERIFY2(!registered("abs").isEmpty(), "pragma_function_list is not available");
        for (const TsqlContract::Fn fn : TsqlContract::kFunctions) {
            const QSet<int> counts = registered(TsqlContract::name(fn));
            QVERIFY2(counts.contains(TsqlContract::arity(fn)),
                     qPrintable(QStringLiteral("%1 with %2 arguments").arg(QLatin1String(TsqlContract::name(fn)))
                                    .arg(TsqlContract::arity(fn))));
        }
    }

    // Every SUM and AVG the contract names, over its whole range of scales, and the exact MIN
    // and MAX, with one argument.
    void aggregatesAreRegistered() {
        using TsqlContract::Aggregate;
        QList<QByteArray> names{TsqlContract::extremeName(false), TsqlContract::extremeName(true)};
        for (const bool average : {false, true}) {
            names << TsqlContract::aggregateName(Aggregate::Values, average)
                  << TsqlContract::aggregateName(Aggregate::MoneyCast, average);
            for (int scale = 0; scale <= TsqlContract::kMaxFixedScale; ++scale)
                names << TsqlContract::aggregateName(Aggregate::Fixed, average, scale);
            for (int scale = 0; scale <= TsqlContract::kMaxDecimalScale; ++scale)
                names << TsqlContract::aggregateName(Aggregate::Decimal, average, scale);
        }
        for (const QByteArray& name : names) QVERIFY2(registered(name) == QSet<int>{1}, name.constData());
    }

    void collationIsRegistered() {
        sqlite3_stmt* st = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db_, "select count(*) from pragma_collation_list where name = ?1", -1, &st, nullptr),
                 SQLITE_OK);
        sqlite3_bind_text(st, 1, TsqlContract::kCollation, -1, SQLITE_STATIC);
        QCOMPARE(sqlite3_step(st), SQLITE_ROW);
        const int found = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        QCOMPARE(found, 1);
    }

    // The emitters' calls of each function: named as the contract names it, and accepted by
    // the connection with the arguments written.
    void emittedFunctionsPrepare_data() {
        QTest::addColumn<QString>("tsql");
        QTest::addColumn<QString>("callee");
        for (const FunctionCase& c : functionCases())
            QTest::newRow(c.tsql) << QString::fromUtf8(c.tsql) << TsqlContract::callee(c.fn) + QLatin1Char('(');
    }
    void emittedFunctionsPrepare() { checkEmitted(); }

    // No function of the contract is left without T-SQL that reaches it above.
    void everyFunctionIsEmitted() {
        QSet<int> reached;
        for (const FunctionCase& c : functionCases()) reached.insert(int(c.fn));
        for (const TsqlContract::Fn fn : TsqlContract::kFunctions)
            QVERIFY2(reached.contains(int(fn)), TsqlContract::name(fn));
    }

    // A call's arguments are written as they are: a "%2" inside one (a LIKE pattern, a text)
    // is the statement's own text, not a place for the next argument.
    void argumentsKeepTheirText_data() {
        QTest::addColumn<QString>("tsql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("varchar of a CASE") << "select cast(case when 'a%2' = 'a5' then 1 else 0 end as varchar(5)) as x"
                                           << "0";
        QTest::newRow("LEFT of a number") << "select left(case when s like '%2%' then 12 else 0 end, 1) as x from t"
                                          << "1";
        QTest::newRow("division") << "select (case when s like '%4' then i else 0 end) / i as x from t" << "1";
        QTest::newRow("text fitted to its column")
            << "update t set s = case when s like '%2%' then s + 'z' else s end; select s from t" << "x24z";
    }
    void argumentsKeepTheirText() {
        QFETCH(QString, tsql);
        QFETCH(QString, expected);
        QCOMPARE(run(QStringLiteral("insert into t (i, s) values (2, 'x24')")), QString());
        const QStringList statements = tsql.split(QStringLiteral("; "));
        for (int i = 0; i + 1 < statements.size(); ++i) QCOMPARE(run(statements[i]), QString());
        QCOMPARE(run(statements.back()), expected);
    }

    // SUM and AVG of each type, MIN and MAX of money and decimals, and the collation, as the
    // emitters write them.
    void emittedAggregatesPrepare_data() {
        using TsqlContract::Aggregate;
        using TsqlContract::aggregateName;
        QTest::addColumn<QString>("tsql");
        QTest::addColumn<QString>("callee");
        const auto row = [](const char* tsql, const QByteArray& name) {
            QTest::newRow(tsql) << QString::fromUtf8(tsql) << QString::fromLatin1(name + '(');
        };
        row("select sum(u) as x from t", aggregateName(Aggregate::Values, false));
        row("select avg(u) as x from t", aggregateName(Aggregate::Values, true));
        row("select sum(m) as x from t", aggregateName(Aggregate::Fixed, false, TsqlContract::kMoneyScale));
        row("select avg(distinct m) as x from t", aggregateName(Aggregate::Fixed, true, TsqlContract::kMoneyScale));
        row("select sum(cast(s as money)) as x from t", aggregateName(Aggregate::MoneyCast, false));
        row("select avg(cast(s as money)) as x from t", aggregateName(Aggregate::MoneyCast, true));
        row("select sum(d) as x from t", aggregateName(Aggregate::Decimal, false, 2));
        row("select avg(d) as x from t", aggregateName(Aggregate::Decimal, true, 6));
        row("select sum(cast(s as decimal(38, 38))) as x from t",
            aggregateName(Aggregate::Decimal, false, TsqlContract::kMaxDecimalScale));
        row("select min(m) as x from t", TsqlContract::extremeName(false));
        row("select max(d) as x from t", TsqlContract::extremeName(true));
        QTest::newRow("collation") << QStringLiteral("select i from t where s > n")
                                   << QStringLiteral(" COLLATE ") + QLatin1String(TsqlContract::kCollation);
    }
    void emittedAggregatesPrepare() { checkEmitted(); }
};

QTEST_GUILESS_MAIN(TestTsqlContract)
#include "tst_tsql_contract.moc"
