#include "data/Connection.h"
#include "PayrollFixture.h"

#include <QTemporaryDir>
#include <QtTest>

// What the server's types do to values an administrator types: whole numbers that leave
// their type's range fail (8115), fixed-length texts come back padded to their length, and
// LIKE on Unicode texts keeps trailing blanks. Each row is a statement and the answer the
// server's documentation gives for it.
class TestTsqlTypes : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path_;

    // A table of each whole-number type at its limits, and fixed-length texts shorter than
    // their columns, as another tool wrote them.
    static QString tablesSql() {
        return QStringLiteral(
            "create table nums (k int, i int, s smallint, t tinyint, b bigint);\n"
            "insert into nums values (1, 2147483647, 32767, 255, 9223372036854775807),\n"
            "  (2, 1, 1, 1, 1), (3, -2147483648, -32768, 0, -9223372036854775808);\n"
            "create table texts (k int, c char(10), n nchar(5), v varchar(10), nv nvarchar(10));\n"
            "insert into texts values (1, 'a', 'b', 'x', 'y'), (2, '工人', '工人', 'z ', 'w '), (3, NULL, NULL, NULL, NULL);\n");
    }

    // "a|b" lines after a header line, values exactly as they came (blanks kept); an error as
    // "ERROR: message".
    static QString rows(Connection& cn, const QString& sql) {
        const auto r = cn.query(sql);
        if (!r) return QStringLiteral("ERROR: ") + r.error().message;
        return PayrollFixture::text(*r);
    }

    void check() {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        Connection cn;
        QVERIFY(cn.open(PayrollFixture(path_).connectString()).ok());
        QCOMPARE(rows(cn, sql), expected);
    }

    static QString overflow(const char* type) {
        return QStringLiteral("ERROR: 将 expression 转换为数据类型 %1 时出现算术溢出错误。").arg(QLatin1String(type));
    }

private Q_SLOTS:
    void init() {
        path_ = dir_.filePath(QStringLiteral("types.db"));
        QCOMPARE(PayrollFixture(path_).make(tablesSql()), QString());
    }

    // int, bigint, smallint, and tinyint: learn.microsoft.com/sql/t-sql/data-types/int-bigint-smallint-and-tinyint-transact-sql
    // (the ranges); + (Addition) and the other arithmetic operators: the result has the type of
    // higher precedence (data-type-precedence-transact-sql); SUM: int for tinyint, smallint and
    // int, bigint for bigint (learn.microsoft.com/sql/t-sql/functions/sum-transact-sql).
    void integerRanges_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("int + int past 2147483647 (int-bigint-smallint-and-tinyint)")
            << "select cast(2147483647 as int) + 1 as x" << overflow("int");
        QTest::newRow("int column + 1 past the range") << "select i + 1 as x from nums where k = 1" << overflow("int");
        QTest::newRow("int column - 1 past the low end") << "select i - 1 as x from nums where k = 3" << overflow("int");
        QTest::newRow("int * int past the range") << "select i * 2 as x from nums where k = 1" << overflow("int");
        QTest::newRow("int within the range") << "select i + 0 as x, i - 1 as y from nums where k = 1"
                                              << "x|y\n2147483647|2147483646";
        QTest::newRow("a chain of small literals needs no check") << "select 5 * 3 - 2 + 7 / 2 as x" << "x\n16";
        QTest::newRow("bigint + int is bigint (data-type-precedence)")
            << "select cast(2147483647 as bigint) + 1 as x" << "x\n2147483648";
        QTest::newRow("bigint past its range") << "select b + 1 as x from nums where k = 1" << overflow("bigint");
        QTest::newRow("bigint * bigint past its range") << "select b * b as x from nums where k = 1"
                                                       << overflow("bigint");
        QTest::newRow("smallint + smallint stays smallint") << "select s + s as x from nums where k = 1"
                                                            << overflow("smallint");
        QTest::newRow("smallint + int is int") << "select s + 1 as x from nums where k = 1" << "x\n32768";
        QTest::newRow("tinyint + tinyint past 255") << "select t + t as x from nums where k = 1" << overflow("tinyint");
        QTest::newRow("tinyint - tinyint below 0") << "select cast(1 as tinyint) - cast(2 as tinyint) as x"
                                                   << overflow("tinyint");
        QTest::newRow("tinyint - int is int") << "select t - 2 as x from nums where k = 2" << "x\n-1";
        QTest::newRow("- of a tinyint is a smallint (subtract-transact-sql, unary minus)")
            << "select -t as x from nums where k = 1" << "x\n-255";
        QTest::newRow("- of the most negative int") << "select -i as x from nums where k = 3" << overflow("int");
        QTest::newRow("most negative int / -1") << "select i / -1 as x from nums where k = 3" << overflow("int");
        QTest::newRow("most negative int / a column of -1")
            << "select a.i / (b.k - 3) as x from nums a, nums b where a.k = 3 and b.k = 2" << overflow("int");
        QTest::newRow("int / -1 within the range") << "select i / -1 as x from nums where k = 1" << "x\n-2147483647";
        QTest::newRow("CAST to tinyint past 255 (cast-and-convert-transact-sql)") << "select cast(300 as tinyint) as x"
                                                                                 << overflow("tinyint");
        QTest::newRow("CAST to smallint past 32767") << "select cast(i as smallint) as x from nums where k = 1"
                                                     << overflow("smallint");
        QTest::newRow("CAST to smallint within") << "select cast(i as smallint) as x from nums where k = 2" << "x\n1";
        QTest::newRow("SUM of int past int's range (sum-transact-sql: int)")
            << "select sum(i) as x from nums where k <= 2" << overflow("int");
        QTest::newRow("AVG of int sums as int (avg-transact-sql)") << "select avg(i) as x from nums where k <= 2"
                                                                  << overflow("int");
        QTest::newRow("SUM of smallint is int") << "select sum(s) as x from nums where k <= 2" << "x\n32768";
        QTest::newRow("SUM of tinyint is int") << "select sum(t) as x from nums" << "x\n256";
        QTest::newRow("SUM of bigint is bigint") << "select sum(b) as x from nums where k >= 2"
                                                 << "x\n-9223372036854775807";
        QTest::newRow("SUM of bigint past its range") << "select sum(b) as x from nums where k <= 2"
                                                      << overflow("bigint");
        QTest::newRow("SUM of int as bigint does not fail") << "select sum(cast(i as bigint)) as x from nums where k <= 2"
                                                            << "x\n2147483648";
    }
    void integerRanges() { check(); }

    // char and varchar (learn.microsoft.com/sql/t-sql/data-types/char-and-varchar-transact-sql)
    // and nchar and nvarchar (nchar-and-nvarchar-transact-sql): char(n) and nchar(n) are fixed
    // length, n bytes (char) or byte-pairs (nchar); a shorter value is padded with blanks.
    // Comparisons pad the shorter side, so trailing blanks never decide one (ANSI_PADDING:
    // learn.microsoft.com/sql/t-sql/statements/set-ansi-padding-transact-sql).
    void fixedLengthText_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("char(10) comes back ten long (char-and-varchar)") << "select c from texts where k = 1"
                                                                       << "c\na         ";
        QTest::newRow("char(10) 'a' + '|' is 'a', nine blanks, '|'") << "select c + '|' as x from texts where k = 1"
                                                                     << "x\na         |";
        QTest::newRow("char counts bytes: two Chinese characters take four")
            << "select c + '|' as x from texts where k = 2" << "x\n工人      |";
        QTest::newRow("nchar counts characters (nchar-and-nvarchar)") << "select n + N'|' as x from texts where k = 2"
                                                                      << "x\n工人   |";
        QTest::newRow("CAST to char(n) pads (cast-and-convert)") << "select cast('a' as char(5)) + '|' as x"
                                                                 << "x\na    |";
        QTest::newRow("CAST to char(n) comes back n long") << "select cast('a' as char(5)) as x" << "x\na    ";
        QTest::newRow("char to varchar keeps the blanks") << "select cast(c as varchar(20)) + '|' as x from texts where k = 1"
                                                         << "x\na         |";
        QTest::newRow("a CASE of char values is char") << "select case when k = 1 then c end + '|' as x from texts where k = 1"
                                                       << "x\na         |";
        QTest::newRow("varchar keeps only its own blanks") << "select v + '|' as x from texts where k = 2" << "x\nz |";
        QTest::newRow("NULL stays NULL") << "select c, c + '|' as x from texts where k = 3" << "c|x\nNULL|NULL";
        QTest::newRow("= ignores the padding (set-ansi-padding)") << "select k from texts where c = 'a'" << "k\n1";
        QTest::newRow("= ignores blanks on either side") << "select k from texts where c = 'a   ' and n = N'b'"
                                                         << "k\n1";
        QTest::newRow("LEN ignores them (len-transact-sql)") << "select len(c) as x from texts where k = 1" << "x\n1";
    }
    void fixedLengthText() { check(); }

    // LIKE (learn.microsoft.com/sql/t-sql/language-elements/like-transact-sql), "Pattern match
    // with LIKE": with Unicode data (nchar, nvarchar) trailing blanks are significant; with
    // non-Unicode data they are not. One Unicode argument makes the match Unicode.
    void unicodeLike_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nchar(5) 'b' holds four blanks: LIKE N'b' fails") << "select k from texts where n like N'b'"
                                                                       << "k";
        QTest::newRow("nchar with a trailing %") << "select k from texts where n like N'b%'" << "k\n1";
        QTest::newRow("nvarchar's own trailing blank counts") << "select k from texts where nv like N'w'" << "k";
        QTest::newRow("and is matched by _") << "select k from texts where nv like N'w_'" << "k\n2";
        QTest::newRow("a class pattern on nvarchar") << "select k from texts where nv like N'[w]'" << "k";
        QTest::newRow("ESCAPE on nvarchar") << "select k from texts where nv like N'w!_' escape '!'" << "k";
        QTest::newRow("varchar: trailing blanks ignored") << "select k from texts where v like 'z'" << "k\n2";
        QTest::newRow("varchar with a class pattern") << "select k from texts where v like '[z]'" << "k\n2";
        QTest::newRow("char: the padding is ignored") << "select k from texts where c like 'a'" << "k\n1";
        QTest::newRow("a Unicode pattern on varchar makes it Unicode") << "select k from texts where v like N'z'"
                                                                       << "k";
    }
    void unicodeLike() { check(); }
};

QTEST_GUILESS_MAIN(TestTsqlTypes)
#include "tst_tsql_types.moc"
