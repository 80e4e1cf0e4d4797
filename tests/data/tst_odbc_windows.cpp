#include "OdbcSample.h"
#include "data/Connection.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <windows.h>

// The ODBC path through the system's driver manager (odbc32) with the SQLite ODBC driver
// standing for a server. Under Wine, odbc32 hands the work to the host's driver manager, so
// the driver is the host's and wants the database's host path; on Windows, its own.
class TestOdbcWindows : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString dbPath_;
    QString driverPath_;  // the database as the driver will be given it

    // Wine's own export names the host path of a Windows path; absent on Windows itself.
    static QString hostPath(const QString& windowsPath) {
        using ToUnix = char* (*)(const wchar_t*);
        const auto toUnix = reinterpret_cast<ToUnix>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
        if (!toUnix) return QDir::toNativeSeparators(windowsPath);
        const QString native = QDir::toNativeSeparators(windowsPath);
        char* unix = toUnix(reinterpret_cast<const wchar_t*>(native.utf16()));
        if (!unix) return QString();
        const QString path = QString::fromUtf8(unix);
        HeapFree(GetProcessHeap(), 0, unix);
        return path;
    }
    QString conn() const { return QStringLiteral("Driver={SQLite3};Database=") + driverPath_; }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        dbPath_ = dir_.filePath(QStringLiteral("odbc.db"));
        QCOMPARE(TestPaths::makeDatabase(dbPath_, OdbcSample::tableSql()), QString());
        driverPath_ = hostPath(dbPath_);
        QVERIFY(!driverPath_.isEmpty());
        Connection probe;
        const DbStatus s = probe.open(conn());
        if (!s.ok())
            QSKIP(qPrintable(QStringLiteral("no SQLite3 ODBC driver reachable through odbc32 (%1)")
                                 .arg(s.error().text())));
    }

    void queriesTextNumbersAndNull_data() { OdbcSample::addPrefixes(); }
    void queriesTextNumbersAndNull() {
        QFETCH(QString, prefix);
        OdbcSample::checkRows(prefix + conn(), [](const RecordSet& rs) {
            QCOMPARE(rs.text(QStringLiteral("note")), QString());
        });
    }

    void changesAndErrorsCarryTheDriversWord() {
        Connection cn;
        QVERIFY(cn.open(conn()).ok());
        QVERIFY(cn.begin().ok());
        auto n = cn.execute(QStringLiteral("insert into t (id, name) values (9, '王五')"));
        QVERIFY(n.ok());
        QCOMPARE(*n, qint64(1));
        QVERIFY(cn.rollback().ok());
        QCOMPARE(cn.query(QStringLiteral("select count(*) as n from t"))->value(0).toInteger(), qint64(3));
        auto r = cn.query(QStringLiteral("select * from missing_table"));
        QVERIFY(!r.ok());
        QVERIFY2(r.error().message.contains(QStringLiteral("missing_table")), qPrintable(r.error().message));
    }
};

QTEST_GUILESS_MAIN(TestOdbcWindows)
#include "tst_odbc_windows.moc"
