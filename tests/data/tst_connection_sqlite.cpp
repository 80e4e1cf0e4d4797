/*
 * Tests Connection on the embedded SQLite back end, against a database file rebuilt from the
 * small.sql fixture before each slot. TextSink renders streamed rows as text, and TextSink::of
 * renders a whole result the same way, so the two can be compared directly. The slots cover field
 * types, scales and decimal digits, streaming and a sink that stops early, and row counts. They
 * also cover transactions, including ones larger than the page cache, and which resource names an
 * exclusive transaction accepts. Finally they cover error messages, refused files, a file changed
 * under an open connection, relative paths and the command time-out.
 */
#include "data/Connection.h"
#include "data/RowSink.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Writes what a sink receives as text: "[fields]" at each set, a line a row, "." at its end;
// stops after `limit` rows when limit >= 0.
class TextSink : public RowSink {
public:
    // A negative limit, the default, means no limit.
    explicit TextSink(int limit = -1) : limit_(limit) {}
    QString text;
    // The judged list is ignored; only field names are written, in column order.
    void beginSet(const QVector<Field>& fields, const QVector<Judged>&) override {
        QStringList names;
        for (const Field& f : fields) names << f.name;
        text += QLatin1Char('[') + names.join(QLatin1Char(',')) + QStringLiteral("]\n");
    }
    // Returning false asks the producer to stop. With a limit of 1, the first row makes ++rows_
    // equal 1, which is not below 1, so it stops after that row.
    bool row(RecordSet::Row&& row) override {
        QStringList cells;
        // NULL is written as the word NULL, so it stays apart from an empty string, which writes
        // nothing between the commas.
        for (const Value& v : row) cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        text += cells.join(QLatin1Char(',')) + QLatin1Char('\n');
        return limit_ < 0 || ++rows_ < limit_;
    }
    void endSet() override { text += QStringLiteral(".\n"); }

    // The same text for the sets a statement gave whole.
    static QString of(const StatementResult& r) {
        TextSink s;
        // With no rows the text is empty, matching a streamed statement that opened no set.
        if (!r.hasRows) return s.text;
        // The first set is in rows and any further ones are in moreSets, so they are joined in
        // order before rendering.
        QVector<RecordSet> sets{r.rows};
        sets += r.moreSets;
        for (const RecordSet& set : sets) {
            s.beginSet(set.fields(), {});
            // Each row is copied out of allRows and then moved into row(), which takes an rvalue;
            // s has no limit, so every row is written.
            for (RecordSet::Row row : set.allRows()) s.row(std::move(row));
            s.endSet();
        }
        return s.text;
    }

private:
    int limit_;
    // Rows passed so far, counted only when a limit is set.
    int rows_ = 0;
};

// The embedded back end on a real file: values, errors, transactions, time-out.
class TestConnectionSqlite : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString dbPath_;
    // Provider=SQLite routes the string to the embedded engine, with the file named by Data
    // Source.
    QString conn() const { return QStringLiteral("Provider=SQLite;Data Source=") + dbPath_; }

    QString fixtureScript() const {
        QFile f(TestPaths::fixture(QStringLiteral("small.sql")));
        if (!f.open(QIODevice::ReadOnly)) return QString();
        // Read as UTF-8 so the fixture's non-ASCII text reaches the database intact.
        return QString::fromUtf8(f.readAll());
    }

private Q_SLOTS:
    void init() {
        // Rebuilt from the fixture before every slot; makeDatabase reports success as an empty
        // string.
        dbPath_ = dir_.filePath(QStringLiteral("small.db"));
        QCOMPARE(TestPaths::makeDatabase(dbPath_, fixtureScript()), QString());
    }

    void valuesAreNormalised() {
        Connection cn;
        QVERIFY(cn.open(conn()).ok());
        auto r = cn.query(QStringLiteral("select dept_id, dept_name, head, budget, rate, note from dept order by dept_id"));
        QVERIFY2(r.ok(), qPrintable(r ? QString() : r.error().text()));
        RecordSet& rs = *r;
        QCOMPARE(rs.recordCount(), 3);
        // Field names are found regardless of letter case: DEPT_NAME and dept_name give the same
        // column.
        QCOMPARE(rs.field(rs.fieldIndex(QStringLiteral("DEPT_NAME"))).type, FieldType::Text);
        QCOMPARE(rs.field(rs.fieldIndex(QStringLiteral("dept_name"))).definedSize, 40);
        QCOMPARE(rs.field(rs.fieldIndex(QStringLiteral("head"))).type, FieldType::Integer);
        // budget and rate are both Decimal, each with its own scale: 4 for budget and 2 for rate.
        QCOMPARE(rs.field(rs.fieldIndex(QStringLiteral("budget"))).type, FieldType::Decimal);
        QCOMPARE(rs.field(rs.fieldIndex(QStringLiteral("budget"))).scale, 4);
        QCOMPARE(rs.field(rs.fieldIndex(QStringLiteral("rate"))).scale, 2);

        QCOMPARE(rs.text(QStringLiteral("dept_name")), QStringLiteral("财务部"));
        QCOMPARE(rs.value(QStringLiteral("head")).kind(), Value::Kind::Integer);
        QCOMPARE(rs.value(QStringLiteral("budget")).kind(), Value::Kind::Decimal);
        // text() drops trailing zeros: at scale 4 budget reads 1234.5678 here, and 0.1 and 100 on
        // later rows rather than 0.1000 and 100.0000.
        QCOMPARE(rs.text(QStringLiteral("budget")), QStringLiteral("1234.5678"));
        QCOMPARE(rs.text(QStringLiteral("note")), QStringLiteral("it's"));
        rs.moveNext();
        QCOMPARE(rs.text(QStringLiteral("budget")), QStringLiteral("0.1"));  // stored as a binary real
        QVERIFY(!rs.value(QStringLiteral("note")).isNull());                  // '' is not NULL
        QCOMPARE(rs.text(QStringLiteral("note")), QString());
        rs.moveNext();
        QCOMPARE(rs.text(QStringLiteral("budget")), QStringLiteral("100"));  // stored as an integer
        // Though stored as an integer, the value keeps its column's Decimal kind.
        QCOMPARE(rs.value(QStringLiteral("budget")).kind(), Value::Kind::Decimal);
        QVERIFY(rs.value(QStringLiteral("note")).isNull());
    }

    void expressionColumnsTakeTheirValuesType_data() {
        QTest::addColumn<QString>("sql");
        // The field type is held as an int so the enum can pass through the test data table.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << "select 2+3 as x" << int(FieldType::Integer) << "5";
        QTest::newRow("text") << "select '中文' as x" << int(FieldType::Text) << "中文";
        // 0.1+0.2 reads as 0.3, not as the longer digits of the nearest double. The sum row adds
        // 1234.5678 + 0.1 + 100 = 1334.6678.
        QTest::newRow("real") << "select 0.1+0.2 as x" << int(FieldType::Decimal) << "0.3";
        QTest::newRow("sum of money") << "select sum(budget) as x from dept" << int(FieldType::Decimal)
                                      << "1334.6678";
        QTest::newRow("count") << "select count(*) as x from dept" << int(FieldType::Integer) << "3";
    }
    void expressionColumnsTakeTheirValuesType() {
        QFETCH(QString, sql);
        QFETCH(int, type);
        QFETCH(QString, text);
        Connection cn;
        QVERIFY(cn.open(conn()).ok());
        auto r = cn.query(sql);
        QVERIFY(r.ok());
        QCOMPARE(int(r->field(0).type), type);
        QCOMPARE(r->text(QStringLiteral("x")), text);
    }

    // Money and decimals, stored or computed, come back with the digits of their own type.
    void decimalsComeBackAtTheirOwnScale_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("scale");
        QTest::newRow("a constant") << "select 0.123456 as x" << "0.123456" << 6;
        // 2.0/3 is cut at six digits, not rounded: 0.666666 rather than 0.666667.
        QTest::newRow("a quotient") << "select 2.0/3 as x" << "0.666666" << 6;
        QTest::newRow("a decimal column") << "select rate as x from dept where dept_id = '01'" << "12.50" << 2;
        QTest::newRow("a money column") << "select budget as x from dept where dept_id = '02'" << "0.1000" << 4;
        QTest::newRow("a product") << "select rate * 2 as x from dept where dept_id = '03'" << "6.50" << 2;
        QTest::newRow("SUM of a decimal") << "select sum(rate) as x from dept" << "15.75" << 2;
        // 15.75 over the three rows gives 5.25, which comes back at scale 6 as the quotient does.
        QTest::newRow("AVG of a decimal") << "select avg(rate) as x from dept" << "5.250000" << 6;
        QTest::newRow("SUM of money") << "select sum(budget) as x from dept" << "1334.6678" << 4;
        // 1334.6678 / 3 is 444.889266..., cut at scale 4 to 444.8892 rather than rounded to
        // 444.8893.
        QTest::newRow("AVG of money is cut") << "select avg(budget) as x from dept" << "444.8892" << 4;
        // Eighteen significant digits are more than a double holds, so this row passes only if the
        // decimal is not carried through a double.
        QTest::newRow("more digits than a double holds")
            << "select cast('1234567890.12345678' as decimal(18,8)) as x" << "1234567890.12345678" << 8;
    }
    void decimalsComeBackAtTheirOwnScale() {
        QFETCH(QString, sql);
        QFETCH(QString, digits);
        QFETCH(int, scale);
        Connection cn;
        QVERIFY(cn.open(conn()).ok());
        auto r = cn.query(sql);
        QVERIFY2(r.ok(), qPrintable(r ? QString() : r.error().text()));
        QCOMPARE(r->field(0).type, FieldType::Decimal);
        QCOMPARE(r->field(0).scale, scale);
        const Value v = r->value(QStringLiteral("x"));
        QCOMPARE(v.kind(), Value::Kind::Decimal);
        // The value's own scale must match the field's, and toFixed at that scale gives the exact
        // digits, trailing zeros included, such as 12.50.
        QCOMPARE(v.toDecimal().scale(), scale);
        QCOMPARE(v.toDecimal().toFixed(scale), digits);
    }

    // Rows handed on as they arrive read as the rows of the whole result, set by set, though
    // an expression column is settled only after its last row.
    void streamedRowsReadAsTheWholeResult_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("text");
        // The empty note shows as nothing after the last comma, and the missing one as the word
        // NULL.
        QTest::newRow("stored columns") << "select dept_id, head, budget, note from dept order by dept_id"
                                        << "[dept_id,head,budget,note]\n01,3,1234.5678,it's\n02,0,0.1,\n03,12,100,NULL\n.\n";
        // The column holds the integers 3 and 0 before the decimal 3.25. The streamed text prints
        // them as they came, and the whole result must print them the same way.
        QTest::newRow("integers then a decimal")
            << "select case dept_id when '03' then rate else head end as x from dept order by dept_id"
            << "[x]\n3\n0\n3.25\n.\n";
        // An empty result still opens and closes its set.
        QTest::newRow("no rows") << "select dept_id from dept where 1 = 2" << "[dept_id]\n.\n";
        QTest::newRow("two sets") << "select count(*) as n from dept; select dept_id from dept where head > 5"
                                  << "[n]\n3\n.\n[dept_id]\n03\n.\n";
        // A statement with no result set gives no text, and hasRows is false.
        QTest::newRow("no set") << "update dept set head = head where 1 = 2" << "";
    }
    void streamedRowsReadAsTheWholeResult() {
        QFETCH(QString, sql);
        QFETCH(QString, text);
        Connection cn;
        QVERIFY(cn.open(conn()).ok());
        TextSink sink;
        // Rows go to the sink, not into the returned result, whose rows must stay empty.
        const auto streamed = cn.stream(sql, sink);
        QVERIFY2(streamed.ok(), qPrintable(streamed ? QString() : streamed.error().text()));
        QCOMPARE(sink.text, text);
        QCOMPARE(streamed->hasRows, !text.isEmpty());
        QVERIFY(streamed->rows.allRows().isEmpty());
        // The same statement run whole must render to the same text, so streaming and buffering
        // agree set by set.
        const auto whole = cn.run(sql);
        QVERIFY(whole.ok());
        QCOMPARE(TextSink::of(*whole), text);
    }

    // A sink that stops ends the statement with an error; the connection goes on.
    void streamStoppedBySinkEndsTheStatement() {
        Connection cn;
        QVERIFY(cn.open(conn()).ok());
        // A limit of 1 stops the sink after the first row.
        TextSink sink(1);
        const auto r = cn.stream(QStringLiteral("select dept_id from dept order by dept_id"), sink);
        QVERIFY(!r.ok());
        // The set is never ended: no closing dot follows the one row passed.
        QCOMPARE(sink.text, QStringLiteral("[dept_id]\n01\n"));
        // The connection stays usable after the stopped statement.
        const auto next = cn.query(QStringLiteral("select count(*) as n from dept"));
        QVERIFY(next.ok());
        QCOMPARE(next->text(QStringLiteral("n")), QStringLiteral("3"));
    }

    void executeCountsRowsAndTransactionsHold() {
        Connection cn;
        QVERIFY(cn.open(conn()).ok());
        auto n = cn.execute(QStringLiteral("update dept set head = head + 1 where dept_id <> '02'"));
        QVERIFY(n.ok());
        // Two of the three departments match the condition, so two changed rows are reported.
        QCOMPARE(*n, qint64(2));

        QVERIFY(cn.begin().ok());
        QVERIFY(cn.execute(QStringLiteral("insert into dept (dept_id, dept_name) values ('09', 'x')")).ok());
        // After the rollback the insert is gone, and the count stays at the fixture's three rows.
        QVERIFY(cn.rollback().ok());
        QCOMPARE(cn.query(QStringLiteral("select count(*) as n from dept"))->text(QStringLiteral("n")),
                 QStringLiteral("3"));

        QVERIFY(cn.begin().ok());
        QVERIFY(cn.execute(QStringLiteral("insert into dept (dept_id, dept_name) values ('09', 'x')")).ok());
        QVERIFY(cn.commit().ok());
        // A second connection sees the committed row, so the commit reached the file.
        Connection other;
        QVERIFY(other.open(conn()).ok());
        QCOMPARE(other.query(QStringLiteral("select count(*) as n from dept"))->text(QStringLiteral("n")),
                 QStringLiteral("4"));
    }

    // A transaction far larger than the page cache (its pages written out in mid-transaction,
    // as the statistics' work table is) still reads its own rows and ends whole either way.
    void transactionLargerThanTheCacheEndsWhole_data() {
        QTest::addColumn<bool>("commit");
        QTest::newRow("committed") << true;
        QTest::newRow("rolled back") << false;
    }
    void transactionLargerThanTheCacheEndsWhole() {
        QFETCH(bool, commit);
        Connection::Options small;
        // A 64 KiB page cache forces the transaction's pages out to the file long before it ends.
        small.pageCacheKiB = 64;
        Connection cn;
        QVERIFY(cn.open(conn(), small).ok());
        QVERIFY(cn.execute(QStringLiteral("create table work (n int, pad varchar(200))")).ok());
        // The exclusive transaction also holds the dept update, so a rollback must restore head as
        // well as empty work.
        QVERIFY(cn.beginExclusive(QStringLiteral("work")).ok());
        QVERIFY(cn.execute(QStringLiteral("update dept set head = 100")).ok());
        QVERIFY(cn.execute(QStringLiteral("insert into work values (1, replicate('x', 200))")).ok());
        for (int i = 0; i < 12; ++i) {  // 4 096 rows, about 1 MiB: sixteen times the cache
            // Each pass copies every row with n one higher, doubling the table: pass i adds 2^i
            // rows, so 12 passes from one row end at 4096.
            auto n = cn.execute(QStringLiteral("insert into work select n + 1, pad from work"));
            QVERIFY2(n.ok(), n.ok() ? "" : qPrintable(n.error().message));
            QCOMPARE(*n, qint64(1) << i);
        }
        // Each doubling raises the average n by one half, from 1 to 7 after 12 passes, so the sum
        // is 4096 × 7 = 28672, read back from spilled pages.
        QCOMPARE(cn.query(QStringLiteral("select count(*) as n, sum(n) as s from work"))->text(QStringLiteral("s")),
                 QStringLiteral("28672"));
        QVERIFY(commit ? cn.commit().ok() : cn.rollback().ok());

        Connection other;
        QVERIFY(other.open(conn()).ok());
        // work was created before the transaction, so on rollback it still exists but is empty,
        // and head returns to the fixture's minimum of 0.
        QCOMPARE(other.query(QStringLiteral("select count(*) as n from work"))->text(QStringLiteral("n")),
                 commit ? QStringLiteral("4096") : QStringLiteral("0"));
        QCOMPARE(other.query(QStringLiteral("select min(head) as h from dept"))->text(QStringLiteral("h")),
                 commit ? QStringLiteral("100") : QStringLiteral("0"));
    }

    // The resource a transaction owns reaches the server inside a statement: a plain name or
    // nothing, and a refused one leaves no transaction open.
    void exclusiveResourceIsAPlainName_data() {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<bool>("taken");
        // Only the plain name is accepted; a quote, a blank, an empty name and 129 characters are
        // all refused.
        QTest::newRow("a work table") << "tmpYearSum" << true;
        QTest::newRow("a quote") << "x'; drop table dept; --" << false;
        QTest::newRow("a blank") << "tmp YearSum" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("longer than a name") << QString(129, QLatin1Char('t')) << false;
    }
    void exclusiveResourceIsAPlainName() {
        QFETCH(QString, resource);
        QFETCH(bool, taken);
        Connection cn;
        QVERIFY(cn.open(conn()).ok());
        const DbStatus s = cn.beginExclusive(resource);
        // rollback succeeds only when a transaction was begun, so a refused name must leave none
        // open, and the dept count shows that nothing ran.
        QCOMPARE(s.ok(), taken);
        QCOMPARE(cn.rollback().ok(), taken);
        QCOMPARE(cn.query(QStringLiteral("select count(*) as n from dept"))->text(QStringLiteral("n")), QStringLiteral("3"));
    }

    void errorsCarryDriverMessageAndStatement() {
        Connection cn;
        QVERIFY(cn.open(conn()).ok());
        const QString sql = QStringLiteral("select * from nope");
        auto r = cn.query(sql);
        QVERIFY(!r.ok());
        // The driver's invalid-object message must name the table, and the error text must not
        // carry the connection string's provider part.
        QVERIFY2(r.error().message.contains(QStringLiteral("对象名 'nope' 无效。")), qPrintable(r.error().message));
        QCOMPARE(r.error().statement, sql);
        QVERIFY(!r.error().text().contains(QStringLiteral("Provider")));
        QVERIFY(!cn.commit().ok());  // no transaction open
    }

    void missingFileIsRefusedAndNotCreated() {
        const QString missing = dir_.filePath(QStringLiteral("none.db"));
        Connection cn;
        const DbStatus s = cn.open(QStringLiteral("Provider=SQLite;Data Source=") + missing);
        QVERIFY(!s.ok());
        // The message names the file with native separators, and the failed open must not create
        // it.
        QVERIFY(s.error().message.contains(QDir::toNativeSeparators(missing)));
        QVERIFY(!QFile::exists(missing));
        QVERIFY(!cn.isOpen());
        // Queries on a connection whose open failed are refused.
        QVERIFY(!cn.query(QStringLiteral("select 1")).ok());
    }

    void notADatabaseIsRefused() {
        const QString junk = dir_.filePath(QStringLiteral("junk.db"));
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 4096 bytes of filler carry no database header, so the open itself must refuse the file.
        f.write(QByteArray(4096, 'x'));
        f.close();
        Connection cn;
        const DbStatus s = cn.open(QStringLiteral("Provider=SQLite;Data Source=") + junk);
        QVERIFY(!s.ok());
        // The refusal comes at open time, with the driver's not-a-database message.
        QVERIFY2(s.error().message.contains(QStringLiteral("不是数据库文件")), qPrintable(s.error().message));
    }

    // Another program cuts the file short or copies a database over it while it is open:
    // the next statement (or the one under whose lock it happened) fails with the message,
    // never a crash, an empty schema's "invalid object" or rows of a mix of two files. After
    // the transaction ends, the connection reads the file as it now is.
    void fileCutShortOrReplacedUnderAConnection_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("cut to two pages") << "cut" << false;
        QTest::newRow("cut to nothing") << "empty" << false;
        QTest::newRow("copied over under a transaction's lock") << "copy" << true;
        QTest::newRow("cut under a transaction's lock") << "cut" << true;
    }
    void fileCutShortOrReplacedUnderAConnection() {
        QFETCH(QString, how);
        QFETCH(bool, inTransaction);
#ifdef Q_OS_WIN
        if (how == QLatin1String("copy") && inTransaction)
            QSKIP("not caught on Windows yet: a copy over the file under a transaction's lock goes unnoticed there");
#endif
        // A table of about a hundred pages, and another database of the same tables to copy over it.
        const QString big = QStringLiteral(
            "create table big (id int, note varchar(200));"
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) "
            "insert into big select i, printf('%0200d', i) from n;");
        // 2000 rows of 200-character notes spread big over many pages, so cutting the file to two
        // pages leaves most of it missing.
        QVERIFY(QFile::remove(dbPath_));
        QCOMPARE(TestPaths::makeDatabase(dbPath_, fixtureScript() + big), QString());
        QFile::remove(dbPath_ + QStringLiteral(".new"));
        // The replacement has the same schema but only five rows in big, so after a rollback a
        // count of 5 shows the new file is the one being read.
        QCOMPARE(TestPaths::makeDatabase(dbPath_ + QStringLiteral(".new"),
                                         fixtureScript() + big + QStringLiteral("delete from big where id > 5;")),
                 QString());
        Connection cn;
        QVERIFY(cn.open(conn()).ok());
        const QString count = QStringLiteral("select count(*) as n, sum(len(note)) as chars from big");

        if (inTransaction) {
            // Inside a transaction the count first reads the original 2000 rows, so the file is
            // changed while the transaction holds its lock.
            QVERIFY(cn.begin().ok());
            QCOMPARE(cn.query(count)->text(QStringLiteral("n")), QStringLiteral("2000"));
        } else {
            // Outside a transaction, a statement has already opened the file before it is changed.
            QVERIFY(cn.query(QStringLiteral("select count(*) as n from dept")).ok());
        }
        if (how == QLatin1String("copy")) {
            QFile from(dbPath_ + QStringLiteral(".new"));
            QVERIFY(from.open(QIODevice::ReadOnly));
            QFile to(dbPath_);
            QVERIFY(to.open(QIODevice::WriteOnly | QIODevice::Truncate));  // as cp writes: in place
            QCOMPARE(to.write(from.readAll()), from.size());
            to.close();
        } else {
            // 8192 bytes keep only the start of the file; 0 leaves it empty.
            QVERIFY(QFile::resize(dbPath_, how == QLatin1String("empty") ? 0 : 8192));
        }
        const auto r = cn.query(count);
        QVERIFY(!r.ok());
        // The next query must fail with the corrupted-or-replaced message rather than crash or
        // return rows.
        QVERIFY2(r.error().message.contains(QStringLiteral("数据库文件已损坏或被替换")), qPrintable(r.error().message));
        if (inTransaction) {
            // Once the transaction ends the connection reads the file afresh, so a copied-over
            // file now gives its five rows.
            cn.rollback();
            if (how == QLatin1String("copy")) QCOMPARE(cn.query(count)->text(QStringLiteral("n")), QStringLiteral("5"));
        }
    }

    void relativePathStartsAtProgramFolder() {
        Connection::Options o;
        // A relative Data Source is resolved against programDir, here the folder holding small.db.
        o.programDir = dir_.path();
        Connection cn;
        QVERIFY(cn.open(QStringLiteral("Provider=SQLite;Data Source=small.db"), o).ok());
        QVERIFY(cn.query(QStringLiteral("select * from dept")).ok());
    }

    void longStatementStopsAtTheTimeout() {
        Connection::Options o;
        // With a one-second time-out, the statement below must be stopped early.
        o.commandTimeoutSeconds = 1;
        Connection cn;
        QVERIFY(cn.open(conn(), o).ok());
        // Three rows joined with themselves 25 times: far more work than a second allows.
        QString sql = QStringLiteral("select count(*) as n from dept t0");
        // Twenty-six copies of a three-row table give 3^26, about 2.5 × 10^12, combinations to
        // count.
        for (int i = 1; i <= 25; ++i) sql += QStringLiteral(" cross join dept t%1").arg(i);
        auto r = cn.query(sql);
        QVERIFY(!r.ok());
        QVERIFY2(r.error().message.contains(QStringLiteral("超时")), qPrintable(r.error().message));
        // After the time-out the connection still runs statements.
        QVERIFY(cn.query(QStringLiteral("select 1 as one"))->text(QStringLiteral("one")) == QStringLiteral("1"));
    }
};

// Generates main without a GUI application; the moc include supplies this file's Q_OBJECT code.
QTEST_GUILESS_MAIN(TestConnectionSqlite)
#include "tst_connection_sqlite.moc"
