#include "data/Connection.h"
#include "PayrollFixture.h"
#include "ScalarProbe.h"

#include <QTemporaryDir>
#include <QtTest>

// The string functions and the functions of NULL, as Microsoft's T-SQL reference documents
// them (each row names its page under learn.microsoft.com/sql/t-sql/): the value, NULL or
// the server's message, and the column type SELECT ... INTO makes of the result. The
// database is as the suite's are: Chinese_PRC_CI_AS, varchar in code page 936 (GBK).
class TestTsqlStrings : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path_;

    // One row of texts and numbers, a NULL among them.
    static QString rowSql() {
        return QStringLiteral(
            "create table s (id int, v varchar(10), n nvarchar(10), m money, d decimal(10,2), i int, nul varchar(10),"
            " nnul nvarchar(10), big varchar(20));\n"
            "insert into s values (1, 'abc', '工资', 12.5, 3.25, 7, NULL, NULL, 'Reflectors are');\n");
    }

    static void columns() { ScalarProbe::addColumns(); }
    void check() { ScalarProbe::checkRow(path_, QStringLiteral("s")); }

private Q_SLOTS:
    void init() {
        path_ = dir_.filePath(QStringLiteral("strings.db"));
        QCOMPARE(PayrollFixture(path_).make(rowSql()), QString());
    }

    // language-elements/coalesce-transact-sql: the first argument that is not NULL, typed as
    // the argument of the highest data type precedence; not all may be the NULL constant.
    // functions/nullif-transact-sql: NULL when the two are equal, else the first, typed as it.
    void nullFunctions_data() {
        columns();
        QTest::newRow("coalesce-transact-sql: the third value")
            << "COALESCE(NULL, NULL, 'third_value', 'fourth_value')" << "third_value" << "varchar(12)";
        QTest::newRow("coalesce-transact-sql: a NULL column passes to the next") << "COALESCE(nul, v)" << "abc"
                                                                                << "varchar(10)";
        QTest::newRow("coalesce-transact-sql: nvarchar") << "COALESCE(nnul, n)" << "工资" << "nvarchar(10)";
        QTest::newRow("coalesce-transact-sql: int has precedence over varchar") << "COALESCE(nul, 5)" << "5" << "int";
        QTest::newRow("coalesce-transact-sql: money over int") << "COALESCE(m, 1)" << "12.5000" << "money";
        QTest::newRow("coalesce-transact-sql: a text that is no int fails as CASE does")
            << "COALESCE('x', 5)" << "ERROR: 在将 varchar 值 'x' 转换成数据类型 int 时失败。" << "";
        QTest::newRow("coalesce-transact-sql: all NULL") << "COALESCE(nul, nnul)" << "NULL" << "nvarchar(10)";
        QTest::newRow("coalesce-transact-sql: at least one typed NULL")
            << "COALESCE(NULL, NULL)" << "ERROR: COALESCE 的参数中至少有一个必须是非 NULL 常量的表达式。" << "";
        QTest::newRow("coalesce-transact-sql: one argument") << "COALESCE(v)"
                                                             << "ERROR: COALESCE 函数至少需要 2 个参数。" << "";
        QTest::newRow("nullif-transact-sql: equal") << "NULLIF(4, 4)" << "NULL" << "int";
        QTest::newRow("nullif-transact-sql: not equal") << "NULLIF(4, 2)" << "4" << "int";
        QTest::newRow("nullif-transact-sql: texts compare under the collation") << "NULLIF(v, 'ABC')" << "NULL"
                                                                                 << "varchar(10)";
        QTest::newRow("nullif-transact-sql: other text") << "NULLIF(v, 'abd')" << "abc" << "varchar(10)";
        QTest::newRow("nullif-transact-sql: varchar converted to the int") << "NULLIF(i, '7')" << "NULL" << "int";
        QTest::newRow("nullif-transact-sql: '' is 0 as an int") << "NULLIF(0, '')" << "NULL" << "int";
        QTest::newRow("nullif-transact-sql: decimal keeps its type") << "NULLIF(d, 1)" << "3.25"
                                                                     << "decimal(10,2)";
        QTest::newRow("nullif-transact-sql: decimal equal") << "NULLIF(d, 3.250)" << "NULL" << "decimal(10,2)";
        QTest::newRow("nullif-transact-sql: NULL first stays NULL") << "NULLIF(nul, 'a')" << "NULL" << "";
        QTest::newRow("nullif-transact-sql: the NULL constant first")
            << "NULLIF(NULL, 1)"
            << "ERROR: NULLIF 的第一个参数的类型不能是 NULL 常量，因为第一个参数的类型必须是已知的。" << "";
    }
    void nullFunctions() { check(); }

    // functions/charindex-transact-sql, patindex-transact-sql: 1-based positions, 0 when not
    // found, NULL when a text is NULL, int; compared under the input's collation
    // (Chinese_PRC_CI_AS: case and width ignored, accents not).
    void searching_data() {
        columns();
        const QString doc = QStringLiteral("'Reflectors are vital safety components of your bicycle.'");
        QTest::newRow("charindex-transact-sql: bicycle") << "CHARINDEX('bicycle', " + doc + ")" << "48" << "int";
        QTest::newRow("charindex-transact-sql: from position 5") << "CHARINDEX('vital', " + doc + ", 5)" << "16"
                                                                 << "";
        QTest::newRow("charindex-transact-sql: not found") << "CHARINDEX('bike', " + doc + ")" << "0" << "";
        QTest::newRow("charindex-transact-sql: from position 4")
            << "CHARINDEX('is', 'This is a string', 4)" << "6" << "";
        QTest::newRow("charindex-transact-sql: start before 1 is the start")
            << "CHARINDEX('is', 'This is a string', -5)" << "3" << "";
        QTest::newRow("charindex-transact-sql: start past the end") << "CHARINDEX('is', 'This is a string', 20)"
                                                                    << "0" << "";
        QTest::newRow("charindex-transact-sql: a case-insensitive collation") << "CHARINDEX('TEST', 'This is a Test')"
                                                                              << "11" << "";
        QTest::newRow("charindex-transact-sql: width-insensitive") << "CHARINDEX('ＡＢ', 'xab')" << "2" << "";
        QTest::newRow("charindex-transact-sql: accent-sensitive") << "CHARINDEX('e', 'café')" << "0" << "";
        QTest::newRow("charindex-transact-sql: Chinese, in characters") << "CHARINDEX('资', n)" << "2" << "";
        QTest::newRow("charindex-transact-sql: NULL") << "CHARINDEX(nul, v)" << "NULL" << "int";
        QTest::newRow("patindex-transact-sql: ensure") << "PATINDEX('%ensure%', 'please ensure the door is locked')"
                                                       << "8" << "int";
        QTest::newRow("patindex-transact-sql: _ stands for one character")
            << "PATINDEX('%en_ure%', 'please ensure the door is locked')" << "8" << "";
        QTest::newRow("patindex-transact-sql: a class")
            << "PATINDEX('%[^ 0-9A-Za-z]%', 'Please ensure the door is locked!')" << "33" << "";
        QTest::newRow("patindex-transact-sql: first character") << "PATINDEX('a%', 'abc')" << "1" << "";
        QTest::newRow("patindex-transact-sql: last character") << "PATINDEX('%a', 'cba')" << "3" << "";
        QTest::newRow("patindex-transact-sql: not found") << "PATINDEX('%z%', v)" << "0" << "";
        QTest::newRow("patindex-transact-sql: Chinese, in characters") << "PATINDEX('%资%', n)" << "2" << "";
        QTest::newRow("patindex-transact-sql: NULL") << "PATINDEX('%a%', nul)" << "NULL" << "";
    }
    void searching() { check(); }

    // functions/replace-, replicate-, space-, stuff-transact-sql: the texts they make, NULL
    // where the pages say, nvarchar when an nvarchar takes part, cut at 8000 bytes.
    void building_data() {
        columns();
        QTest::newRow("replace-transact-sql: cde") << "REPLACE('abcdefghicde', 'cde', 'xxx')" << "abxxxfghixxx"
                                                   << "varchar(8000)";
        QTest::newRow("replace-transact-sql: compares under the collation")
            << "REPLACE('This is a Test', 'test', 'desk')" << "This is a desk" << "";
        QTest::newRow("replace-transact-sql: an empty pattern changes nothing") << "REPLACE(v, '', 'x')" << "abc"
                                                                                << "";
        QTest::newRow("replace-transact-sql: NULL") << "REPLACE(v, 'b', NULL)" << "NULL" << "";
        QTest::newRow("replace-transact-sql: nvarchar") << "REPLACE(n, '资', '薪')" << "工薪" << "nvarchar(4000)";
        QTest::newRow("replicate-transact-sql: 0000T") << "REPLICATE('0', 4) + 'T'" << "0000T" << "";
        QTest::newRow("replicate-transact-sql: the type of its text") << "REPLICATE(n, 2)" << "工资工资"
                                                                      << "nvarchar(4000)";
        QTest::newRow("replicate-transact-sql: negative is NULL") << "REPLICATE('ab', -1)" << "NULL" << "";
        QTest::newRow("replicate-transact-sql: zero times") << "REPLICATE('ab', 0) + '|'" << "|" << "";
        QTest::newRow("replicate-transact-sql: cut at 8000 bytes") << "DATALENGTH(REPLICATE('工', 5000))" << "8000"
                                                                   << "";
        QTest::newRow("space-transact-sql") << "'a' + SPACE(2) + 'b'" << "a  b" << "";
        QTest::newRow("space-transact-sql: varchar") << "SPACE(3)" << "   " << "varchar(8000)";
        QTest::newRow("space-transact-sql: negative is NULL") << "SPACE(-1)" << "NULL" << "";
        QTest::newRow("stuff-transact-sql: abcdef") << "STUFF('abcdef', 2, 3, 'ijklmn')" << "aijklmnef" << "";
        QTest::newRow("stuff-transact-sql: length past the end") << "STUFF('abc', 2, 4, 'gg')" << "agg" << "";
        QTest::newRow("stuff-transact-sql: length 0 inserts") << "STUFF('abc', 1, 0, 'x')" << "xabc" << "";
        QTest::newRow("stuff-transact-sql: NULL replacement deletes") << "STUFF('abcdef', 2, 3, NULL)" << "aef"
                                                                      << "";
        QTest::newRow("stuff-transact-sql: start past the end") << "STUFF('abc', 4, 1, 'gg')" << "NULL" << "";
        QTest::newRow("stuff-transact-sql: start 0") << "STUFF('abc', 0, 1, 'x')" << "NULL" << "";
        QTest::newRow("stuff-transact-sql: negative length") << "STUFF('abc', 1, -1, 'x')" << "NULL" << "";
        QTest::newRow("stuff-transact-sql: nvarchar") << "STUFF(n, 1, 1, '薪')" << "薪资" << "nvarchar(4000)";
    }
    void building() { check(); }

    // functions/datalength-transact-sql: bytes, int; trailing blanks count; varchar in the
    // databases' code page 936 (a Chinese character is 2 bytes), nvarchar 2 a character;
    // numbers their storage size (data-types/int-bigint-smallint-and-tinyint-transact-sql,
    // money-and-smallmoney-transact-sql, decimal-and-numeric-transact-sql).
    void dataLength_data() {
        columns();
        QTest::newRow("datalength-transact-sql: trailing blanks count") << "DATALENGTH('abc ')" << "4" << "int";
        QTest::newRow("datalength-transact-sql: leading blanks count") << "DATALENGTH(' abc')" << "4" << "";
        QTest::newRow("datalength-transact-sql: varchar, GBK") << "DATALENGTH('工资a')" << "5" << "";
        QTest::newRow("datalength-transact-sql: nvarchar column") << "DATALENGTH(n)" << "4" << "";
        QTest::newRow("datalength-transact-sql: N'abc'") << "DATALENGTH(N'abc')" << "6" << "";
        QTest::newRow("datalength-transact-sql: int") << "DATALENGTH(i)" << "4" << "";
        QTest::newRow("datalength-transact-sql: bigint") << "DATALENGTH(CAST(i AS bigint))" << "8" << "";
        QTest::newRow("datalength-transact-sql: money") << "DATALENGTH(m)" << "8" << "";
        QTest::newRow("datalength-transact-sql: decimal(10,2)") << "DATALENGTH(d)" << "9" << "";
        QTest::newRow("datalength-transact-sql: decimal(2,1)") << "DATALENGTH(1.5)" << "5" << "";
        QTest::newRow("datalength-transact-sql: NULL column") << "DATALENGTH(nul)" << "NULL" << "int";
        QTest::newRow("datalength-transact-sql: NULL") << "DATALENGTH(NULL)" << "NULL" << "";
    }
    void dataLength() { check(); }

    // functions/left-, right-, substring-, len-, ltrim-, rtrim-, upper-, lower-transact-sql:
    // NULL in, NULL out; a negative length is the server's error (536); varchar stays
    // varchar and nvarchar nvarchar; SUBSTRING takes no number.
    void documentedEdges_data() {
        columns();
        QTest::newRow("left-transact-sql") << "LEFT('abcdefg', 2)" << "ab" << "";
        QTest::newRow("left-transact-sql: nvarchar") << "LEFT(n, 1)" << "工" << "nvarchar(1)";
        QTest::newRow("left-transact-sql: NULL length") << "LEFT(v, NULL)" << "NULL" << "";
        QTest::newRow("left-transact-sql: negative length") << "LEFT(v, -1)"
                                                            << "ERROR: 传递给 left 函数的长度参数无效。" << "";
        QTest::newRow("right-transact-sql") << "RIGHT('abcdefg', 2)" << "fg" << "";
        QTest::newRow("right-transact-sql: negative length") << "RIGHT(v, -1)"
                                                             << "ERROR: 传递给 right 函数的长度参数无效。" << "";
        QTest::newRow("substring-transact-sql") << "SUBSTRING('abcdef', 2, 3)" << "bcd" << "";
        QTest::newRow("substring-transact-sql: start before 1") << "SUBSTRING('abc', -1, 3)" << "a" << "";
        QTest::newRow("substring-transact-sql: nvarchar") << "SUBSTRING(n, 2, 1)" << "资" << "nvarchar(1)";
        QTest::newRow("substring-transact-sql: NULL start") << "SUBSTRING(v, NULL, 1)" << "NULL" << "";
        QTest::newRow("substring-transact-sql: negative length")
            << "SUBSTRING(v, 1, -1)" << "ERROR: 传递给 substring 函数的长度参数无效。" << "";
        QTest::newRow("substring-transact-sql: not a number") << "SUBSTRING(123, 1, 2)"
                                                              << "ERROR: 参数数据类型 int 对于 substring 函数的参数 1 无效。"
                                                              << "";
        QTest::newRow("len-transact-sql: trailing blanks not counted") << "LEN('abc  ')" << "3" << "int";
        QTest::newRow("len-transact-sql: leading blanks counted") << "LEN('  abc')" << "5" << "";
        QTest::newRow("len-transact-sql: characters") << "LEN(n)" << "2" << "";
        QTest::newRow("len-transact-sql: NULL") << "LEN(nul)" << "NULL" << "";
        QTest::newRow("ltrim-transact-sql") << "LTRIM('  abc') + '|'" << "abc|" << "";
        QTest::newRow("rtrim-transact-sql") << "RTRIM('abc  ') + '|'" << "abc|" << "";
        QTest::newRow("rtrim-transact-sql: nvarchar") << "RTRIM(n)" << "工资" << "nvarchar(10)";
        QTest::newRow("upper-transact-sql") << "UPPER(v)" << "ABC" << "varchar(10)";
        QTest::newRow("lower-transact-sql: nvarchar") << "LOWER(N'ABC')" << "abc" << "nvarchar(3)";
        QTest::newRow("upper-transact-sql: NULL") << "UPPER(nul)" << "NULL" << "";
    }
    void documentedEdges() { check(); }
};

QTEST_GUILESS_MAIN(TestTsqlStrings)
#include "tst_tsql_strings.moc"
