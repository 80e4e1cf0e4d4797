/*
 * Drives Connection through the system's ODBC driver manager with real drivers. initTestCase
 * builds a private driver list with tracing turned on, plus a user data source, and points the
 * driver manager at both through environment variables, so every later slot uses them. init
 * rebuilds the test database before each slot, so no slot sees another's changes. The slots check
 * query values, rollback, error contents, that each of the program's statements carries the query
 * time-out in the trace, how old-style connection string names reach a data source, that failed
 * opens never show the password, and that a silent server cannot hang an open.
 */
#include "OdbcSample.h"
#include "data/Connection.h"
#include "support/TestPaths.h"

#include <QElapsedTimer>
#include <algorithm>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

// The ODBC path through real drivers: the SQLite ODBC driver stands for a server
// that answers, a silent local socket for one that never does.
class TestConnectionOdbc : public QObject {
    Q_OBJECT

private:
    // Holds the test database files; QTemporaryDir removes them when the test object is destroyed.
    QTemporaryDir dir_;
    QTemporaryDir odbcDir_;  // the driver list with tracing on, and a user data source
    QString dbPath_;
    QString otherPath_;
    // Path of the driver manager's trace file. It is one file for the whole run, so a slot reads
    // only what was appended after it started.
    QString trace_;
    // A driver-based string that opens dbPath_ through the SQLite ODBC driver, with no provider
    // and no data source name.
    QString conn() const { return QStringLiteral("Driver={SQLite3};Database=") + dbPath_; }

    // Asks odbcinst whether a driver of this name is listed.
    static bool driverRegistered(const QString& name) {
        QProcess p;
        p.start(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QStringLiteral("-d"), QStringLiteral("-n"), name});
        // A zero exit code means the driver is listed; a process that fails to start or runs past
        // ten seconds counts as not registered.
        return p.waitForFinished(10000) && p.exitCode() == 0;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(driverRegistered(QStringLiteral("SQLite3")),
                 "the SQLite3 ODBC driver is not registered: run scripts/bootstrap");
        // The system's driver list with the driver manager's trace on, and a user data
        // source "paytest" on the test database, both for this process only.
        QProcess where;
        where.start(QStringLiteral("odbcinst"), {QStringLiteral("-j")});
        // odbcinst -j prints where its configuration files live.
        QVERIFY(where.waitForFinished(10000));
        const QString info = QString::fromLocal8Bit(where.readAllStandardOutput());
        // Takes the path after the DRIVERS label, whatever run of dots comes before its colon;
        // that file is the system driver list copied below.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("DRIVERS\\.*: (\\S+)")).match(info);
        QVERIFY2(m.hasMatch(), qPrintable(info));
        QFile drivers(m.captured(1));
        QVERIFY(drivers.open(QIODevice::ReadOnly));
        trace_ = odbcDir_.filePath(QStringLiteral("trace.log"));
        QFile sys(odbcDir_.filePath(QStringLiteral("odbcinst.ini")));
        QVERIFY(sys.open(QIODevice::WriteOnly));
        // The [ODBC] section that turns tracing on goes first, then the system's driver entries
        // unchanged, so the drivers registered there stay available.
        sys.write("[ODBC]\nTrace=Yes\nTraceFile=" + trace_.toLocal8Bit() + "\n\n" + drivers.readAll());
        sys.close();
        dbPath_ = dir_.filePath(QStringLiteral("odbc.db"));
        otherPath_ = dir_.filePath(QStringLiteral("other.db"));
        QFile user(odbcDir_.filePath(QStringLiteral("odbc.ini")));
        QVERIFY(user.open(QIODevice::WriteOnly));
        user.write("[paytest]\nDriver=SQLite3\nDatabase=" + dbPath_.toLocal8Bit() + "\n");
        user.close();
        // Set before any connection is made in this process, so the driver manager reads the
        // copied driver list and this user data source file rather than the system ones.
        qputenv("ODBCSYSINI", QFile::encodeName(odbcDir_.path()));
        qputenv("ODBCINI", QFile::encodeName(user.fileName()));
        // A second database whose t holds a single row, so a connection that reaches it counts 1
        // where the test database counts 3.
        QCOMPARE(TestPaths::makeDatabase(otherPath_, QStringLiteral("create table t (id bigint);"
                                                                     "insert into t values (7);")),
                 QString());
    }

    void init() {
        // The file is removed first so each slot starts from the sample tables alone, whatever an
        // earlier slot inserted or changed.
        QFile::remove(dbPath_);
        QCOMPARE(TestPaths::makeDatabase(dbPath_, OdbcSample::tableSql()), QString());
    }

    void queriesTextNumbersAndNull_data() { OdbcSample::addPrefixes(); }
    // The lambda checks a column holding an empty string: through each prefix it must read as
    // empty text, not as NULL.
    void queriesTextNumbersAndNull() {
        QFETCH(QString, prefix);
        OdbcSample::checkRows(prefix + conn(), [](const RecordSet& rs) {
            QVERIFY(!rs.value(QStringLiteral("note")).isNull());
            QCOMPARE(rs.text(QStringLiteral("note")), QString());
        });
    }

    // A transaction, plain or owning a resource (which another engine than SQL Server gives
    // as a plain transaction), undone by its rollback.
    void rolledBackTransactionLeavesNoRow_data() {
        QTest::addColumn<bool>("exclusive");
        QTest::newRow("plain") << false;
        QTest::newRow("owning a resource") << true;
    }
    void rolledBackTransactionLeavesNoRow() {
        QFETCH(bool, exclusive);
        Connection cn;
        QVERIFY(cn.open(conn()).ok());
        QVERIFY(exclusive ? cn.beginExclusive(QStringLiteral("tmpYearSum")).ok() : cn.begin().ok());
        auto n = cn.execute(QStringLiteral("insert into t (id, name) values (9, '王五')"));
        QVERIFY(n.ok());
        // Exactly one inserted row is reported; after the rollback the count must be back at the
        // sample's three rows.
        QCOMPARE(*n, qint64(1));
        QVERIFY(cn.rollback().ok());
        QCOMPARE(cn.query(QStringLiteral("select count(*) as n from t"))->value(0).toInteger(), qint64(3));
    }

    void errorCarriesDriverMessage() {
        Connection cn;
        QVERIFY(cn.open(conn()).ok());
        auto r = cn.query(QStringLiteral("select * from missing_table"));
        QVERIFY(!r.ok());
        // The driver's text must name the missing table, and the failing statement is kept on the
        // error for reporting.
        QVERIFY2(r.error().message.contains(QStringLiteral("missing_table")), qPrintable(r.error().message));
        QCOMPARE(r.error().statement, QStringLiteral("select * from missing_table"));
        // The driver's native number is SQLite's, not a server error number.
        QCOMPARE(r.error().serverError, 0);
    }

    // The driver manager's trace shows what each statement handle was given before it ran:
    // every statement of the program, query or change, must carry the 300-second time-out.
    // (Qt's own probes while it opens the connection are not ours to bound.)
    void everyStatementCarriesTheTimeOut() {
        QFile log(trace_);
        // The trace file grows across slots and connections, so only the bytes appended from here
        // on are parsed.
        const qint64 before = log.exists() ? log.size() : 0;
        const QStringList ours{QStringLiteral("select count(*) as n from t"),
                               QStringLiteral("update t set note = 'y' where id = 1"),
                               QStringLiteral("select name from t where id = 2")};
        {
            // The connection lives only in this block, so it is destroyed before the trace is
            // read.
            Connection cn;
            const DbStatus s = cn.open(QStringLiteral("Provider=MSDASQL;") + conn());
            // s converts to false on failure, so the error text is built only when there is an
            // error.
            QVERIFY2(s.ok(), qPrintable(s ? QString() : s.error().text()));
            QVERIFY(cn.query(ours[0]).ok());
            QVERIFY(cn.execute(ours[1]).ok());
            QVERIFY(cn.query(ours[2]).ok());
        }
        QVERIFY2(log.open(QIODevice::ReadOnly), "the driver manager wrote no trace");
        log.seek(before);
        const QString text = QString::fromLocal8Bit(log.readAll());
        QHash<QString, bool> timedOut;  // statement handle -> time-out set since it was made
        // True between the entry of an SQLAllocHandle call for a statement handle and its exit,
        // whose block carries the new handle.
        bool allocStatement = false;
        int executed = 0;
        // Pulls the hexadecimal handle printed after a label such as Statement or Output Handle;
        // returns an empty string when the label is absent.
        const auto handleOf = [](const QString& block, const QString& label) {
            return QRegularExpression(label + QStringLiteral(" = (0x[0-9a-f]+)")).match(block).captured(1);
        };
        // Each trace record starts with [ODBC][, so splitting there gives one block per call entry
        // or exit.
        for (const QString& block : text.split(QStringLiteral("[ODBC]["), Qt::SkipEmptyParts)) {
            // The entry block tells whether a statement handle (type 3) is being made. Its exit
            // block carries the new handle, which starts as not timed out; this also clears any
            // mark left by an earlier handle at the same address.
            if (block.contains(QLatin1String("[SQLAllocHandle.c]"))) {
                if (block.contains(QLatin1String("Entry:")))
                    allocStatement = block.contains(QLatin1String("Handle Type = 3"));
                else if (allocStatement)
                    timedOut[handleOf(block, QStringLiteral("Output Handle"))] = false;
            } else if (block.contains(QLatin1String("[SQLSetStmtAttr")) && block.contains(QLatin1String("Entry:")) &&
                       block.contains(QLatin1String("Attribute = SQL_ATTR_QUERY_TIMEOUT")) &&
                       block.contains(QLatin1String("Value = 0x12c"))) {
                // 0x12c is 300, so this marks a handle whose query time-out was set to the
                // 300-second value.
                timedOut[handleOf(block, QStringLiteral("Statement"))] = true;
            } else if ((block.contains(QLatin1String("[SQLExecDirect")) || block.contains(QLatin1String("[SQLPrepare"))) &&
                       block.contains(QLatin1String("Entry:")) &&
                       std::any_of(ours.begin(), ours.end(), [&](const QString& sql) { return block.contains(sql); })) {
                // Only our three statements are checked, matched by their SQL text in the entry of
                // a direct execute or a prepare; a handle never seen allocated reads as false.
                const QString h = handleOf(block, QStringLiteral("Statement"));
                QVERIFY2(timedOut.value(h), qPrintable(QStringLiteral("statement %1 ran without the time-out").arg(h)));
                ++executed;
            }
        }
        // Each of the three statements must be counted once, so a trace that lacks one fails here
        // instead of passing with nothing checked.
        QVERIFY2(executed == 3, qPrintable(QStringLiteral("%1 of our statements traced").arg(executed)));
    }

    // The old data-access layer's names reach a user data source: "Data Source" names it,
    // "Initial Catalog" the database (for the SQLite driver, the file it opens).
    void oldLayerNamesReachTheDataSource_data() {
        QTest::addColumn<QString>("text");
        // 3 for the paytest data source, which opens the test database, and 1 for other.db.
        QTest::addColumn<int>("rows");  // rows of t in the database reached
        QTest::newRow("provider with version, data source")
            << QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Data Source=paytest;User ID=sa;"
                              "Password=Secret77")
            << 3;
        // Initial Catalog overrides the data source's database, so a count of 1 proves the other
        // file was opened.
        QTest::newRow("initial catalog chooses the database")
            << QStringLiteral("Provider=MSDASQL;Data Source=paytest;User ID=sa;Password=Secret77;Initial Catalog=%1")
                   .arg(otherPath_)
            << 1;
        // The same names in a different order must reach the same data source.
        QTest::newRow("user first, data source later")
            << QStringLiteral("Provider=MSDASQL;User ID=sa;Password=Secret77;Data Source=paytest") << 3;
    }
    void oldLayerNamesReachTheDataSource() {
        QFETCH(QString, text);
        Connection cn;
        const DbStatus s = cn.open(text);
        QVERIFY2(s.ok(), qPrintable(s ? QString() : s.error().text()));
        auto r = cn.query(QStringLiteral("select count(*) as n from t"));
        QVERIFY2(r.ok(), qPrintable(r ? QString() : r.error().text()));
        QTEST(int(r->value(0).toInteger()), "rows");

        Connection missing;  // a data source that does not exist: the message hides the password
        const DbStatus m = missing.open(QStringLiteral("Provider=MSDASQL;Data Source=nosuch;Password=Secret77"));
        QVERIFY(!m.ok());
        // The open must fail, and its full error text must not contain the password that was
        // given.
        QVERIFY(!m.error().text().contains(QStringLiteral("Secret77")));
    }

    void failedOpenNamesNoPassword() {
        Connection cn;
        // A driver name that is not registered makes the open fail inside the driver manager.
        const DbStatus s = cn.open(QStringLiteral("Provider=MSDASQL;Driver={No Such Driver};UID=sa;PWD=s3cretPw"));
        QVERIFY(!s.ok());
        QVERIFY(!s.error().message.isEmpty());
        QVERIFY(!s.error().text().contains(QStringLiteral("s3cretPw")));
        // A failed open leaves the connection closed.
        QVERIFY(!cn.isOpen());
    }

#ifdef Q_OS_UNIX
    void silentServerDoesNotHang() {
        QVERIFY2(driverRegistered(QStringLiteral("SQL SERVER")),
                 "the SQL SERVER driver entry is not registered: run scripts/bootstrap");
        // A listener that accepts (the kernel completes the handshake) and never answers.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port; getsockname then reads back the one it chose.
        addr.sin_port = 0;
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        QCOMPARE(::listen(fd, 8), 0);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        const int port = ntohs(addr.sin_port);

        Connection::Options o;
        // Without this bound the open would wait on a server that never replies; two seconds keeps
        // the slot short.
        o.loginTimeoutSeconds = 2;
        Connection cn;
        const DbStatus s = cn.open(QStringLiteral("Provider=MSDASQL;Driver={SQL SERVER};Server=127.0.0.1;Port=%1;"
                                                  "TDS_Version=7.4;UID=sa;PWD=Hidden99;Database=pay")
                                       .arg(port),
                                   o);
        ::close(fd);
        // The socket is closed before the checks, because a failed QVERIFY returns from the slot
        // at once and would leave it open.
        QVERIFY(!s.ok());
        // The failure text must not echo the password from the string.
        QVERIFY(!s.error().text().contains(QStringLiteral("Hidden99")));
    }
#endif
};

// Generates main without a GUI application; the moc include after it supplies the Q_OBJECT code
// for a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestConnectionOdbc)
#include "tst_connection_odbc.moc"
