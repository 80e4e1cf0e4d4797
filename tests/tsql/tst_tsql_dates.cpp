#include "data/Connection.h"
#include "PayrollFixture.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

// The date and time types (date, smalldatetime, datetime, datetime2(n)) as the server reads,
// rounds, compares and returns them; the date functions; CONVERT with its styles. Each row
// is a statement and the server's documented answer (the Microsoft T-SQL reference page it
// comes from in the row's name or comment). The session language is Simplified Chinese:
// dateformat ymd, DATEFIRST 7, months 一月..十二月 (short 01..12), days 星期一..星期日.
class TestTsqlDates : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path_;

    // Stamps written through the stand-in, as the suite's programs would write them.
    static QStringList setup() {
        return {
            QStringLiteral("create table stamps (id int primary key, d date, sd smalldatetime, dt datetime, "
                           "d2 datetime2, d3 datetime2(3), note varchar(30))"),
            QStringLiteral("insert into stamps values (1, '2024-02-29', '2024-02-29 10:15:29.998', "
                           "'2024-02-29 23:59:59.999', '2024-02-29 10:15:30.1234567', '2024-02-29 10:15:30.1235', "
                           "'2024-03-01')"),
            QStringLiteral("insert into stamps values (2, '2023-12-31', '2023-12-31 10:15:29.999', "
                           "'2023-12-31 08:00', '2023-12-31 08:00:00', '2023-12-31 08:00:00.0005', 'x')"),
            QStringLiteral("insert into stamps values (3, '20240101', '2024-01-01T00:00:00', '2024/01/01 12:00 PM', "
                           "'2024-01-01 00:00:00.0000001', '2024.01.01', NULL)"),
            QStringLiteral("insert into stamps (id) values (4)"),
            // The example of the DATEPART page (2007-10-30 is a Tuesday).
            QStringLiteral("insert into stamps (id, d2) values (5, '2007-10-30 12:15:32.1234567')"),
        };
    }

    // The rows of a statement as "a|b" lines, or "ERROR: message".
    static QString answer(Connection& cn, const QString& sql) {
        const auto r = cn.query(sql);
        if (!r) return QStringLiteral("ERROR: ") + r.error().message;
        QStringList lines;
        for (const RecordSet::Row& row : r->allRows()) {
            QStringList cells;
            for (const Value& v : row) cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            lines << cells.join(QLatin1Char('|'));
        }
        return lines.join(QLatin1Char('\n'));
    }

    // The declared type of a column of the file, as another tool reads it.
    QString declared(const QString& table, const QString& column) const {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path_.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        QString type;
        if (sqlite3_prepare_v2(db, "select type from pragma_table_info(?1) where name = ?2", -1, &st, nullptr) ==
            SQLITE_OK) {
            const QByteArray t = table.toUtf8(), c = column.toUtf8();
            sqlite3_bind_text(st, 1, t.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, c.constData(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return type;
    }

    void open(Connection& cn) const {
        const DbStatus s = cn.open(PayrollFixture(path_).connectString());
        QVERIFY2(s.ok(), qPrintable(s ? QString() : s.error().message));
    }

    void checkAnswer() {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        Connection cn;
        open(cn);
        QCOMPARE(answer(cn, sql), expected);
    }

    static void columns() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");  // rows as "a|b" lines, or "ERROR: " and the server's message
    }

    static QString e241() { return QStringLiteral("ERROR: 从字符串转换日期和/或时间时，转换失败。"); }
    static QString e242(const char* to) {
        return QStringLiteral("ERROR: 从 varchar 数据类型到 %1 数据类型的转换产生一个超出范围的值。").arg(QLatin1String(to));
    }

private Q_SLOTS:
    void init() {
        path_ = dir_.filePath(QStringLiteral("dates.db"));
        QCOMPARE(PayrollFixture(path_).make(), QString());
        Connection cn;
        open(cn);
        for (const QString& sql : setup()) {
            const auto r = cn.execute(sql);
            QVERIFY2(r.ok(), qPrintable(sql + QStringLiteral(": ") + (r ? QString() : r.error().message)));
        }
    }

    // Literals read in the formats each type's page lists, rounded to the type's precision and
    // returned in the type's own form; texts that are no date fail with 241, days that do not
    // exist or lie outside datetime's and smalldatetime's ranges with 242.
    void typesAndLiterals_data() {
        columns();
        // datetime: learn.microsoft.com/sql/t-sql/data-types/datetime-transact-sql ("Rounding of
        // datetime fractional second precision": .999 up to the next second, .995-.998 to .997,
        // .992-.994 to .993, .990-.991 to .990).
        QTest::newRow("datetime .999 rounds to the next day (datetime)") << "select dt from stamps where id = 1"
                                                                         << "2024-03-01 00:00:00.000";
        QTest::newRow("datetime .995 -> .997 (datetime)")
            << "select cast('1998-01-01 23:59:59.995' as datetime)" << "1998-01-01 23:59:59.997";
        QTest::newRow("datetime .992 -> .993 (datetime)")
            << "select cast('1998-01-01 23:59:59.992' as datetime)" << "1998-01-01 23:59:59.993";
        QTest::newRow("datetime .991 -> .990 (datetime)")
            << "select cast('1998-01-01 23:59:59.991' as datetime)" << "1998-01-01 23:59:59.990";
        QTest::newRow("datetime a time alone is on 1900-01-01 (datetime)")
            << "select cast('14:30' as datetime)" << "1900-01-01 14:30:00.000";
        QTest::newRow("datetime unseparated yyyymmdd (datetime)") << "select cast('20240315' as datetime)"
                                                                  << "2024-03-15 00:00:00.000";
        QTest::newRow("datetime 12 PM, yyyy/mm/dd (datetime)") << "select dt from stamps where id = 3"
                                                              << "2024-01-01 12:00:00.000";
        QTest::newRow("datetime hh:mi:ss:mmm (datetime)") << "select cast('2024-01-01 10:00:00:500' as datetime)"
                                                         << "2024-01-01 10:00:00.500";
        QTest::newRow("datetime ISO 8601 with T (datetime)") << "select cast('2024-01-01T08:30:00.123' as datetime)"
                                                            << "2024-01-01 08:30:00.123";
        QTest::newRow("datetime four fraction digits fail 241 (datetime)")
            << "select cast('2024-01-01 10:00:00.1234' as datetime)" << e241();
        QTest::newRow("datetime 241 for no date (datetime)") << "select cast('abc' as datetime)" << e241();
        QTest::newRow("datetime 242 for February 30 (datetime)") << "select cast('2024-02-30' as datetime)"
                                                                << e242("datetime");
        QTest::newRow("datetime 242 before 1753 (datetime)") << "select cast('1752-12-31' as datetime)"
                                                            << e242("datetime");
        QTest::newRow("datetime 242 for month 13 (datetime)") << "select cast('2024-13-01' as datetime)"
                                                             << e242("datetime");
        QTest::newRow("datetime 241 for hour 25 (datetime)") << "select cast('2024-01-01 25:00' as datetime)"
                                                            << e241();
        QTest::newRow("datetime text column read at run time, 241 (datetime)")
            << "select cast(note as datetime) from stamps where id = 2" << e241();
        QTest::newRow("datetime text column read at run time (datetime)")
            << "select cast(note as datetime) from stamps where id = 1" << "2024-03-01 00:00:00.000";
        QTest::newRow("datetime from int: days from 1900-01-01 (cast-and-convert)")
            << "select cast(1 as datetime)" << "1900-01-02 00:00:00.000";
        // smalldatetime: learn.microsoft.com/sql/t-sql/data-types/smalldatetime-transact-sql
        // (29.998 seconds or less down to the minute, 29.999 or more up; 1900-01-01 to 2079-06-06).
        QTest::newRow("smalldatetime 29.998 s down (smalldatetime)") << "select sd from stamps where id = 1"
                                                                    << "2024-02-29 10:15:00";
        QTest::newRow("smalldatetime 29.999 s up (smalldatetime)") << "select sd from stamps where id = 2"
                                                                  << "2023-12-31 10:16:00";
        QTest::newRow("smalldatetime 242 past 2079-06-06 (smalldatetime)")
            << "select cast('2079-06-07' as smalldatetime)" << e242("smalldatetime");
        QTest::newRow("smalldatetime 242 before 1900 (smalldatetime)")
            << "select cast('1899-12-31' as smalldatetime)" << e242("smalldatetime");
        // date: learn.microsoft.com/sql/t-sql/data-types/date-transact-sql (0001-01-01 to 9999-12-31,
        // yyyy-mm-dd); an impossible day is a conversion failure (241) for the newer types.
        QTest::newRow("date keeps the day (date)") << "select d from stamps where id = 1" << "2024-02-29";
        QTest::newRow("date drops the time (date)") << "select cast('2024-02-29 23:59:59.999' as date)"
                                                   << "2024-02-29";
        QTest::newRow("date year 1 (date)") << "select cast('0001-01-01' as date)" << "0001-01-01";
        QTest::newRow("date 241 for February 30 (date)") << "select cast('2023-02-29' as date)" << e241();
        QTest::newRow("date from int is not allowed, 529 (cast-and-convert)")
            << "select cast(1 as date)" << "ERROR: 不允许从数据类型 int 到 date 的显式转换。";
        // datetime2: learn.microsoft.com/sql/t-sql/data-types/datetime2-transact-sql (seven
        // digits by default, rounded to n).
        QTest::newRow("datetime2 seven digits (datetime2)") << "select d2 from stamps where id = 1"
                                                            << "2024-02-29 10:15:30.1234567";
        QTest::newRow("datetime2 default scale pads (datetime2)") << "select d2 from stamps where id = 2"
                                                                  << "2023-12-31 08:00:00.0000000";
        QTest::newRow("datetime2(3) rounds (datetime2)") << "select d3 from stamps where id in (1, 2) order by id"
                                                         << "2024-02-29 10:15:30.124\n2023-12-31 08:00:00.001";
        QTest::newRow("datetime2(0) (datetime2)") << "select cast('2024-01-01 10:00:00.5' as datetime2(0))"
                                                  << "2024-01-01 10:00:01";
        QTest::newRow("datetime2 eight digits fail 241 (datetime2)")
            << "select cast('2024-01-01 10:00:00.12345678' as datetime2)" << e241();
        QTest::newRow("datetime2 to datetime rounds (datetime)")
            << "select cast(d2 as datetime) from stamps where id = 1" << "2024-02-29 10:15:30.123";
        QTest::newRow("datetime2 to datetime out of range, 242 (datetime)")
            << "select cast(cast('1000-01-01' as datetime2) as datetime)"
            << "ERROR: 从 datetime2 数据类型到 datetime 数据类型的转换产生一个超出范围的值。";
        QTest::newRow("NULL stays NULL") << "select dt, d, d2 from stamps where id = 4" << "NULL|NULL|NULL";
        // The default text of a date type: datetime in style 0 (mon dd yyyy hh:miAM, the short
        // month 01..12 in Simplified Chinese), date and datetime2 in their own form (cast-and-convert).
        QTest::newRow("datetime as varchar: style 0 (cast-and-convert)")
            << "select cast(dt as varchar(30)) from stamps where id = 2" << "12 31 2023  8:00AM";
        QTest::newRow("date as varchar (cast-and-convert)") << "select cast(d as varchar(30)) from stamps where id = 2"
                                                           << "2023-12-31";
        QTest::newRow("datetime2 as nvarchar (cast-and-convert)")
            << "select cast(d2 as nvarchar(40)) from stamps where id = 2" << "2023-12-31 08:00:00.0000000";
        QTest::newRow("arithmetic on a date is refused") << "select dt + 1 from stamps"
                                                         << "ERROR: 不支持的语法：datetime 类型的 + 运算";
        QTest::newRow("SUM of a date fails (sum-transact-sql)") << "select sum(dt) from stamps"
                                                                << "ERROR: 操作数数据类型 datetime 对于 sum 运算符无效。";
    }
    void typesAndLiterals() { checkAnswer(); }

    // Dates compare and order as dates, whatever their type or the literal's format
    // (learn.microsoft.com/sql/t-sql/data-types/data-type-precedence-transact-sql: the lower
    // type is converted to the higher, datetime2 > datetime > smalldatetime > date > texts).
    void comparedAsDates_data() {
        columns();
        QTest::newRow("datetime = literal in another format") << "select id from stamps where dt = '20231231 08:00'"
                                                              << "2";
        QTest::newRow("date = literal with a time of midnight") << "select id from stamps where d = '2024-02-29 00:00'"
                                                                << "1";
        QTest::newRow("> a literal") << "select id from stamps where dt > '2024-01-01' order by id" << "1\n3";
        QTest::newRow("BETWEEN") << "select id from stamps where d between '2023-12-31' and '2024/01/01' order by id"
                                 << "2\n3";
        QTest::newRow("IN") << "select id from stamps where d in ('2024-02-29', '20231231') order by id" << "1\n2";
        QTest::newRow("date = a datetime cast to date") << "select id from stamps where d = cast(dt as date) order by id"
                                                        << "2\n3";
        QTest::newRow("datetime2(1) = datetime2(2) by value")
            << "select id from stamps where cast(d2 as datetime2(1)) = cast(d2 as datetime2(2)) order by id" << "2\n3";
        QTest::newRow("datetime2(3) > datetime2(7)") << "select id from stamps where d3 > d2 order by id" << "1\n2";
        QTest::newRow("ORDER BY a datetime") << "select id from stamps where dt is not null order by dt" << "2\n3\n1";
        QTest::newRow("ORDER BY descending") << "select id from stamps where dt is not null order by dt desc"
                                             << "1\n3\n2";
        QTest::newRow("MIN and MAX") << "select min(d), max(d) from stamps" << "2023-12-31|2024-02-29";
        QTest::newRow("a literal that is no date fails 241") << "select id from stamps where dt = 'x'" << e241();
        QTest::newRow("date meeting int: 206 (data-type-conversion)")
            << "select id from stamps where d = 1" << "ERROR: 操作数类型冲突: int 与 date 不兼容";
    }
    void comparedAsDates() { checkAnswer(); }

    // SELECT ... INTO makes columns of the date types; values come back in their own forms.
    void selectIntoKeepsTheTypes() {
        Connection cn;
        open(cn);
        const auto made = cn.execute(QStringLiteral(
            "select d, sd, dt, d2, d3, cast(dt as date) as c, cast(note as datetime) as t into copied from stamps "
            "where id = 1"));
        QVERIFY2(made.ok(), qPrintable(made ? QString() : made.error().message));
        QCOMPARE(declared(QStringLiteral("copied"), QStringLiteral("d")), QStringLiteral("date"));
        QCOMPARE(declared(QStringLiteral("copied"), QStringLiteral("sd")), QStringLiteral("smalldatetime"));
        QCOMPARE(declared(QStringLiteral("copied"), QStringLiteral("dt")), QStringLiteral("datetime"));
        QCOMPARE(declared(QStringLiteral("copied"), QStringLiteral("d3")), QStringLiteral("datetime2(3)"));
        QCOMPARE(declared(QStringLiteral("copied"), QStringLiteral("c")), QStringLiteral("date"));
        QCOMPARE(declared(QStringLiteral("copied"), QStringLiteral("t")), QStringLiteral("datetime"));
        QCOMPARE(answer(cn, QStringLiteral("select d, sd, dt, d2, d3, c, t from copied")),
                 QStringLiteral("2024-02-29|2024-02-29 10:15:00|2024-03-01 00:00:00.000|2024-02-29 10:15:30.1234567|"
                                "2024-02-29 10:15:30.124|2024-03-01|2024-03-01 00:00:00.000"));
        const auto r = cn.query(QStringLiteral("select dt from copied"));
        QVERIFY(r.ok());
        QCOMPARE(r->field(0).type, FieldType::Text);
    }

    // DATEADD, DATEDIFF, DATEPART, DATENAME, YEAR, MONTH, DAY with every datepart abbreviation
    // their pages list; DATEFIRST is 7 (Sunday first), Simplified Chinese names.
    void functions_data() {
        columns();
        // learn.microsoft.com/sql/t-sql/functions/dateadd-transact-sql
        QTest::newRow("DATEADD month to a shorter month: its last day (dateadd)")
            << "select dateadd(month, 1, '2024-01-31')" << "2024-02-29 00:00:00.000";
        QTest::newRow("DATEADD text: datetime (dateadd)") << "select dateadd(mm, -1, '2024-03-31 10:00')"
                                                          << "2024-02-29 10:00:00.000";
        QTest::newRow("DATEADD keeps date (dateadd)") << "select dateadd(day, 1, d) from stamps where id = 1"
                                                      << "2024-03-01";
        QTest::newRow("DATEADD yy from February 29 (dateadd)") << "select dateadd(yy, 1, d) from stamps where id = 1"
                                                               << "2025-02-28";
        QTest::newRow("DATEADD yyyy (dateadd)") << "select dateadd(yyyy, -4, d) from stamps where id = 1" << "2020-02-29";
        QTest::newRow("DATEADD quarter qq q (dateadd)")
            << "select dateadd(quarter, 1, d), dateadd(qq, 2, d), dateadd(q, -1, d) from stamps where id = 2"
            << "2024-03-31|2024-06-30|2023-09-30";
        QTest::newRow("DATEADD m (dateadd)") << "select dateadd(m, 2, d) from stamps where id = 2" << "2024-02-29";
        QTest::newRow("DATEADD dayofyear dy y, dd d, weekday dw w (dateadd)")
            << "select dateadd(dayofyear, 1, d), dateadd(dy, 2, d), dateadd(y, 3, d), dateadd(dd, 4, d), "
               "dateadd(d, 5, d), dateadd(weekday, 6, d), dateadd(dw, 7, d), dateadd(w, 8, d) from stamps where id = 2"
            << "2024-01-01|2024-01-02|2024-01-03|2024-01-04|2024-01-05|2024-01-06|2024-01-07|2024-01-08";
        QTest::newRow("DATEADD week wk ww (dateadd)")
            << "select dateadd(week, 1, d), dateadd(wk, 2, d), dateadd(ww, -1, d) from stamps where id = 2"
            << "2024-01-07|2024-01-14|2023-12-24";
        QTest::newRow("DATEADD hour hh over midnight (dateadd)")
            << "select dateadd(hour, 17, dt), dateadd(hh, -9, dt) from stamps where id = 2"
            << "2024-01-01 01:00:00.000|2023-12-30 23:00:00.000";
        QTest::newRow("DATEADD minute mi n (dateadd)")
            << "select dateadd(minute, 90, dt), dateadd(mi, 1, dt), dateadd(n, -1, dt) from stamps where id = 2"
            << "2023-12-31 09:30:00.000|2023-12-31 08:01:00.000|2023-12-31 07:59:00.000";
        QTest::newRow("DATEADD second ss s (dateadd)")
            << "select dateadd(second, 61, dt), dateadd(ss, 1, dt), dateadd(s, -1, dt) from stamps where id = 2"
            << "2023-12-31 08:01:01.000|2023-12-31 08:00:01.000|2023-12-31 07:59:59.000";
        QTest::newRow("DATEADD millisecond ms, datetime's rounding (dateadd)")
            << "select dateadd(millisecond, 2, dt), dateadd(ms, 1, d2) from stamps where id = 2"
            << "2023-12-31 08:00:00.003|2023-12-31 08:00:00.0010000";
        QTest::newRow("DATEADD a fraction is cut (dateadd)") << "select dateadd(day, 1.9, '2024-01-01')"
                                                             << "2024-01-02 00:00:00.000";
        QTest::newRow("DATEADD NULL (dateadd)") << "select dateadd(day, 1, d) from stamps where id = 4" << "NULL";
        QTest::newRow("DATEADD 517 past datetime's range (dateadd)")
            << "select dateadd(year, 1, cast('9999-12-31' as datetime))" << "ERROR: 将值添加到 'datetime' 列导致溢出。";
        QTest::newRow("DATEADD 517 for date (dateadd)") << "select dateadd(day, 1, cast('9999-12-31' as date))"
                                                        << "ERROR: 将值添加到 'date' 列导致溢出。";
        QTest::newRow("DATEADD hour of a date: 9810 (dateadd)") << "select dateadd(hour, 1, d) from stamps"
                                                                << "ERROR: 数据类型 date 的日期函数 dateadd 不支持日期部分 hour。";
        QTest::newRow("DATEADD unknown datepart: 155 (dateadd)") << "select dateadd(xx, 1, dt) from stamps"
                                                                 << "ERROR: 'xx' 不是可以识别的 dateadd 选项。";
        // learn.microsoft.com/sql/t-sql/functions/datediff-transact-sql: boundaries crossed; its
        // example '2005-12-31 23:59:59.9999999' to '2006-01-01 00:00:00.0000000' is 1 for each part.
        const char* parts[] = {"year", "yy", "yyyy", "quarter", "qq", "q", "month", "mm", "m", "dayofyear", "dy",
                               "y", "day", "dd", "d", "week", "wk", "ww", "weekday", "dw", "w", "hour", "hh",
                               "minute", "mi", "n", "second", "ss", "s", "millisecond", "ms", "microsecond", "mcs"};
        for (const char* part : parts)
            QTest::newRow(qPrintable(QStringLiteral("DATEDIFF %1 one boundary (datediff)").arg(QLatin1String(part))))
                << QStringLiteral("select datediff(%1, '2005-12-31 23:59:59.9999999', '2006-01-01 00:00:00.0000000')")
                       .arg(QLatin1String(part))
                << "1";
        QTest::newRow("DATEDIFF nanosecond (datediff)")
            << "select datediff(ns, '2005-12-31 23:59:59.9999999', '2006-01-01 00:00:00.0000000')" << "100";
        QTest::newRow("DATEDIFF backwards (datediff)") << "select datediff(month, '2024-03-31', '2024-02-29')" << "-1";
        QTest::newRow("DATEDIFF week counts Sundays (datediff, set-datefirst)")
            << "select datediff(week, '2024-01-06', '2024-01-07'), datediff(wk, '2024-01-07', '2024-01-13')"
            << "1|0";
        QTest::newRow("DATEDIFF of columns of two types (datediff)")
            << "select datediff(day, d, dt), datediff(hour, d, dt) from stamps where id = 2" << "0|8";
        QTest::newRow("DATEDIFF 535 past int (datediff)")
            << "select datediff(millisecond, '1900-01-01', '2024-01-01')"
            << "ERROR: datediff 函数导致溢出。分隔两个日期/时间实例的日期部分的数目太大。请尝试使用具有较低精度的日期部分的 datediff。";
        QTest::newRow("DATEDIFF iso_week is not its datepart (datediff)")
            << "select datediff(iso_week, d, d) from stamps" << "ERROR: 'iso_week' 不是可以识别的 datediff 选项。";
        // learn.microsoft.com/sql/t-sql/functions/datepart-transact-sql (its table for
        // '2007-10-30 12:15:32.1234567'; 2007-10-30 is a Tuesday).
        QTest::newRow("DATEPART every part (datepart)")
            << "select datepart(year, d2), datepart(yy, d2), datepart(yyyy, d2), datepart(quarter, d2), datepart(qq, d2), "
               "datepart(q, d2), datepart(month, d2), datepart(mm, d2), datepart(m, d2), datepart(dayofyear, d2), "
               "datepart(dy, d2), datepart(y, d2), datepart(day, d2), datepart(dd, d2), datepart(d, d2), "
               "datepart(week, d2), datepart(wk, d2), datepart(ww, d2), datepart(weekday, d2), datepart(dw, d2), "
               "datepart(hour, d2), datepart(hh, d2), datepart(minute, d2), datepart(mi, d2), datepart(n, d2), "
               "datepart(second, d2), datepart(ss, d2), datepart(s, d2), datepart(millisecond, d2), datepart(ms, d2), "
               "datepart(microsecond, d2), datepart(mcs, d2), datepart(nanosecond, d2), datepart(ns, d2), "
               "datepart(iso_week, d2), datepart(isowk, d2) "
               "from stamps where id = 5"
            << "2007|2007|2007|4|4|4|10|10|10|303|303|303|30|30|30|44|44|44|3|3|12|12|15|15|15|32|32|32|123|123|"
               "123456|123456|123456700|123456700|44|44";
        QTest::newRow("DATEPART dw by DATEFIRST 7 (set-datefirst)") << "select datepart(dw, '1999-1-1')" << "6";
        QTest::newRow("DATEPART week: January 1 is week 1 (datepart)")
            << "select datepart(wk, '2022-01-01'), datepart(wk, '2022-01-02'), datepart(isoww, '2022-01-02')"
            << "1|2|52";
        QTest::newRow("DATEPART a time alone: 1900 (datepart)") << "select datepart(year, '12:10:30.123')" << "1900";
        QTest::newRow("DATEPART of a literal date without time (datepart)")
            << "select datepart(hour, '2024-01-01')" << "0";
        QTest::newRow("DATEPART hour of a date column: 9810 (datepart)")
            << "select datepart(hour, d) from stamps" << "ERROR: 数据类型 date 的日期函数 datepart 不支持日期部分 hour。";
        QTest::newRow("DATEPART w is not its datepart (datepart)") << "select datepart(w, d) from stamps"
                                                                   << "ERROR: 'w' 不是可以识别的 datepart 选项。";
        // learn.microsoft.com/sql/t-sql/functions/year-transact-sql, month-, day-: YEAR(0) etc. are 1900, 1, 1.
        QTest::newRow("YEAR MONTH DAY of 0 (year, month, day)") << "select year(0), month(0), day(0)" << "1900|1|1";
        QTest::newRow("YEAR MONTH DAY of columns (year, month, day)")
            << "select year(d), month(dt), day(d2) from stamps where id = 1" << "2024|3|29";
        QTest::newRow("YEAR of NULL (year)") << "select year(d) from stamps where id = 4" << "NULL";
        // learn.microsoft.com/sql/t-sql/functions/datename-transact-sql: names in the session
        // language (sys.syslanguages 简体中文: months 一月..十二月, days 星期一..星期日).
        QTest::newRow("DATENAME month, weekday in Chinese (datename)")
            << "select datename(month, d2), datename(mm, d2), datename(weekday, d2), datename(dw, d2) "
               "from stamps where id = 5"
            << "十月|十月|星期二|星期二";
        QTest::newRow("DATENAME numbers as text (datename)")
            << "select datename(year, d) + '年', datename(dy, d), datename(hh, dt) from stamps where id = 2"
            << "2023年|365|8";
        QTest::newRow("DATENAME Sunday (datename)") << "select datename(dw, '2024-01-07')" << "星期日";
    }
    void functions() { checkAnswer(); }

    // GETDATE and its kin read the clock: the type's form, near the clock, one moment for
    // every row of a statement (getdate-transact-sql, sysdatetime-transact-sql,
    // current-timestamp-transact-sql).
    void clockFunctions() {
        Connection cn;
        open(cn);
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const QString got = answer(cn, QStringLiteral(
            "select getdate(), current_timestamp, sysdatetime(), getutcdate(), sysutcdatetime() from stamps"));
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        const QStringList rows = got.split(QLatin1Char('\n'));
        QCOMPARE(rows.size(), 5);
        for (const QString& row : rows) QCOMPARE(row, rows.first());
        const QStringList v = rows.first().split(QLatin1Char('|'));
        QCOMPARE(v.size(), 5);
        const QRegularExpression datetime(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d\\d[037]$"));
        const QRegularExpression datetime2(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{7}$"));
        QVERIFY2(datetime.match(v[0]).hasMatch(), qPrintable(v[0]));
        QVERIFY2(datetime.match(v[1]).hasMatch(), qPrintable(v[1]));
        QVERIFY2(datetime2.match(v[2]).hasMatch(), qPrintable(v[2]));
        QVERIFY2(datetime.match(v[3]).hasMatch(), qPrintable(v[3]));
        QVERIFY2(datetime2.match(v[4]).hasMatch(), qPrintable(v[4]));
        const auto local = [](const QString& s) { return QDateTime::fromString(s.left(23), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")); };
        for (const int i : {0, 1, 2}) {
            const QDateTime t = local(v[i]);
            QVERIFY2(t >= before && t <= after, qPrintable(v[i]));
        }
        const QDateTime utc = local(v[3]);
        const QDateTime nowUtc = QDateTime::currentDateTimeUtc();
        QVERIFY2(qAbs(utc.secsTo(QDateTime(nowUtc.date(), nowUtc.time()))) <= 2, qPrintable(v[3]));
        const auto made = cn.execute(QStringLiteral("select getdate() as at, sysdatetime() as at2 into clock"));
        QVERIFY2(made.ok(), qPrintable(made ? QString() : made.error().message));
        QCOMPARE(declared(QStringLiteral("clock"), QStringLiteral("at")), QStringLiteral("datetime"));
        QCOMPARE(declared(QStringLiteral("clock"), QStringLiteral("at2")), QStringLiteral("datetime2(7)"));
    }

    // CONVERT with the styles of "CAST and CONVERT"
    // (learn.microsoft.com/sql/t-sql/functions/cast-and-convert-transact-sql).
    void convertStyles_data() {
        columns();
        const QString row2 = QStringLiteral(" from stamps where id = 2");
        const struct {
            const char* style;
            const char* text;
        } dateStyles[] = {
            {"0", "12 31 2023  8:00AM"}, {"100", "12 31 2023  8:00AM"}, {"1", "12/31/23"}, {"101", "12/31/2023"},
            {"2", "23.12.31"},           {"102", "2023.12.31"},         {"3", "31/12/23"}, {"103", "31/12/2023"},
            {"104", "31.12.2023"},       {"105", "31-12-2023"},         {"108", "08:00:00"}, {"110", "12-31-2023"},
            {"11", "23/12/31"},          {"111", "2023/12/31"},         {"12", "231231"},  {"112", "20231231"},
            {"20", "2023-12-31 08:00:00"}, {"120", "2023-12-31 08:00:00"}, {"121", "2023-12-31 08:00:00.000"},
            {"23", "2023-12-31"},        {"126", "2023-12-31T08:00:00"},
        };
        for (const auto& s : dateStyles)
            QTest::newRow(qPrintable(QStringLiteral("datetime to text, style %1").arg(QLatin1String(s.style))))
                << QStringLiteral("select convert(varchar(30), dt, %1)").arg(QLatin1String(s.style)) + row2
                << QString::fromUtf8(s.text);
        QTest::newRow("varchar(10) cuts style 120 to the date") << "select convert(varchar(10), dt, 120)" + row2
                                                                << "2023-12-31";
        QTest::newRow("datetime2 style 121 keeps its digits") << "select convert(varchar(30), d2, 121)" + row2
                                                              << "2023-12-31 08:00:00.0000000";
        QTest::newRow("smalldatetime style 121: zero seconds") << "select convert(varchar(30), sd, 121)" + row2
                                                               << "2023-12-31 10:16:00.000";
        QTest::newRow("date style 112") << "select convert(char(8), d, 112)" + row2 << "20231231";
        QTest::newRow("text to datetime, style 103 (dd/mm/yyyy)") << "select convert(datetime, '31/12/2023', 103)"
                                                                  << "2023-12-31 00:00:00.000";
        QTest::newRow("text to datetime, style 101 (mm/dd/yyyy)") << "select convert(datetime, '12/31/2023', 101)"
                                                                  << "2023-12-31 00:00:00.000";
        QTest::newRow("text to datetime, style 3 (dd/mm/yy)") << "select convert(datetime, '31/12/23', 3)"
                                                              << "2023-12-31 00:00:00.000";
        QTest::newRow("text to date, style 112") << "select convert(date, '20231231', 112)" << "2023-12-31";
        QTest::newRow("text to date, style 102") << "select convert(date, '2023.12.31', 102)" << "2023-12-31";
        QTest::newRow("text to date, style 111") << "select convert(date, '2023/12/31', 111)" << "2023-12-31";
        QTest::newRow("text to date, style 23") << "select convert(date, '2023-12-31', 23)" << "2023-12-31";
        QTest::newRow("text to datetime, style 120") << "select convert(datetime, '2023-12-31 08:00:00', 120)"
                                                     << "2023-12-31 08:00:00.000";
        QTest::newRow("text to datetime2, style 121") << "select convert(datetime2, '2023-12-31 08:00:00.123', 121)"
                                                      << "2023-12-31 08:00:00.1230000";
        QTest::newRow("text column to datetime, style 103") << "select convert(datetime, '0' + note, 103)" + row2
                                                            << e241();
        QTest::newRow("a date in the wrong style's order fails 242")
            << "select convert(datetime, '12/31/2023', 103)" << e242("datetime");
        QTest::newRow("281 for a style dates do not have")
            << "select convert(varchar(30), dt, 99)" + row2 << "ERROR: 99 不是将 datetime 转换为字符串时的有效样式号。";
        QTest::newRow("281 reading a date in a style dates do not have")
            << "select convert(datetime, '2023', 15)" << "ERROR: 15 不是将字符串转换为 datetime 时的有效样式号。";
        QTest::newRow("a style not written here is refused by name")
            << "select convert(varchar(30), dt, 130)" + row2 << "ERROR: 不支持的语法：CONVERT 的样式 130";
        // Money to text: 0 two decimals without commas, 1 with commas, 2 (and 126) four decimals.
        QTest::newRow("money style 0") << "select convert(varchar(30), cast(1234567.8951 as money), 0)" << "1234567.90";
        QTest::newRow("money style 1") << "select convert(varchar(30), cast(1234567.8951 as money), 1)"
                                       << "1,234,567.90";
        QTest::newRow("money style 2") << "select convert(varchar(30), cast(1234567.8951 as money), 2)"
                                       << "1234567.8951";
        QTest::newRow("money style 126") << "select convert(varchar(30), cast(1234567.8951 as money), 126)"
                                         << "1234567.8951";
        QTest::newRow("money style 1, negative") << "select convert(varchar(30), cast(-1234.5 as money), 1)"
                                                 << "-1,234.50";
        QTest::newRow("money style 1, under a thousand") << "select convert(varchar(30), $999.999, 1)" << "1,000.00";
        QTest::newRow("money style 1, too long") << "select convert(varchar(5), $1234.5, 1)"
                                                 << "ERROR: 将数值转换为数据类型 varchar 时出现算术溢出错误。";
        QTest::newRow("money style 3: 281") << "select convert(varchar(30), $1, 3)"
                                            << "ERROR: 3 不是将 money 转换为字符串时的有效样式号。";
        // Without a style CONVERT is CAST.
        QTest::newRow("no style: money") << "select convert(money, '12.345678')" << "12.3457";
        QTest::newRow("no style: int") << "select convert(int, 12.9)" << "12";
        QTest::newRow("no style: text cut") << "select convert(varchar(5), 'abcdefg')" << "abcde";
        QTest::newRow("no style: datetime") << "select convert(datetime, '2024-02-29 23:59:59.999')"
                                            << "2024-03-01 00:00:00.000";
        QTest::newRow("a style that means nothing is ignored") << "select convert(int, '12', 1)" << "12";
    }
    void convertStyles() { checkAnswer(); }
};

QTEST_GUILESS_MAIN(TestTsqlDates)
#include "tst_tsql_dates.moc"
