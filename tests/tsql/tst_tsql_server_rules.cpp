#include "data/Connection.h"
#include "PayrollFixture.h"
#include "tsql/runtime/TsqlCollation.h"
#include "tsql/runtime/TsqlSqliteErrors.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>
#include <unicode/ucol.h>

// Where the stand-in must answer as the server does with its default collation
// (Chinese_PRC_CI_AS): texts ordered by pinyin after digits and Latin, compared without
// regard to case or trailing blanks in every comparison, grouping and ordering; the
// columns SELECT ... INTO makes keep their NOT NULL; failures read as the server's messages.
class TestTsqlServerRules : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path_;

    // Posts as operators type them: one with a trailing blank, one name in two cases.
    static QString postsSql() {
        return QStringLiteral(
            "create table posts (id int primary key, post varchar(20), name varchar(20) not null, note varchar(20));\n"
            "create unique index ux_posts_name on posts (name);\n"
            "insert into posts values (1, '主管', 'a', NULL), (2, '会计', 'b', 'x'), (3, '出纳', 'c', NULL),\n"
            "  (4, '技术员', 'd', NULL), (5, '经理', 'e', NULL), (6, '工人', 'f', NULL), (7, '工人 ', 'g', NULL),\n"
            "  (8, 'Driver', 'h', NULL), (9, 'driver', 'i', NULL), (10, '0101', 'j', NULL), (11, 'cafe', 'k', NULL),\n"
            "  (12, 'café', 'l', NULL), (13, 'ＡＢＣ', 'm', NULL);\n"
            // Item codes typed with a trailing blank and in upper case.
            "insert into paycell values ('2005', '03', '01', '2005年3月工资表', 'c001 ', 1),\n"
            "  ('2005', '03', '01', '2005年3月工资表', 'C002', 2);\n");
    }

    // Rows as "a|b" lines after a header line; trailing blanks of values are dropped, since
    // which member of a group the server shows is not defined.
    static QString rows(Connection& cn, const QString& sql) {
        const auto r = cn.query(sql);
        if (!r) return QStringLiteral("ERROR: ") + r.error().message;
        QStringList header, lines;
        for (const Field& f : r->fields()) header << f.name;
        lines << header.join(QLatin1Char('|'));
        for (const RecordSet::Row& row : r->allRows()) {
            QStringList cells;
            for (const Value& v : row) {
                QString t = v.isNull() ? QStringLiteral("NULL") : v.toString();
                while (t.endsWith(QLatin1Char(' '))) t.chop(1);
                cells << t;
            }
            lines << cells.join(QLatin1Char('|'));
        }
        return lines.join(QLatin1Char('\n'));
    }

    QString rawSqlite(const QString& sql) const {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path_.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        QStringList out;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                QStringList cells;
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
                out << cells.join(QLatin1Char('|'));
            }
        } else {
            out << QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(db));
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out.join(QLatin1Char('\n'));
    }

private Q_SLOTS:
    void init() {
        path_ = dir_.filePath(QStringLiteral("rules.db"));
        QCOMPARE(PayrollFixture(path_).make(postsSql()), QString());
    }

    void textsCompareByTheServersCollation_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");  // header line, then rows
        QTest::newRow("pinyin order") << "select post from posts where id <= 6 order by post"
                                      << "post\n出纳\n工人\n会计\n技术员\n经理\n主管";
        QTest::newRow("descending, by position") << "select post as p from posts where id in (2, 3, 5) order by 1 desc"
                                                 << "p\n经理\n会计\n出纳";
        QTest::newRow("digits and Latin before Chinese")
            << "select post from posts where id in (1, 8, 10) order by post" << "post\n0101\nDriver\n主管";
        QTest::newRow("groups: trailing blank and case are one group each")
            << "select count(*) as n, min(id) as first from posts where id >= 3 and id <= 10 group by post "
               "order by post"
            << "n|first\n1|10\n2|8\n1|3\n2|6\n1|4\n1|5";
        QTest::newRow("= ignores trailing blanks") << "select count(*) as n from posts where post = '工人'" << "n\n2";
        QTest::newRow("= ignores case") << "select count(*) as n from posts where post = 'DRIVER'" << "n\n2";
        QTest::newRow("<> likewise") << "select count(*) as n from posts where post <> 'driver'" << "n\n11";
        QTest::newRow("accents count") << "select count(*) as n from posts where post = 'CAFE'" << "n\n1";
        QTest::newRow("width does not") << "select count(*) as n from posts where post = 'abc'" << "n\n1";
        QTest::newRow("< by pinyin") << "select count(*) as n from posts where post < '会计' and id <= 7" << "n\n3";
        QTest::newRow("IN") << "select count(*) as n from posts where post in ('DRIVER', '工人')" << "n\n4";
        QTest::newRow("NOT IN") << "select count(*) as n from posts where id <= 9 and post not in ('driver', '工人')"
                                << "n\n5";
        QTest::newRow("BETWEEN by pinyin") << "select count(*) as n from posts where post between '出纳' and '会计'"
                                           << "n\n4";
        QTest::newRow("IN a subquery")
            << "select count(*) as n from posts where post in (select post from posts where id in (6, 8))" << "n\n4";
        QTest::newRow("join") << "select count(*) as n from posts a join posts b on a.post = b.post where a.id = 7"
                              << "n\n2";
        QTest::newRow("DISTINCT") << "select distinct post from posts where id in (6, 7)" << "post\n工人";
        QTest::newRow("DISTINCT with ORDER BY")
            << "select distinct post from posts where id in (3, 6, 7, 10) order by post" << "post\n0101\n出纳\n工人";
        QTest::newRow("COUNT(DISTINCT)") << "select count(distinct post) as n from posts where id >= 6 and id <= 9"
                                         << "n\n2";
        QTest::newRow("MIN and MAX") << "select min(post) as lo, max(post) as hi from posts where id <= 6"
                                     << "lo|hi\n出纳|主管";
        QTest::newRow("simple CASE") << "select case post when 'DRIVER' then 'd' else 'x' end as k from posts where id = 9"
                                     << "k\nd";
        QTest::newRow("an item list keeps codes typed with a blank or in capitals")
            << "SELECT a.item_code,a.item_field,b.item_name FROM paycell a INNER JOIN payitem b ON "
               "b.item_field=a.item_field WHERE cell_year='2005' and cell_month='03' and cell_code='01' and "
               "a.item_field like 'c[0-2][0-9][0-9]' and b.item_type in('2','7','8')ORDER BY item_code"
            << "item_code|item_field|item_name\n1|c001|基本工资\n2|C002| 奖金";
        QTest::newRow("LIKE ignores the value's trailing blanks")
            << "select count(*) as n from posts where post like '工_'" << "n\n2";
        QTest::newRow("numbers still compare as numbers")
            << "select count(*) as n from posts where id in ('2', '10')" << "n\n2";
    }
    void textsCompareByTheServersCollation() {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        Connection cn;
        QVERIFY(cn.open(PayrollFixture(path_).connectString()).ok());
        QCOMPARE(rows(cn, sql), expected);
    }

    // The quick ways (plain ASCII texts, kept sort keys) give what ICU's collator gives.
    void comparisonAgreesWithIcu_data() {
        QTest::addColumn<QString>("alphabet");
        QTest::newRow("ASCII") << QString::fromLatin1("aAbBzZ09 -_.,'\"!#~\t\x01") + QChar(0);
        QTest::newRow("mixed") << QStringLiteral("aAeé工人主管会计出纳ＡａＺ 0９-");
        QTest::newRow("codes and ids") << QStringLiteral("0189ABYZabyz ");
    }

    // Codes and ids of digits and letters of one case are compared by their bytes; each pair
    // here against ICU's collator, the quick way and the others alike.
    void plainTextsAgreeWithIcu_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("digits") << "0101" << "0102";
        QTest::newRow("digits, shorter first") << "01" << "0101";
        QTest::newRow("digits before capitals") << "9" << "A";
        QTest::newRow("digits before small letters") << "9z" << "a";
        QTest::newRow("capitals") << "C001" << "C010";
        QTest::newRow("small letters") << "c001" << "c010";
        QTest::newRow("case ignored") << "c001" << "C001";
        QTest::newRow("case ignored, then order") << "c001" << "C002";
        QTest::newRow("mixed case within") << "Ab" << "aB";
        QTest::newRow("capital against small") << "B" << "a";
        QTest::newRow("trailing blanks") << "A1  " << "A1";
        QTest::newRow("trailing blanks, plain and not") << "a1 " << "A1";
        QTest::newRow("inner blank") << "A 1" << "A1";
        QTest::newRow("empty") << "" << "0";
        QTest::newRow("empty and blanks") << "" << "   ";
        QTest::newRow("hyphen") << "A-1" << "A1";
        QTest::newRow("full-width letter") << "Ａ1" << "A1";
        QTest::newRow("full-width digit") << "１" << "1";
        QTest::newRow("full-width against next") << "Ａ" << "B";
        QTest::newRow("Chinese after Latin") << "Z9" << "工";
        QTest::newRow("Chinese by pinyin") << "会计" << "出纳";
        QTest::newRow("Chinese with a code") << "01财务部" << "01人事部";
        QTest::newRow("accent") << "e" << "é";
    }
    // tsql_sortkey gives ICU's own key for every text (trailing blanks dropped): letters and
    // digits by their quick way, the rest through ICU; both kinds group and sort together.
    void sortKeysAgreeWithIcu_data() { plainTextsAgreeWithIcu_data(); }
    void sortKeysAgreeWithIcu() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        UErrorCode status = U_ZERO_ERROR;
        UCollator* icu = ucol_open("zh", &status);
        QVERIFY(U_SUCCESS(status));
        ucol_setStrength(icu, UCOL_SECONDARY);
        const int32_t none = UCOL_REORDER_CODE_NONE;
        ucol_setReorderCodes(icu, &none, 1, &status);
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(":memory:", &db), SQLITE_OK);
        QString why;
        QCOMPARE(TsqlCollation::registerOn(db, &why), SQLITE_OK);
        const QString longCode = QStringLiteral("A1").repeated(32);
        for (const QString& text : {a, b, a + b, b + a, longCode, longCode + QStringLiteral("Z"), a.toLower() + b.toUpper()}) {
            QString trimmed = text;
            while (trimmed.endsWith(QLatin1Char(' '))) trimmed.chop(1);
            uint8_t key[1024];
            const int32_t n = ucol_getSortKey(icu, reinterpret_cast<const UChar*>(trimmed.utf16()), int32_t(trimmed.size()),
                                              key, int32_t(sizeof key));
            const QByteArray want = QByteArray(reinterpret_cast<const char*>(key), n - 1).toHex().toUpper();
            sqlite3_stmt* st = nullptr;
            QCOMPARE(sqlite3_prepare_v2(db, "select hex(tsql_sortkey(?))", -1, &st, nullptr), SQLITE_OK);
            const QByteArray utf8 = text.toUtf8();
            sqlite3_bind_text(st, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            QCOMPARE(sqlite3_step(st), SQLITE_ROW);
            const QByteArray got(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
            sqlite3_finalize(st);
            QVERIFY2(got == want, qPrintable(QStringLiteral("'%1': %2, ICU %3").arg(text, QString::fromLatin1(got),
                                                                                QString::fromLatin1(want))));
        }
        sqlite3_close(db);
        ucol_close(icu);
    }

    void plainTextsAgreeWithIcu() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        UErrorCode status = U_ZERO_ERROR;
        UCollator* icu = ucol_open("zh", &status);
        QVERIFY(U_SUCCESS(status));
        ucol_setStrength(icu, UCOL_SECONDARY);
        const int32_t none = UCOL_REORDER_CODE_NONE;
        ucol_setReorderCodes(icu, &none, 1, &status);
        const auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
        for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
            QByteArray tx = x.toUtf8(), ty = y.toUtf8();
            while (tx.endsWith(' ')) tx.chop(1);
            while (ty.endsWith(' ')) ty.chop(1);
            const int want = int(ucol_strcollUTF8(icu, tx.constData(), int(tx.size()), ty.constData(), int(ty.size()), &status));
            QCOMPARE(sign(TsqlCollation::compare(x.toUtf8(), y.toUtf8())), want);
        }
        ucol_close(icu);
    }
    void comparisonAgreesWithIcu() {
        QFETCH(QString, alphabet);
        UErrorCode status = U_ZERO_ERROR;
        UCollator* icu = ucol_open("zh", &status);
        QVERIFY(U_SUCCESS(status));
        ucol_setStrength(icu, UCOL_SECONDARY);
        const int32_t none = UCOL_REORDER_CODE_NONE;
        ucol_setReorderCodes(icu, &none, 1, &status);
        QRandomGenerator random(20050215);
        for (int i = 0; i < 20000; ++i) {
            QString sa, sb;
            for (int n = int(random.bounded(5)); n > 0; --n) sa += alphabet[int(random.bounded(alphabet.size()))];
            for (int n = int(random.bounded(5)); n > 0; --n) sb += alphabet[int(random.bounded(alphabet.size()))];
            if (random.bounded(3) == 0) sb = sa.toUpper() + sb.left(1);
            const QByteArray a = sa.toUtf8(), b = sb.toUtf8();
            QByteArray ta = a, tb = b;
            while (ta.endsWith(' ')) ta.chop(1);
            while (tb.endsWith(' ')) tb.chop(1);
            const UCollationResult want = ucol_strcollUTF8(icu, ta.constData(), int(ta.size()), tb.constData(),
                                                           int(tb.size()), &status);
            const int got = TsqlCollation::compare(a, b);
            const int sign = got < 0 ? -1 : got > 0 ? 1 : 0;
            QVERIFY2(sign == int(want), qPrintable(QStringLiteral("'%1' vs '%2': %3, ICU %4")
                                                      .arg(QString::fromLatin1(a.toPercentEncoding()),
                                                           QString::fromLatin1(b.toPercentEncoding()))
                                                      .arg(sign)
                                                      .arg(int(want))));
        }
        ucol_close(icu);
    }

    // SELECT ... INTO: a column keeps its NOT NULL, as do literals and ISNULL(x, literal);
    // other expressions and the inner side of a LEFT JOIN may be NULL.
    void selectIntoKeepsNullability() {
        Connection cn;
        QVERIFY(cn.open(PayrollFixture(path_).connectString()).ok());
        const auto made = cn.execute(QStringLiteral(
            "select a.id, a.name, a.post, isnull(a.note, '-') as note, 'x' as lit, a.name + 'x' as joined, b.name as other "
            "into made from posts a left join posts b on b.id = a.id + 100"));
        QVERIFY2(made.ok(), qPrintable(made ? QString() : made.error().message));
        QCOMPARE(rawSqlite(QStringLiteral("select name, \"notnull\" from pragma_table_info('made') order by cid"))
                     .replace(QLatin1Char('\n'), QLatin1Char(' ')),
                 QStringLiteral("id|1 name|1 post|0 note|1 lit|1 joined|0 other|0"));

        const auto refused = cn.execute(QStringLiteral(
            "insert into made (id, name, post, note, lit) values (99, NULL, 'p', 'n', 'l')"));
        QVERIFY(!refused.ok());
        QCOMPARE(refused.error().message,
                 QStringLiteral("不能将值 NULL 插入列 'name'，表 'dbo.made'；列不允许有 Null 值。INSERT 失败。"));
        const auto taken = cn.execute(QStringLiteral(
            "insert into made (id, name, post, note, lit, joined, other) values (99, 'n', NULL, 'n', 'l', NULL, NULL)"));
        QVERIFY2(taken.ok(), qPrintable(taken ? QString() : taken.error().message));
    }

    void failuresReadAsTheServersMessages_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        QTest::newRow("208 invalid object") << "select * from nope" << "对象名 'nope' 无效。";
        QTest::newRow("207 invalid column") << "select nope from posts" << "列名 'nope' 无效。";
        QTest::newRow("209 ambiguous column") << "select id from posts a join posts b on a.id = b.id"
                                              << "列名 'id' 不明确。";
        QTest::newRow("2627 primary key") << "insert into posts (id, name) values (1, 'zz')"
                                          << "违反了 PRIMARY KEY 约束 'PK_posts'。不能在对象 'dbo.posts' 中插入重复键。";
        QTest::newRow("2601 unique index") << "insert into posts (id, name) values (50, 'a')"
                                           << "不能在具有唯一索引 'ux_posts_name' 的对象 'dbo.posts' 中插入重复键的行。";
        QTest::newRow("515 insert") << "insert into posts (id, post) values (51, 'x')"
                                    << "不能将值 NULL 插入列 'name'，表 'dbo.posts'；列不允许有 Null 值。INSERT 失败。";
        QTest::newRow("515 update") << "update posts set name = NULL where id = 1"
                                    << "不能将值 NULL 插入列 'name'，表 'dbo.posts'；列不允许有 Null 值。UPDATE 失败。";
        QTest::newRow("245 conversion") << "select 'abc' + 1 as x" << "在将 varchar 值 'abc' 转换成数据类型 int 时失败。";
        QTest::newRow("8115 overflow") << "select $922337203685477 * 100 as x"
                                       << "将 expression 转换为数据类型 money 时出现算术溢出错误。";
        QTest::newRow("8134 divide by zero") << "select count(*) / 0 as x from posts" << "遇到以零作除数错误。";
    }
    void failuresReadAsTheServersMessages() {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        Connection cn;
        QVERIFY(cn.open(PayrollFixture(path_).connectString()).ok());
        const auto r = cn.execute(sql);
        QVERIFY2(!r.ok(), "the statement should have failed");
        QCOMPARE(r.error().message, message);
    }

    // What SQLite says in English never shows: known failures in the server's words, the
    // rest by their kind; the runtime functions' messages pass as they are.
    void sqliteMessagesAreRetold_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("shown");
        QTest::newRow("table of the private schema") << SQLITE_ERROR << "no such table: temp.#t" << "对象名 '#t' 无效。";
        QTest::newRow("column") << SQLITE_ERROR << "no such column: a.b" << "列名 'a.b' 无效。";
        QTest::newRow("busy") << SQLITE_BUSY << "database is locked" << "数据库文件正被另一个连接锁定，语句没有执行。";
        QTest::newRow("read-only") << SQLITE_READONLY_DBMOVED << "attempt to write a readonly database"
                                   << "数据库文件是只读的，不能写入。";
        QTest::newRow("anything else") << SQLITE_ERROR << "near \"x\": syntax error"
                                       << "数据库不能执行该语句（错误代码 1）。";
        QTest::newRow("a trigger's RAISE") << SQLITE_CONSTRAINT_TRIGGER << "march is closed" << "march is closed";
        QTest::newRow("a runtime function's message") << SQLITE_ERROR << "遇到以零作除数错误。" << "遇到以零作除数错误。";
    }
    void sqliteMessagesAreRetold() {
        QFETCH(int, code);
        QFETCH(QString, sqlite);
        QFETCH(QString, shown);
        QCOMPARE(TsqlSqliteErrors::serverMessage(nullptr, code, sqlite, QString()), shown);
    }
};

QTEST_GUILESS_MAIN(TestTsqlServerRules)
#include "tst_tsql_server_rules.moc"
