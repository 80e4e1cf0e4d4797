#pragma once

#include "data/Connection.h"

#include <QString>
#include <functional>
#include <QtTest>

// The table both ODBC tests read (through unixODBC, and through Windows' odbc32) and what its
// rows must come back as through either driver manager.
namespace OdbcSample {

inline QString tableSql() {
    return QStringLiteral(
        "create table t (id bigint, name varchar(20), amount decimal(12,4), note varchar(10));"
        "insert into t values (1, '张三', 1234.5678, 'x');"
        "insert into t values (2, '李四', -0.01, NULL);"
        "insert into t values (3000000000, '', 0, '');");
}

// The connection string as given, and as the suite writes it.
inline void addPrefixes() {
    QTest::addColumn<QString>("prefix");
    QTest::newRow("plain") << QString();
    QTest::newRow("as the suite writes it") << QStringLiteral("Provider=MSDASQL;");
}

// Opens conn, reads t and checks its rows; the third, past 32 bits, is handed to `third` for
// the caller's own checks of its blank note.
inline void checkRows(const QString& conn, const std::function<void(const RecordSet&)>& third) {
    Connection cn;
    const DbStatus s = cn.open(conn);
    QVERIFY2(s.ok(), qPrintable(s ? QString() : s.error().text()));
    QCOMPARE(cn.kind(), ConnectionString::Kind::Odbc);
    auto r = cn.query(QStringLiteral("select id, name, amount, note from t order by id"));
    QVERIFY2(r.ok(), qPrintable(r ? QString() : r.error().text()));
    RecordSet& rs = *r;
    QCOMPARE(rs.recordCount(), 3);
    QCOMPARE(rs.value(QStringLiteral("id")).kind(), Value::Kind::Integer);
    QCOMPARE(rs.text(QStringLiteral("name")), QStringLiteral("张三"));
    QCOMPARE(rs.text(QStringLiteral("amount")), QStringLiteral("1234.5678"));
    rs.moveNext();
    QCOMPARE(rs.text(QStringLiteral("amount")), QStringLiteral("-0.01"));
    QVERIFY(rs.value(QStringLiteral("note")).isNull());
    rs.moveNext();
    QCOMPARE(rs.value(QStringLiteral("id")).toInteger(), qint64(3000000000));  // past 32 bits
    third(rs);
}

}  // namespace OdbcSample
