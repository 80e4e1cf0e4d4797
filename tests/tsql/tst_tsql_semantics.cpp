#include "data/Connection.h"
#include "PayrollFixture.h"
#include "tsql/TsqlSession.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

// What SQL Server gives and the stand-in must give too: + on texts and numbers, money
// rounding and exact sums, LIKE classes, TOP, SELECT ... INTO and private # tables, and the
// edges where a wrong translation would give a silently different result.
class TestTsqlSemantics : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path_;

    PayrollFixture fixture() const { return PayrollFixture(path_); }

    // One value, or the error message when the statement fails.
    static QString valueOf(Connection& cn, const QString& sql) {
        const auto r = cn.query(sql);
        if (!r) return QStringLiteral("ERROR: ") + r.error().message;
        if (r->recordCount() == 0) return QStringLiteral("(no row)");
        const Value v = r->value(0);
        return v.isNull() ? QStringLiteral("NULL") : v.toString();
    }

    static QString rows(Connection& cn, const QString& sql) {
        const auto r = cn.query(sql);
        return r ? PayrollFixture::text(*r) : QStringLiteral("ERROR: ") + r.error().message;
    }

    // Asks the raw file, with no function of ours registered.
    QString plainSqlite(const QString& sql) const {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path_.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        QStringList out;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            out << QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(db));
        } else {
            while (sqlite3_step(st) == SQLITE_ROW) {
                QStringList cells;
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
                out << cells.join(QLatin1Char('|'));
            }
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out.join(QLatin1Char('\n'));
    }

    // The stand-in's translation of tsql on the raw file and SQLite's plan of its last
    // statement, one line per step ("ERROR: ..." when it does not translate or prepare).
    struct Planned {
        QStringList statements;
        QStringList plan;
    };
    Planned planOf(const QString& tsql) const {
        Planned p;
        sqlite3* db = nullptr;
        sqlite3_open_v2(path_.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        {
            TsqlSession session(db);
            const TsqlSession::Translation t = session.translate(tsql);
            p.statements = t.statements;
            sqlite3_stmt* st = nullptr;
            if (!t.error.isEmpty() || t.statements.isEmpty()) {
                p.plan << QStringLiteral("ERROR: ") + t.error;
            } else if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + t.statements.last()).toUtf8().constData(), -1, &st,
                                          nullptr) != SQLITE_OK) {
                p.plan << QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(db));
            } else {
                while (sqlite3_step(st) == SQLITE_ROW)
                    p.plan << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return p;
    }

    // A table of statements that give one value (or fail with a message holding `expected`
    // after "ERROR: ").
    void valueTable() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
    }
    void checkValue() {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        Connection cn;
        QVERIFY(cn.open(fixture().connectString()).ok());
        const QString got = valueOf(cn, sql);
        if (expected.startsWith(QLatin1String("ERROR: ")))
            QVERIFY2(got.startsWith(QLatin1String("ERROR: ")) && got.contains(expected.mid(7)), qPrintable(got));
        else
            QCOMPARE(got, expected);
    }

private Q_SLOTS:
    void init() {
        path_ = dir_.filePath(QStringLiteral("semantics.db"));
        QCOMPARE(fixture().make(), QString());
    }

    void plusJoinsTextsAndAddsNumbers_data() {
        valueTable();
        const QString e01 = QStringLiteral(" from paydata where pay_id='E01' and pay_month='01'");
        const QString e02 = QStringLiteral(" from paydata where pay_id='E02' and pay_month='01'");
        QTest::newRow("text + text") << "select 'a' + 'b' as x" << "ab";
        QTest::newRow("text columns") << "select cell_year + cell_month as x from paycell where cell_code='02'"
                                      << "200501";
        QTest::newRow("number columns held as text join") << "select c001 + c002 as x" + e01 << "1000.25200";
        QTest::newRow("int + int") << "select 1 + 2 as x" << "3";
        QTest::newRow("text that is a number + int") << "select '1' + 2 as x" << "3";
        QTest::newRow("empty text + int is 0 + int") << "select c001 + 1 as x" + e02 << "1";
        QTest::newRow("money column + int") << "select b002 + 1 as x" + e02 << "2801";
        QTest::newRow("money + money keeps four decimals") << "select b002 + b002 as x" + e01 << "6001";
        QTest::newRow("NULL + text") << "select c300 + 'x' as x from paydata where pay_id='E03' and pay_month='01'"
                                     << "NULL";
        QTest::newRow("text that is not a number + int")
            << "select 'abc' + 1 as x" << "ERROR: 将 varchar 值 'abc' 转换成数据类型 int 时失败。";
        QTest::newRow("decimal text + int fails like the server")
            << "select c001 + 1 as x" + e01 << "ERROR: '1000.25'";
        QTest::newRow("text + money column") << "select pay_id + b002 as x" + e01 << "ERROR: 'E01'";
        QTest::newRow("text - text") << "select 'a' - 'b' as x" << "ERROR: subtract";
        QTest::newRow("CASE takes the number's type")
            << "select case when 1 = 1 then 'x' else 0 end as x" << "ERROR: 'x'";
        QTest::newRow("text compared with a number is read as one")
            << "select count(*) as x from payitem where item_Dec = '2'" << "6";
        QTest::newRow("text that is no int compared with an int")
            << "select count(*) as x from paydata where c002 > 150" << "ERROR: '100.10'";
    }
    void plusJoinsTextsAndAddsNumbers() { checkValue(); }

    // Formulas and conditions as long as an operator may write them run; nesting past what
    // the server takes fails with its message, never with a crash.
    void longAndDeepStatements_data() {
        valueTable();
        const auto repeat = [](const QString& term, const QString& op, int n) {
            QStringList terms;
            for (int i = 0; i < n; ++i) terms << term;
            return terms.join(op);
        };
        const QString e01 = QStringLiteral(" from paydata where pay_id='E01' and pay_month='01'");
        QTest::newRow("a thousand int terms") << "select " + repeat("1", "+", 990) + " as x" << "990";
        QTest::newRow("precedence in a flat chain")
            << "select 2*(3+4)-(1-2)*3 + 10-(2-3)-4 + 2*3+4*5 - (1+2)*(3+4) as x" << "29";
        QTest::newRow("a long money formula") << "select " + repeat("b002", "+", 200) + " as x" + e01 << "600100";
        QTest::newRow("a long formula turned decimal by a constant")
            << "select 1.5*b002+" + repeat("b002", "+", 300) + " as x" + e01 << "904650.75";
        QTest::newRow("a thousand decimal terms") << "select " + repeat("1.5", "+", 1000) + " as x" << "1500";
        QTest::newRow("beyond SQLite's expression depth")
            << "select " + repeat("1", "+", 1500) + " as x" << "ERROR: 嵌套过深";
        QTest::newRow("a long AND chain")
            << "select count(*) as x from payitem where " + repeat("1 = 1", " and ", 900) << "7";
        QTest::newRow("a long OR chain")
            << "select count(*) as x from payitem where " + repeat("1 = 0", " or ", 900) << "0";
        QTest::newRow("brackets 3000 deep")
            << "select " + QString(3000, u'(') + "1" + QString(3000, u')') + " as x" << "ERROR: 嵌套过深";
        QTest::newRow("NOT 3000 times") << "select 1 as x where " + repeat("not", " ", 3000) + " 1 = 1"
                                        << "ERROR: 嵌套过深";
        QTest::newRow("subqueries 200 deep")
            << "select " + repeat("(select", " ", 200) + " 1" + QString(200, u')') + " as x" << "ERROR: 嵌套过深";
        QTest::newRow("ten thousand terms") << "select " + repeat("1", "+", 10000) + " as x" << "ERROR: 嵌套过深";
    }
    void longAndDeepStatements() { checkValue(); }

    // varchar holds GBK bytes: a Chinese character takes two, a character GBK lacks one ("?").
    void varcharCountsGbkBytes() {
        Connection cn;
        QVERIFY(cn.open(fixture().connectString()).ok());
        const QString tenChinese = QStringLiteral("工资汇总报表设置区段");
        const QString twentyOutside = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(20);
        for (const QString& fits : {tenChinese, twentyOutside})
            QVERIFY2(cn.execute(QStringLiteral("insert into ini (ini_t,ini_n,ini_v) values ('%1','g','')").arg(fits)).ok(),
                     qPrintable(fits));
        const auto tooLong = cn.execute(QStringLiteral("insert into ini (ini_t,ini_n,ini_v) values ('%1','g','')")
                                            .arg(tenChinese + QStringLiteral("a")));
        QVERIFY(!tooLong.ok());
        QCOMPARE(valueOf(cn, QStringLiteral("select count(*) from ini where ini_n='g'")), QStringLiteral("2"));
    }

    void moneyRoundsAndFails_data() {
        valueTable();
        QTest::newRow("empty text is 0") << "select cast('' as money) as x" << "0";
        QTest::newRow("blanks only") << "select cast('   ' as money) as x" << "0";
        QTest::newRow("rounds half away from zero") << "select cast('12.34565' as money) as x" << "12.3457";
        QTest::newRow("negative") << "select cast('-12.34565' as money) as x" << "-12.3457";
        QTest::newRow("groups and blanks") << "select cast(' 1,234.5 ' as money) as x" << "1234.5";
        QTest::newRow("a binary fraction") << "select cast(0.285 as money) as x" << "0.285";
        QTest::newRow("a money literal") << "select $12.34565 as x" << "12.3457";
        QTest::newRow("quotient is cut") << "select cast(2.0 as money)/3 as x" << "0.6666";
        QTest::newRow("negative quotient is cut") << "select cast(-2 as money)/3 as x" << "-0.6666";
        QTest::newRow("product keeps four decimals") << "select cast(0.0003 as money)*cast(0.5 as money) as x"
                                                     << "0.0002";
        QTest::newRow("times a decimal, stored as money")
            << "select cast(cast(0.0003 as money)*0.5 as money) as x" << "0.0002";
        QTest::newRow("division by zero") << "select cast(1 as money)/0 as x" << "ERROR: 零";
        QTest::newRow("not a number") << "select cast('abc' as money) as x"
                                      << "ERROR: 将 varchar 值 'abc' 转换成数据类型 money 时失败。";
        QTest::newRow("money to int rounds") << "select cast(cast(12.5 as money) as int) as x" << "13";
        QTest::newRow("decimal to int cuts") << "select cast(12.5 as int) as x" << "12";
        QTest::newRow("money as text has two decimals")
            << "select cast(cast(1234.5678 as money) as varchar(20)) as x" << "1234.57";
        QTest::newRow("decimal rounds to its scale") << "select cast(12.345 as decimal(10,2)) as x" << "12.35";
        QTest::newRow("decimal overflow") << "select cast(12345 as decimal(4,1)) as x" << "ERROR: numeric";
        QTest::newRow("text to int") << "select cast(' 42 ' as int) as x" << "42";
        QTest::newRow("decimals are exact") << "select 0.1 + 0.2 as x" << "0.3";
        QTest::newRow("varchar cuts text") << "select cast('abcdef' as varchar(3)) as x" << "abc";
    }
    void moneyRoundsAndFails() { checkValue(); }

    // Decimal arithmetic as the server types it (precision and scale of each result from
    // the operands' types, integer constants as the smallest numeric that holds them) and
    // computes it: exact, products rounded and quotients cut at the result's scale.
    void decimalArithmeticInTheServersTypes_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");  // the value at its own scale, or ERROR: ...
        QTest::addColumn<QString>("type");
        const QString e01 = QStringLiteral(" from paydata where pay_id='E01' and pay_month='01'");
        const QString e03 = QStringLiteral(" from paydata where pay_id='E03' and pay_month='01'");
        const QString d38 = QStringLiteral("decimal(38,6)");
        QTest::newRow("a constant keeps its digits") << "select 0.123456 as x" << "0.123456" << "decimal(6,6)";
        QTest::newRow("3.0 is numeric(2,1)") << "select 3.0 as x" << "3.0" << "decimal(2,1)";
        QTest::newRow("2.0/3 is cut at six decimals") << "select 2.0/3 as x" << "0.666666" << "decimal(7,6)";
        QTest::newRow("1/3.0") << "select 1/3.0 as x" << "0.333333" << "decimal(8,6)";
        QTest::newRow("a negative quotient is cut toward zero") << "select -2.0/3 as x" << "-0.666666"
                                                                 << "decimal(7,6)";
        QTest::newRow("int / int is an int") << "select 7/2 as x" << "3" << "integer";
        QTest::newRow("negative int / int") << "select -7/2 as x" << "-3" << "integer";
        QTest::newRow("money / decimal constant * int constant")
            << "select b002/3.0*100000 as x" + e01 << "100016666.6600000" << "decimal(30,7)";
        QTest::newRow("the same with an exact quotient")
            << "select b002/3.0*100000 as x" + e03 << "136670780.0000000" << "decimal(30,7)";
        QTest::newRow("money / int is money, cut") << "select b002/3 as x" + e01 << "1000.1666" << "decimal(19,4)";
        QTest::newRow("money * money is money") << "select b002*b002 as x" + e01 << "9003000.2500"
                                                 << "decimal(19,4)";
        QTest::newRow("money / money is money") << "select b002/b002 as x" + e03 << "1.0000" << "decimal(19,4)";
        QTest::newRow("money * decimal") << "select b002*1.5 as x" + e03 << "6150.18510" << "decimal(22,5)";
        QTest::newRow("smallmoney * decimal") << "select cast(b002 as smallmoney)*1.5 as x" + e03 << "6150.18510"
                                              << "decimal(13,5)";
        QTest::newRow("a sum, then a quotient") << "select (b002 + 0.005)/3 as x" + e01 << "1000.168333"
                                                 << "decimal(22,6)";
        QTest::newRow("decimals add exactly") << "select 0.1 + 0.2 as x" << "0.3" << "decimal(2,1)";
        QTest::newRow("modulo") << "select 10.5 % 3 as x" << "1.5" << "decimal(2,1)";
        QTest::newRow("a constant beyond int is numeric") << "select 2147483648/2 as x" << "1073741824.000000"
                                                          << "decimal(16,6)";
        QTest::newRow("product above 38 digits keeps six decimals")
            << "select cast(1 as decimal(38,10)) * cast(1 as decimal(38,10)) as x" << "1.000000" << d38;
        QTest::newRow("and is rounded there")
            << "select cast(0.123456789 as decimal(38,9)) * cast(1 as decimal(38,9)) as x" << "0.123457" << d38;
        QTest::newRow("quotient above 38 digits keeps six decimals")
            << "select cast(10 as decimal(38,2)) / cast(3 as decimal(10,2)) as x" << "3.333333" << d38;
        QTest::newRow("sum above 38 digits keeps the whole digits")
            << "select cast(1.5 as decimal(38,10)) + cast(1 as decimal(38,0)) as x" << "3" << "decimal(38,0)";
        QTest::newRow("SUM of decimal(10,2)") << "select sum(cast(b002 as decimal(10,2))) as x from paydata where "
                                                 "pay_month='01'"
                                              << "20900.62" << "decimal(38,2)";
        QTest::newRow("AVG of decimal(10,2)") << "select avg(cast(b002 as decimal(10,2))) as x from paydata where "
                                                 "pay_month='01'"
                                              << "4180.124000" << d38;
        QTest::newRow("SUM of money") << "select sum(b002) as x from paydata where pay_month='01'" << "20900.6234"
                                      << "decimal(19,4)";
        QTest::newRow("AVG of money") << "select avg(b002) as x from paydata where pay_month='01'" << "4180.1246"
                                      << "decimal(19,4)";
        QTest::newRow("38 digits exactly")
            << "select cast(cast('12345678901234567890.123456' as decimal(38,6)) * 10 as varchar(50)) as x"
            << "123456789012345678901.234560" << "text";
        QTest::newRow("a product wider than 128 bits, rounded")
            << "select cast(cast('12345678901234567890.1234567890' as decimal(38,10)) * "
               "cast('12345.6789012345' as decimal(38,10)) as varchar(50)) as x"
            << "152415787532387529355288.752935" << "text";
        QTest::newRow("a dividend wider than 128 bits, cut")
            << "select cast(-cast('1234567890123456789012345678.0123456789' as decimal(38,10)) / "
               "cast(3 as decimal(38,10)) as varchar(50)) as x"
            << "-411522630041152263004115226.004115" << "text";
        // 333.3333333333333 has more digits than a double carries: still compared and ordered as a number.
        QTest::newRow("a long quotient compares as a number")
            << "select case when cast(1000 as decimal(10,2))/cast(3 as decimal(10,2)) > 334 then 'yes' else 'no' "
               "end as x"
            << "no" << "text";
        QTest::newRow("and orders as one")
            << "select top 1 pay_id as x from paydata where pay_month='01' "
               "order by cast(b002 as decimal(10,2))/cast(3 as decimal(10,2))"
            << "E02" << "text";
        QTest::newRow("and MAX finds the largest")
            << "select max(cast(b002 as decimal(10,2))/cast(3 as decimal(10,2))) as x from paydata "
               "where pay_month='01'"
            << "2000.0000000000000" << "decimal(23,13)";
        const QString overflow = QStringLiteral("ERROR: 将 expression 转换为数据类型 numeric 时出现算术溢出错误。");
        const QString byZero = QStringLiteral("ERROR: 遇到以零作除数错误。");
        QTest::newRow("overflow past 38 digits")
            << "select cast('10000000000000000000000000000000000000' as decimal(38,0)) * 100 as x" << overflow << "";
        QTest::newRow("overflow of the declared precision") << "select cast(10000.5 as decimal(5,1)) as x" << overflow
                                                            << "";
        QTest::newRow("decimal / 0") << "select 1.0/0 as x" << byZero << "";
        QTest::newRow("money / 0.0") << "select b002/0.0 as x" + e01 << byZero << "";
        QTest::newRow("decimal % 0") << "select 10.5 % 0 as x" << byZero << "";
        QTest::newRow("int / 0") << "select 1/0 as x" << byZero << "";
    }
    void decimalArithmeticInTheServersTypes() {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(QString, type);
        Connection cn;
        QVERIFY(cn.open(fixture().connectString()).ok());
        const auto r = cn.query(sql);
        if (expected.startsWith(QLatin1String("ERROR: "))) {
            QVERIFY(!r.ok());
            QCOMPARE(QStringLiteral("ERROR: ") + r.error().message, expected);
            return;
        }
        QVERIFY2(r.ok(), qPrintable(r ? QString() : r.error().message));
        QCOMPARE(r->recordCount(), 1);
        const Field& f = r->field(0);
        const Value v = r->value(0);
        QString got;
        if (f.type == FieldType::Decimal) {
            got = v.toDecimal().toFixed(v.toDecimal().scale());
            QCOMPARE(QStringLiteral("decimal(%1,%2)").arg(f.precision).arg(f.scale), type);
            QCOMPARE(v.toDecimal().scale(), f.scale);
        } else {
            got = v.toString();
            QCOMPARE(f.type == FieldType::Integer ? QStringLiteral("integer") : QStringLiteral("text"), type);
        }
        QCOMPARE(got, expected);
    }

    void moneySumsAreExact() {
        // 100 000 rows of 0.01 made by SQLite itself, as binary fractions.
        QCOMPARE(fixture().make(QStringLiteral(
                     "create table pennies (amount money, n int);"
                     "with recursive k(i) as (select 1 union all select i + 1 from k where i < 100000) "
                     "insert into pennies select 0.01, 1 from k;")),
                 QString());
        Connection cn;
        QVERIFY(cn.open(fixture().connectString()).ok());
        const auto r = cn.query(QStringLiteral(
            "select sum(amount) as total, count(*) as n, sum(n) as whole, "
            "case when sum(amount) = 1000 then 1 else 0 end as exact from pennies"));
        QVERIFY(r.ok());
        QCOMPARE(r->text(QStringLiteral("total")), QStringLiteral("1000"));
        QCOMPARE(r->field(0).type, FieldType::Decimal);
        QCOMPARE(r->text(QStringLiteral("exact")), QStringLiteral("1"));  // not 1000.0000000001588
        QCOMPARE(r->value(QStringLiteral("n")).kind(), Value::Kind::Integer);
        QCOMPARE(r->value(QStringLiteral("whole")).kind(), Value::Kind::Integer);
        QCOMPARE(r->text(QStringLiteral("whole")), QStringLiteral("100000"));
        QCOMPARE(valueOf(cn, QStringLiteral("select sum(amount) as x from pennies where n = 2")), QStringLiteral("NULL"));
        QCOMPARE(valueOf(cn, QStringLiteral("select sum(pay_id) as x from paydata")),
                 QStringLiteral("ERROR: 操作数数据类型 varchar 对于 sum 运算符无效。"));
    }

    void likeKnowsClassesAndCase_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        QTest::newRow("digit classes") << "c001" << "c[0-2][0-9][0-9]" << true;
        QTest::newRow("outside the class") << "c301" << "c[0-2][0-9][0-9]" << false;
        QTest::newRow("letter class, other case") << "B" << "[a-c]" << true;
        QTest::newRow("listed class") << "y" << "[xyz]" << true;
        QTest::newRow("negated class") << "y" << "[^x]" << true;
        QTest::newRow("negated class, other case") << "X" << "[^x]" << false;
        QTest::newRow("letters in either case") << "ABC" << "abc" << true;
        QTest::newRow("percent") << "工资表" << "工资%" << true;
        QTest::newRow("underscore is one character") << "工资" << "_资" << true;
        QTest::newRow("too few characters") << "工资" << "_" << false;
        QTest::newRow("a literal percent") << "a%b" << "%[%]%" << true;
        QTest::newRow("no percent") << "ab" << "%[%]%" << false;
        QTest::newRow("an unclosed bracket is itself") << "a[b" << "a[b" << true;
        QTest::newRow("percent in the middle") << "c0010" << "c%0" << true;
        QTest::newRow("backtracking") << "aXbXc" << "%X_" << true;
        QTest::newRow("trailing text") << "abcd" << "abc" << false;
    }
    void likeKnowsClassesAndCase() {
        QFETCH(QString, value);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        Connection cn;
        QVERIFY(cn.open(fixture().connectString()).ok());
        const QString sql = QStringLiteral("select case when '%1' like '%2' then 1 else 0 end as m");
        QCOMPARE(valueOf(cn, sql.arg(value, pattern)), matches ? QStringLiteral("1") : QStringLiteral("0"));
        // The same from a column, where a literal prefix also narrows an index range.
        QVERIFY(cn.execute(QStringLiteral("insert into payitem (item_field) values ('%1')").arg(value)).ok());
        const QString count = QStringLiteral(
            "select count(*) as n from payitem where item_name is null and item_field = '%1' and item_field like '%2'");
        QCOMPARE(valueOf(cn, count.arg(value, pattern)), matches ? QStringLiteral("1") : QStringLiteral("0"));
    }

    void likeOnColumns() {
        Connection cn;
        QVERIFY(cn.open(fixture().connectString()).ok());
        QCOMPARE(rows(cn, QStringLiteral("select item_field from payitem where item_field like 'C0%' order by item_field")),
                 QStringLiteral("item_field\nc001\nc002\nc010"));
        QCOMPARE(rows(cn, QStringLiteral("select dept_code from deptment where dept_code like '01_%' order by dept_code")),
                 QStringLiteral("dept_code\n0101\n0102\n0103\n0104"));
        QCOMPARE(rows(cn, QStringLiteral("select item_field from payitem where item_field not like '[bc]%'")),
                 QStringLiteral("item_field\ntax"));
        QCOMPARE(valueOf(cn, QStringLiteral("select count(*) as n from paydata where c300 like '%'")), QStringLiteral("6"));
        QCOMPARE(valueOf(cn, QStringLiteral("select case when 'a_c' like 'a!_c' escape '!' then 1 else 0 end as m")),
                 QStringLiteral("1"));
        QCOMPARE(valueOf(cn, QStringLiteral("select case when 'abc' like 'a!_c' escape '!' then 1 else 0 end as m")),
                 QStringLiteral("0"));
    }

    void topAndDistinct() {
        Connection cn;
        QVERIFY(cn.open(fixture().connectString()).ok());
        QCOMPARE(rows(cn, QStringLiteral("select top 2 pay_id from paydata order by pay_id")),
                 QStringLiteral("pay_id\nE01\nE01"));
        QCOMPARE(rows(cn, QStringLiteral("select distinct top 2 pay_id from paydata order by pay_id")),
                 QStringLiteral("pay_id\nE01\nE02"));
        QCOMPARE(rows(cn, QStringLiteral("select top (1) pay_id from paydata order by pay_id desc")),
                 QStringLiteral("pay_id\nE05"));
        QCOMPARE(rows(cn, QStringLiteral("select top 0 pay_id from paydata")), QStringLiteral("pay_id"));
        QVERIFY(valueOf(cn, QStringLiteral("select distinct pay_id from paydata order by pay_post"))
                    .contains(QStringLiteral("DISTINCT")));
        QVERIFY(valueOf(cn, QStringLiteral("select pay_post, count(*) as n from paydata group by pay_month"))
                    .contains(QStringLiteral("pay_post")));
    }

    void joinsSubqueriesAndFunctions_data() {
        valueTable();
        QTest::newRow("left join with an extra condition")
            << "select count(p.pay_id) as n from deptment d left join paydata p on p.dept_id = d.dept_id and "
               "p.pay_month = '02' where d.dept_code = '0103'"
            << "0";
        QTest::newRow("in a subquery")
            << "select count(*) as n from paydata where dept_id in (select dept_id from deptment where Z = '0')" << "1";
        QTest::newRow("correlated exists")
            << "select count(*) as n from deptment d where exists (select 1 from paydata p where p.dept_id = d.dept_id "
               "and p.pay_month = '02')"
            << "2";
        QTest::newRow("isnull") << "select isnull(c300, '无') as x from paydata where pay_id = 'E03' and pay_month = '01'"
                                << "无";
        QTest::newRow("simple case") << "select case item_type when '2' then 'a' when '8' then 'b' else 'c' end as x "
                                        "from payitem where item_field = 'b003'"
                                     << "b";
        QTest::newRow("len ignores trailing blanks") << "select len('财务部  ') as x" << "3";
        QTest::newRow("left of Chinese") << "select left('财务部', 2) as x" << "财务";
        QTest::newRow("right of Chinese") << "select right('总公司财务部', 3) as x" << "财务部";
        QTest::newRow("substring before the start") << "select substring('abcdef', 0, 3) as x" << "ab";
        QTest::newRow("negative length") << "select left('abc', -1) as x" << "ERROR: left";
        QTest::newRow("ltrim and rtrim") << "select '[' + ltrim(rtrim('  a b  ')) + ']' as x" << "[a b]";
        QTest::newRow("upper") << "select upper('abc') as x" << "ABC";
        QTest::newRow("a Chinese alias") << "select dept_name as 部门 from deptment where dept_code = '0101'" << "财务部";
        QTest::newRow("a trailing blank in a literal is ignored")
            << "select dept_name from deptment where dept_code = '0101   '" << "财务部";
        QTest::newRow("dbo prefix on a column") << "select dbo.deptment.dept_name from dbo.deptment where dept_id = '3'"
                                                << "人事部";
        QTest::newRow("Or and AND in any case")
            << "select count(*) as n from payitem where item_type = '2' Or item_type = '8' aNd item_Dec = 2" << "4";
        QTest::newRow("ambiguous column")
            << "select dept_id from paydata join deptment on deptment.dept_id = paydata.dept_id"
            << "ERROR: 列名 'dept_id' 不明确。";
        QTest::newRow("alias hides the table name")
            << "select paydata.pay_id from paydata a" << "ERROR: 列名 'paydata.pay_id' 无效。";
    }
    void joinsSubqueriesAndFunctions() { checkValue(); }

    void selectIntoCopiesTheLayout() {
        Connection cn;
        QVERIFY(cn.open(fixture().connectString()).ok());
        QVERIFY(cn.execute(QStringLiteral(
                               "select pay_id, b002 as pay, count(*) as n, sum(b002) as total, cell_code = 'x' + pay_post, "
                               "cast(c001 as money) as base into copied from paydata group by pay_id, b002, pay_post, c001"))
                    .ok());
        // Plain SQLite sees SQL Server types in the new table and needs none of our functions.
        QCOMPARE(plainSqlite(QStringLiteral("select name || ' ' || type from pragma_table_info('copied')")),
                 QStringLiteral("pay_id varchar(10)\npay money\nn INT\ntotal money\ncell_code varchar(21)\nbase money"));
        QCOMPARE(plainSqlite(QStringLiteral("select count(*) from copied")), QStringLiteral("7"));
        const auto r = cn.query(QStringLiteral("select * from copied where pay_id = 'E02'"));
        QVERIFY(r.ok());
        QCOMPARE(r->field(r->fieldIndex(QStringLiteral("pay"))).type, FieldType::Decimal);
        QCOMPARE(r->field(r->fieldIndex(QStringLiteral("base"))).type, FieldType::Decimal);
        QCOMPARE(r->text(QStringLiteral("base")), QStringLiteral("0"));
        QCOMPARE(r->field(r->fieldIndex(QStringLiteral("cell_code"))).type, FieldType::Text);
        QCOMPARE(r->text(QStringLiteral("cell_code")), QStringLiteral("x出纳"));

        QVERIFY(valueOf(cn, QStringLiteral("select pay_id into copied from paydata")).contains(QStringLiteral("copied")));
        QVERIFY(valueOf(cn, QStringLiteral("select count(*) into nameless from paydata"))
                    .contains(QStringLiteral("列名")));
    }

    void hashTablesArePrivateToTheirConnection() {
        Connection a, b;
        QVERIFY(a.open(fixture().connectString()).ok());
        QVERIFY(b.open(fixture().connectString()).ok());
        QVERIFY(a.execute(QStringLiteral("select pay_id, b002 into #work from paydata where pay_month = '01'")).ok());
        QCOMPARE(valueOf(a, QStringLiteral("select count(*) as n from #work")), QStringLiteral("5"));
        QCOMPARE(valueOf(b, QStringLiteral("select count(*) as n from #work")), QStringLiteral("ERROR: 对象名 '#work' 无效。"));
        // The other connection may have its own table of that name.
        QVERIFY(b.execute(QStringLiteral("select pay_id into #work from paydata where pay_month = '02'")).ok());
        QCOMPARE(valueOf(b, QStringLiteral("select count(*) as n from #work")), QStringLiteral("2"));
        QCOMPARE(valueOf(a, QStringLiteral("select count(*) as n from #work")), QStringLiteral("5"));
        QCOMPARE(plainSqlite(QStringLiteral("select count(*) from sqlite_master where name like '#%'")), QStringLiteral("0"));

        a.close();
        QVERIFY(a.open(fixture().connectString()).ok());
        QCOMPARE(valueOf(a, QStringLiteral("select count(*) as n from #work")), QStringLiteral("ERROR: 对象名 '#work' 无效。"));
        QVERIFY(b.execute(QStringLiteral("drop table #work")).ok());
        QVERIFY(!b.execute(QStringLiteral("drop table #work")).ok());
    }

    void droppingAMissingTableFails() {
        Connection cn;
        QVERIFY(cn.open(fixture().connectString()).ok());
        const auto r = cn.execute(QStringLiteral("DROP TABLE tmpYearSum"));
        QVERIFY(!r.ok());
        QVERIFY2(r.error().message.contains(QStringLiteral("tmpYearSum")), qPrintable(r.error().message));
        // The server's number for it, which tells "not there" from every other failure.
        QCOMPARE(r.error().serverError, ServerError::kCannotDrop);
        const auto made = cn.execute(QStringLiteral("SELECT pay_id INTO deptment FROM paydata"));
        QVERIFY(!made.ok());
        QCOMPARE(made.error().serverError, ServerError::kObjectExists);
        QVERIFY(cn.execute(QStringLiteral("DROP TABLE IF EXISTS tmpYearSum")).ok());
        QVERIFY(cn.execute(QStringLiteral("create table t1 (a int)")).ok());
        QVERIFY(cn.execute(QStringLiteral("drop table t1")).ok());
        QVERIFY(!cn.execute(QStringLiteral("drop table t1")).ok());
    }

    // A translation kept for a statement text must follow the tables when they change.
    void sameTextFollowsTheSchema() {
        Connection cn;
        QVERIFY(cn.open(fixture().connectString()).ok());
        const QString read = QStringLiteral("select * from #t");
        QVERIFY(cn.execute(QStringLiteral("create table #t (a int)")).ok());
        QCOMPARE(rows(cn, read), QStringLiteral("a"));
        QVERIFY(cn.execute(QStringLiteral("drop table #t")).ok());
        QVERIFY(cn.execute(QStringLiteral("create table #t (a int not null, b varchar(5) default '', "
                                          "constraint pk_t primary key (a))")).ok());
        QVERIFY(cn.execute(QStringLiteral("create unique index ix_t on #t (b desc)")).ok());
        QVERIFY(cn.execute(QStringLiteral("insert into #t (a) values (1)")).ok());
        QCOMPARE(rows(cn, read), QStringLiteral("a|b\n1|"));
        QVERIFY(!cn.execute(QStringLiteral("insert into #t (a, b) values (1, 'x')")).ok());
    }

    void unsupportedSyntaxIsNamed_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("construct");
        QTest::newRow("cte") << "with x as (select 1 as a) select a from x" << "WITH";
        // (UNION and the other set operations are taken now: tst_tsql_sets.)
        QTest::newRow("offset") << "select pay_id from paydata order by pay_id offset 1 rows" << "OFFSET ... FETCH";
        QTest::newRow("window") << "select sum(b002) over () as x from paydata" << "OVER";
        QTest::newRow("right join") << "select * from paydata right join deptment on 1 = 1" << "RIGHT JOIN";
        QTest::newRow("procedure") << "exec sp_who" << "EXEC";
        QTest::newRow("variable") << "select @x" << "@x";
        QTest::newRow("truncate") << "truncate table ini" << "TRUNCATE";
        QTest::newRow("view") << "create view v as select ini_t from ini" << "CREATE VIEW";
        QTest::newRow("function") << "select soundex(c300) as x from paydata" << "SOUNDEX";
        QTest::newRow("table hint") << "select * from ini with (nolock)" << "WITH (...)";
        QTest::newRow("SQLite's own dialect") << "create temp table t (a int)" << "CREATE TEMP";
        QTest::newRow("derived table") << "select * from (select 1 as a) x" << "派生表";
        QTest::newRow("update from") << "update ini set ini_v = 'x' from ini" << "UPDATE ... FROM";
        QTest::newRow("other schema") << "select * from sys.objects" << "sys.objects";
        QTest::newRow("transactions") << "begin tran" << "BEGIN";
    }
    void unsupportedSyntaxIsNamed() {
        QFETCH(QString, sql);
        QFETCH(QString, construct);
        Connection cn;
        QVERIFY(cn.open(fixture().connectString()).ok());
        const auto r = cn.execute(sql);
        QVERIFY(!r.ok());
        QVERIFY2(r.error().message.startsWith(QStringLiteral("不支持")) && r.error().message.contains(construct),
                 qPrintable(r.error().message));
        QCOMPARE(r.error().statement, sql);
    }

    void quotesAndBatches() {
        Connection cn;
        QVERIFY(cn.open(fixture().connectString()).ok());
        const QString odd = QStringLiteral("it''s; -- /* \"x\" */ [y]");
        QVERIFY(cn.execute(QStringLiteral("insert into ini (ini_t,ini_n,ini_v) values ('LUD515', '7','%1')").arg(odd)).ok());
        QCOMPARE(valueOf(cn, QStringLiteral("select ini_v from ini where ini_n = '7' and ini_t ='LUD515'")),
                 QStringLiteral("it's; -- /* \"x\" */ [y]"));
        QCOMPARE(valueOf(cn, QStringLiteral("select ini_v from ini where ini_v = 'it''s; -- /* \"x\" */ [y]'")),
                 QStringLiteral("it's; -- /* \"x\" */ [y]"));

        // Statements separated by ";" or by a new line run one after the other.
        auto n = cn.execute(QStringLiteral("insert into ini (ini_t,ini_n,ini_v) values ('A','1','x');"
                                           "insert into ini (ini_t,ini_n,ini_v) values ('A','2','y')\n"
                                           "update ini set ini_v = ini_v + '!' where ini_t = 'A'"));
        QVERIFY(n.ok());
        QCOMPARE(*n, qint64(4));
        QCOMPARE(rows(cn, QStringLiteral("select ini_v from ini where ini_t = 'A' order by ini_n")),
                 QStringLiteral("ini_v\nx!\ny!"));
        // The first statement that gives rows is the result.
        QCOMPARE(rows(cn, QStringLiteral("select 1 as a; select 2 as b")), QStringLiteral("a\n1"));
        // A later statement sees what an earlier one made.
        QCOMPARE(rows(cn, QStringLiteral("select pay_id into #p from paydata where pay_month = '02'\n"
                                         "select count(*) as n from #p")),
                 QStringLiteral("n\n2"));
    }

    // An index serves column = 'literal', a join on an indexed key and a LIKE with a literal
    // prefix: these equalities stay binary (the server's collation applies everywhere else).
    void indexesServePlainComparisons_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("plan");
        QTest::newRow("equality") << "select dept_name from deptment where dept_code = '0101'"
                                  << "USING INDEX ix_dept_code (dept_code=?)";
        QTest::newRow("equality, trailing blanks") << "select dept_name from deptment where dept_code = '0101  '"
                                                   << "USING INDEX ix_dept_code (dept_code=?)";
        QTest::newRow("two columns") << "select pay_id from paydata where pay_year='2005' and pay_month='01'"
                                     << "USING INDEX ix_paydata_period (pay_year=? AND pay_month=?)";
        QTest::newRow("like prefix") << "select dept_name from deptment where dept_code like '01%'"
                                     << "USING INDEX ix_dept_code (dept_code>? AND dept_code<?)";
        QTest::newRow("in list") << "select dept_name from deptment where dept_code in ('0101','0102')"
                                 << "USING INDEX ix_dept_code (dept_code=?)";
        QTest::newRow("join on a key")
            << "select d.dept_name from paydata p join deptment d on d.dept_id = p.dept_id "
               "where p.pay_year = '2005' and p.pay_month = '01'"
            << "USING INDEX sqlite_autoindex_deptment_1 (dept_id=?)";
    }
    void indexesServePlainComparisons() {
        QFETCH(QString, sql);
        QFETCH(QString, plan);
        const Planned p = planOf(sql);
        QCOMPARE(p.statements.size(), 1);
        const QString details = p.plan.join(QLatin1Char('\n'));
        QVERIFY2(details.contains(QStringLiteral("SEARCH")) && details.contains(plan), qPrintable(details));
    }

    // ORDER BY of GROUP BY keys alone is answered by the grouping's one sort: the groups are
    // those of the collation (case and trailing blanks aside), in the ORDER BY's order, rows
    // equal in it by the remaining keys. TOP and an ORDER BY of anything else keep their own sort.
    void groupedOrderSortsOnce_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("sorts");
        // The items are named apart from the columns: ORDER BY a is then the column, not an item.
        const QString items = QStringLiteral("select upper(rtrim(a)) as ua, upper(b) as ub, sum(n) as s from g ");
        QTest::newRow("one key, descending") << items + "group by a, b order by b desc" << "ua|ub|s\nX|B|3\nX|A|4\nY|A|8" << 1;
        QTest::newRow("keys in another order") << items + "group by a, b order by b, a" << "ua|ub|s\nX|A|4\nY|A|8\nX|B|3" << 1;
        QTest::newRow("every key") << items + "group by a, b order by a desc, b desc" << "ua|ub|s\nY|A|8\nX|B|3\nX|A|4" << 1;
        QTest::newRow("by an item's name") << "select upper(a) as k, sum(n) as s from g group by a order by k" << "k|s\nX|7\nY|8" << 2;
        QTest::newRow("by a sum") << items + "group by a, b order by sum(n)" << "ua|ub|s\nX|B|3\nX|A|4\nY|A|8" << 2;
        QTest::newRow("under TOP") << "select top 2 " + items.mid(7) + "group by a, b order by b" << "ua|ub|s\nX|A|4\nY|A|8" << 2;
    }
    void groupedOrderSortsOnce() {
        QFETCH(QString, sql);
        QFETCH(QString, rows);
        QFETCH(int, sorts);
        Connection cn;
        QVERIFY(cn.open(fixture().connectString()).ok());
        QVERIFY(cn.execute(QStringLiteral("create table g (a varchar(5), b varchar(5), n int)")).ok());
        QVERIFY(cn.execute(QStringLiteral("insert into g values ('x', 'B', 1), ('X ', 'b', 2), ('y', 'a', 3), "
                                          "('x', 'a', 4), ('Y', 'A  ', 5)")).ok());
        QCOMPARE(this->rows(cn, sql), rows);
        const QStringList plan = planOf(sql).plan;
        QCOMPARE(plan.filter(QRegularExpression(QStringLiteral("^USE TEMP B-TREE"))).size(), sorts);
    }

    // Several texts grouped by one joined key keep the collation's groups and order: NULL
    // before '', a text before a longer one it begins, case and trailing blanks aside; and an
    // ORDER BY that is not the keys ascending keeps its own order.
    void groupingBySeveralTexts_data() {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("sums");
        QTest::addColumn<bool>("joined");
        QTest::newRow("keys ascending") << "a, b" << "1 2 12 64 128 16 32" << true;
        QTest::newRow("second key first") << "b, a" << "64 128 1 2 12 16 32" << true;
        QTest::newRow("descending") << "a desc, b desc" << "32 16 128 64 12 2 1" << false;
    }
    void groupingBySeveralTexts() {
        QFETCH(QString, order);
        QFETCH(QString, sums);
        QFETCH(bool, joined);
        Connection cn;
        QVERIFY(cn.open(fixture().connectString()).ok());
        QVERIFY(cn.execute(QStringLiteral("create table h (a varchar(5), b nvarchar(5), n int)")).ok());
        QVERIFY(cn.execute(QStringLiteral("insert into h values (NULL, 'x', 1), ('', 'x', 2), ('a', 'x', 4), "
                                          "('A ', 'X', 8), ('ab', 'x', 16), ('abc', 'x', 32), ('ab', NULL, 64), "
                                          "('ab', '', 128)")).ok());
        const QString sql = QStringLiteral("select sum(n) as s from h group by a, b order by ") + order;
        const auto r = cn.query(sql);
        QVERIFY2(r.ok(), r.ok() ? "" : qPrintable(r.error().message));
        QStringList got;
        for (const RecordSet::Row& row : r->allRows()) got << row[0].toString();
        QCOMPARE(got.join(QLatin1Char(' ')), sums);
        QCOMPARE(planOf(sql).statements.join(QString()).contains(QLatin1String("tsql_sortkeys(")), joined);
    }

    // The exact sum also works as a window function on the raw connection.
    void sumIsAWindowFunctionToo() {
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open_v2(path_.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        QString out;
        {
            TsqlSession session(db);
            sqlite3_stmt* st = nullptr;
            QCOMPARE(sqlite3_prepare_v2(db,
                                        "select tsql_sum_4(b002) over (order by b002 rows between 1 preceding and "
                                        "current row) from paydata where pay_month = '01' order by b002",
                                        -1, &st, nullptr),
                     SQLITE_OK);
            while (sqlite3_step(st) == SQLITE_ROW) out += QString::number(sqlite3_column_double(st, 0), 'f', 4) + QLatin1Char(' ');
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        QCOMPARE(out, QStringLiteral("2800.0000 5800.5000 7100.6234 9100.1234 11000.0000 "));
    }
};

QTEST_GUILESS_MAIN(TestTsqlSemantics)
#include "tst_tsql_semantics.moc"
