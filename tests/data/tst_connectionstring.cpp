/*
 * Checks ConnectionString. Each routing row gives a string and whether it goes to the embedded
 * engine, then either the text the ODBC driver manager receives or the file path resolved from
 * /prog. valuesAndRedaction checks key lookup, brace unescaping and the masking of passwords.
 */
#include "data/ConnectionString.h"

#include <QtTest>

// Which engine a connection string leads to, and what the ODBC driver gets of it.
class TestConnectionString : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void routing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("embedded");
        QTest::addColumn<QString>("odbc");  // what the driver manager receives
        QTest::addColumn<QString>("path");  // embedded file, from /prog

        // Only a Provider of MSDASQL is dropped, wherever it stands, in any letter case and with
        // or without a version suffix; every other pair passes through as written.
        const QString suite = QStringLiteral(
            "Provider=MSDASQL;Driver={SQL SERVER};Server=;UID=VI_VOZ_1;PWD=qz;DataBase=VI_VOZ_1");
        QTest::newRow("suite string loses only the provider")
            << suite << false << "Driver={SQL SERVER};Server=;UID=VI_VOZ_1;PWD=qz;DataBase=VI_VOZ_1" << "";
        QTest::newRow("provider in any letter case and place")
            << "Driver={SQLite3};provider = msdasql ;Database=/x.db" << false << "Driver={SQLite3};Database=/x.db"
            << "";
        QTest::newRow("no provider: whole") << "DSN=pay;UID=a;PWD=b" << false << "DSN=pay;UID=a;PWD=b" << "";
        QTest::newRow("other provider stays") << "Provider=SQLOLEDB;Server=x" << false
                                              << "Provider=SQLOLEDB;Server=x" << "";
        // Braced values pass through as written, their ; and doubled }} included.
        QTest::newRow("braced value with ; and }}")
            << "Provider=MSDASQL;Driver={a;b}}c};PWD={p;w}" << false << "Driver={a;b}}c};PWD={p;w}" << "";
        // Old-layer names map to ODBC keys in their original order: Data Source to DSN, User ID to
        // UID, Password to PWD and Initial Catalog to DATABASE.
        QTest::newRow("old layer's names, provider with version")
            << "Provider=MSDASQL.1;Data Source=pay;User ID=sa;Password=pw;Initial Catalog=PAY" << false
            << "DSN=pay;UID=sa;PWD=pw;DATABASE=PAY" << "";
        // Keys match in any letter case, while values, with their spaces and braces, are copied
        // unchanged.
        QTest::newRow("old names in any letter case, values untouched")
            << "provider=msdasql.25;user id={a;b};PASSWORD={p;w}}};DATA SOURCE=x y;initial catalog= P " << false
            << "UID={a;b};PWD={p;w}}};DSN=x y;DATABASE= P " << "";
        // Dropping the only pair leaves an empty string.
        QTest::newRow("only the provider") << "Provider=MSDASQL.1" << false << "" << "";
        // The provider must match as a whole name, so MSDASQLX is kept.
        QTest::newRow("a provider that merely starts alike stays") << "Provider=MSDASQLX;DSN=a" << false
                                                                  << "Provider=MSDASQLX;DSN=a" << "";
#ifdef Q_OS_WIN
        QTest::newRow("embedded absolute") << "Provider=SQLite;Data Source=C:/data/pay.db" << true << ""
                                           << "C:/data/pay.db";
#else
        QTest::newRow("embedded absolute") << "Provider=SQLite;Data Source=/data/pay.db" << true << ""
                                           << "/data/pay.db";
#endif
        // Here the key and the value are trimmed, and the relative path is joined to the program
        // folder: demo/pay.db under /prog gives /prog/demo/pay.db.
        QTest::newRow("embedded relative") << "provider=sqlite; data source = demo/pay.db;" << true << ""
                                           << "/prog/demo/pay.db";
    }
    void routing() {
        QFETCH(QString, text);
        QFETCH(bool, embedded);
        QFETCH(QString, odbc);
        QFETCH(QString, path);
        const ConnectionString cs(text);
        QCOMPARE(cs.kind() == ConnectionString::Kind::Embedded, embedded);
        // Only the output that applies to the string's kind is compared.
        if (embedded)
            QCOMPARE(cs.embeddedPath(QStringLiteral("/prog")), path);
        else
            QCOMPARE(cs.odbcText(), odbc);
    }

    void valuesAndRedaction() {
        const ConnectionString cs(QStringLiteral("Driver={SQL SERVER};UID=sa;PWD={a;}}b};Password=x2;Server=h"));
        // value() finds keys in any letter case and returns the inner text of a braced value, with
        // }} turned back into }.
        QCOMPARE(cs.value(QStringLiteral("pwd")), QStringLiteral("a;}b"));
        QCOMPARE(cs.value(QStringLiteral("driver")), QStringLiteral("SQL SERVER"));
        // Both PWD and Password values are masked, the braced one whole; other pairs are left as
        // written.
        QCOMPARE(cs.redacted(), QStringLiteral("Driver={SQL SERVER};UID=sa;PWD=***;Password=***;Server=h"));
        const ConnectionString old(QStringLiteral("Provider=MSDASQL;Data Source=pay;Password=Secret77"));
        // The provider and the data source name stay visible; only the password is masked.
        QCOMPARE(old.redacted(), QStringLiteral("Provider=MSDASQL;Data Source=pay;Password=***"));
    }
};

// Generates main without a GUI application; the moc include supplies this file's Q_OBJECT code.
QTEST_GUILESS_MAIN(TestConnectionString)
#include "tst_connectionstring.moc"
