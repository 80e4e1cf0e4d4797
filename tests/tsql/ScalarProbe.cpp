#include "ScalarProbe.h"

#include "PayrollFixture.h"
#include "data/RecordSet.h"

#include <QtTest>
#include <sqlite3.h>

namespace {

QString fromClause(const QString& from) { return from.isEmpty() ? QString() : QStringLiteral(" from ") + from; }

}  // namespace

QString ScalarProbe::value(const QString& expr, const QString& from) {
    const auto r = cn_.query(QStringLiteral("select ") + expr + QStringLiteral(" as x") + fromClause(from));
    if (!r) return QStringLiteral("ERROR: ") + r.error().message;
    if (r->recordCount() != 1) return QStringLiteral("%1 rows").arg(r->recordCount());
    const Value v = r->value(0);
    if (v.isNull()) return QStringLiteral("NULL");
    const Field& f = r->field(0);
    if (f.type == FieldType::Decimal && v.kind() == Value::Kind::Decimal) return v.toDecimal().toFixed(f.scale);
    return v.toString();
}

QString ScalarProbe::type(const QString& expr, const QString& from) {
    cn_.execute(QStringLiteral("drop table if exists probe_type"));
    const auto made =
        cn_.execute(QStringLiteral("select ") + expr + QStringLiteral(" as x into probe_type") + fromClause(from));
    if (!made.ok()) return QStringLiteral("ERROR: ") + made.error().message;
    sqlite3* db = nullptr;
    QString declared = QStringLiteral("no column");
    if (sqlite3_open_v2(path_.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "select type from pragma_table_info('probe_type') where name = 'x'", -1, &st,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            declared = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toLower();
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    cn_.execute(QStringLiteral("drop table probe_type"));
    return declared;
}

void ScalarProbe::addColumns() {
    QTest::addColumn<QString>("expr");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("type");
}

void ScalarProbe::checkRow(const QString& databasePath, const QString& from) {
    QFETCH(QString, expr);
    QFETCH(QString, value);
    QFETCH(QString, type);
    Connection cn;
    QVERIFY(cn.open(PayrollFixture(databasePath).connectString()).ok());
    ScalarProbe probe(cn, databasePath);
    QCOMPARE(probe.value(expr, from), value);
    if (!type.isEmpty()) QCOMPARE(probe.type(expr, from), type);
}
