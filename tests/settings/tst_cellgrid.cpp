#include "settings/CellGrid.h"
#include "settings/PayCell2.h"
#include "support/LockWaitProbe.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

// The income item grid's rules on a real database: what a range loads as, filling other
// months, and the save that replaces the range in one transaction.
class TestCellGrid : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    Connection cn_;

    static QString fixtureText() {
        QFile f(TestPaths::fixture(QStringLiteral("cellset.sql")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString connectString() const { return QStringLiteral("Provider=SQLite;Data Source=") + dir_.filePath(QStringLiteral("cells.db")); }
    void openDb(const QString& extra = QString()) {
        cn_.close();
        QCOMPARE(TestPaths::makeDatabase(dir_.filePath(QStringLiteral("cells.db")), fixtureText() + extra), QString());
        QVERIFY(cn_.open(connectString()).ok());
    }
    // Every paycell2 row: "yyyy-mm/code:f1|f2|f3", by period and code.
    QStringList table() {
        auto rs = cn_.query(QStringLiteral("select cell_year,cell_month,cell_code,formula1,formula2,formula3 from paycell2 "
                                           "order by cell_year,cell_month,cell_code"));
        QStringList out;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            out << QStringLiteral("%1-%2/%3:%4|%5|%6").arg(rs->text("cell_year"), rs->text("cell_month"),
                                                         rs->text("cell_code"), rs->text("formula1"),
                                                         rs->text("formula2"), rs->text("formula3"));
        return out;
    }
    static QStringList shown(const CellGrid& g, int formula) {
        QStringList out;
        for (const CellGrid::Row& r : g.rows())
            out << r.periodText() + u'/' + r.code + u':' + r.display[formula] + u'|' + r.stored[formula];
        return out;
    }

private Q_SLOTS:
    void init() { openDb(); }

    void loadShowsEveryTableOfTheRange() {
        CellGrid g;
        QVERIFY(g.load(cn_, QStringLiteral("200501"), QStringLiteral("200505")).ok());
        QCOMPARE(shown(g, 0), (QStringList{"2005-01/01:|", "2005-01/02:基本工资+岗位工资|c001+c002", "2005-02/01:|",
                                           "2005-03/01:|", "2005-04/01:岗位工资|c002"}));
        QCOMPARE(shown(g, 1).last(), QStringLiteral("2005-04/01:基本工资-800|c001-800"));
        // An item that is no longer offered keeps its stored form and shows its code.
        QCOMPARE(shown(g, 2).last(), QStringLiteral("2005-04/01:[c099]*0.1|c099*0.1"));
        QCOMPARE(g.rows().last().unknownFields[2], QStringList{"c099"});
        QVERIFY(!g.modified());
        // The copy holds the range's rows and one empty row per table without one.
        QCOMPARE(g.payCell2().size(), 6);

        auto items = g.itemsOf(cn_, 0);
        QVERIFY(items.ok());
        QStringList names;
        for (const FormulaItem& i : *items) names << i.field + u'=' + i.name;
        QCOMPARE(names, (QStringList{"c001=基本工资", "c002=岗位工资", "c003=扣款"}));

        CellGrid none;
        QVERIFY(none.load(cn_, QStringLiteral("200601"), QStringLiteral("200612")).ok());
        QVERIFY(none.rows().isEmpty());
    }

    void fillOtherMonthsOnlyEmptyCellsOfTheTableThatFit() {
        CellGrid g;
        QVERIFY(g.load(cn_, QStringLiteral("200501"), QStringLiteral("200505")).ok());
        g.setFormula(0, 0, QStringLiteral("基本工资+岗位工资"), QStringLiteral("c001+c002"));
        auto filled = g.FillOtherMonths(cn_, 0, QStringLiteral("01"), QStringLiteral("基本工资+岗位工资"),
                                        QStringLiteral("c001+c002"));
        QVERIFY(filled.ok());
        QCOMPARE(*filled, QVector<int>{2});  // 2005-03 lacks c002, 2005-04 is set, table 02 is another
        QCOMPARE(shown(g, 0), (QStringList{"2005-01/01:基本工资+岗位工资|c001+c002",
                                           "2005-01/02:基本工资+岗位工资|c001+c002",
                                           "2005-02/01:基本工资+岗位工资|c001+c002", "2005-03/01:|",
                                           "2005-04/01:岗位工资|c002"}));
        // The taxable column of 2005-04 is set, the others are empty and every table has c001.
        filled = g.FillOtherMonths(cn_, 1, QStringLiteral("01"), QStringLiteral("基本工资-800"), QStringLiteral("c001-800"));
        QCOMPARE(*filled, (QVector<int>{0, 2, 3}));
        QVERIFY(g.modified());
    }

    void saveReplacesTheRange() {
        CellGrid g;
        QVERIFY(g.load(cn_, QStringLiteral("200501"), QStringLiteral("200505")).ok());
        g.setFormula(3, 2, QStringLiteral("基本工资*0.05"), QStringLiteral("c001*0.05"));
        cn_.execute(QStringLiteral("delete from paycell2 where cell_month='04'"));  // another user, meanwhile
        QCOMPARE(g.save(cn_), QString());
        QVERIFY(!g.modified());
        QCOMPARE(table(), (QStringList{"2004-12/01:c001||", "2005-01/01:||", "2005-01/02:c001+c002||",
                                       "2005-02/01:||", "2005-03/01:||c001*0.05", "2005-04/01:c002|c001-800|c099*0.1",
                                       "2005-05/01:c001|it's|"}));
        CellGrid again;
        QVERIFY(again.load(cn_, QStringLiteral("200501"), QStringLiteral("200505")).ok());
        QCOMPARE(again.rows()[3].display[2], QStringLiteral("基本工资*0.05"));
    }

    void failingInsertLeavesTheDatabaseUnchanged() {
        openDb(QStringLiteral("create trigger no_march before insert on paycell2 when new.cell_month='03' "
                              "begin select raise(abort, 'march is closed'); end;"));
        const QStringList before = table();
        CellGrid g;
        QVERIFY(g.load(cn_, QStringLiteral("200501"), QStringLiteral("200505")).ok());
        g.setFormula(0, 0, QStringLiteral("基本工资"), QStringLiteral("c001"));
        const QString error = g.save(cn_);
        QVERIFY2(error.contains(QStringLiteral("march is closed")), qPrintable(error));
        QVERIFY(g.modified());
        QCOMPARE(table(), before);
        // The connection is usable afterwards: no transaction was left open.
        QVERIFY(cn_.begin().ok());
        QVERIFY(cn_.rollback().ok());
    }

    // A save while another connection holds a write transaction waits for it, as every
    // statement waits for another's locks, and saves once the other is done (the wait seen by
    // the database, not timed); it fails only when the other keeps its lock past the statement
    // time-out, saying so, and then changes nothing.
    void saveWaitsForAnotherWriter_data() {
        QTest::addColumn<bool>("otherCommits");
        QTest::addColumn<int>("timeoutSeconds");
        QTest::newRow("the other commits while the save waits") << true << 300;
        QTest::newRow("the other keeps its lock past the time-out") << false << 1;
    }
    void saveWaitsForAnotherWriter() {
        QFETCH(bool, otherCommits);
        QFETCH(int, timeoutSeconds);
        const QStringList before = table();
        Connection other;
        QVERIFY(other.open(connectString()).ok());
        QVERIFY(other.begin().ok());
        QVERIFY(other.execute(QStringLiteral("update paycell2 set formula3='c003' where cell_year='2004'")).ok());

        Connection saver;
        Connection::Options options;
        options.commandTimeoutSeconds = timeoutSeconds;
        QVERIFY(saver.open(connectString(), options).ok());
        CellGrid g;
        QVERIFY(g.load(saver, QStringLiteral("200501"), QStringLiteral("200505")).ok());
        g.setFormula(3, 2, QStringLiteral("基本工资*0.05"), QStringLiteral("c001*0.05"));
        bool otherDone = false;
        std::optional<LockWaitProbe> probe;
        if (otherCommits)
            probe.emplace(saver, [&] {
                if (!otherDone) otherDone = other.commit().ok();
            });

        const QString error = g.save(saver);
        if (otherCommits) {
            QCOMPARE(error, QString());
            QVERIFY2(otherDone, "the save should have waited for the other writer");
            QVERIFY(table().contains(QStringLiteral("2004-12/01:c001||c003")));
            QVERIFY(table().contains(QStringLiteral("2005-03/01:||c001*0.05")));
            return;
        }
        QVERIFY2(error.contains(QStringLiteral("正被另一个连接写入，等了 1 秒")), qPrintable(error));
        QVERIFY(g.modified());
        QVERIFY(other.rollback().ok());
        QCOMPARE(table(), before);
    }
};

QTEST_GUILESS_MAIN(TestCellGrid)
#include "tst_cellgrid.moc"
