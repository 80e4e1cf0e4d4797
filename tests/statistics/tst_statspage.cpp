/*
 * Qt Test suite that drives the statistics page against a fresh SQLite database built from a
 * fixture inside a temporary directory for each test. init creates the directory, scripted prompt,
 * settings store and help viewer. open then builds the database, connection, department selection
 * and page, and wires them together through PageServices. Its viewer callback records what was on
 * screen whenever the page shows a result set. Tests script prompt answers, click buttons and
 * check the questions asked, the recorded viewer entries, the files under dhget and that no wait
 * window or busy pointer is left behind.
 */
#include "data/Connection.h"
#include "output/forms/MsgWait.h"
#include "output/forms/PageServices.h"
#include "platform/HelpViewer.h"
#include "platform/SettingsStore.h"
#include "seltree/DeptSelection.h"
#include "settings/forms/frmCellSet.h"
#include "statistics/forms/StatsPage.h"
#include "support/ScriptedPrompt.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

// The statistics page as a widget of its own on the statistics fixture: from the button
// through the question and the wait window to the files on disk, the messages of a run
// that ends early, and the income settings window opened on the page's period range.
class TestStatsPage : public QObject {
    Q_OBJECT

private:
    // Recreated by init for every test, so pay.db, the settings file and the dhget output always
    // start empty.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScriptedPrompt> prompt_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<HelpViewer> help_;
    std::unique_ptr<Connection> cn_;
    std::unique_ptr<DeptSelection> depts_;
    std::unique_ptr<StatsPage> page_;
    QStringList viewed_;  // set id, the wait window's text, whether the pointer was busy

    QString connectString() const {
        return QStringLiteral("Provider=SQLite;Data Source=") + QDir(dir_->path()).filePath(QStringLiteral("pay.db"));
    }
    // Returns nullptr at the first failed step, so each test fails through QVERIFY(open()). A
    // short timeoutSeconds makes a run blocked by another connection give up quickly.
    StatsPage* open(int timeoutSeconds = 300) {
        QFile f(TestPaths::fixture(QStringLiteral("statistics.sql")));
        if (!f.open(QIODevice::ReadOnly)) return nullptr;
        const QString db = QDir(dir_->path()).filePath(QStringLiteral("pay.db"));
        // A non-empty result from makeDatabase is treated as failure.
        if (!TestPaths::makeDatabase(db, QString::fromUtf8(f.readAll())).isEmpty()) return nullptr;
        cn_ = std::make_unique<Connection>();
        Connection::Options options;
        options.commandTimeoutSeconds = timeoutSeconds;
        if (!cn_->open(connectString(), options).ok()) return nullptr;
        depts_ = std::make_unique<DeptSelection>();
        if (!depts_->load(*cn_, QStringLiteral("Z")).ok()) return nullptr;

        PageServices s;
        s.cn = cn_.get();
        s.prompt = prompt_.get();
        s.settings = settings_.get();
        s.help = help_.get();
        s.programDir = dir_->path();
        // Called while the page shows results. It scans the top-level widgets for a visible
        // MsgWait and reads the override cursor, so a test can prove the wait window and busy
        // pointer were still up at that moment. It adds three entries per call and always reports
        // success.
        s.viewer = [this](const QString& id, QString*) {
            QString waitText;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* wait = qobject_cast<MsgWait*>(top); wait && wait->isVisible()) waitText = wait->shownText();
            const QCursor* pointer = QApplication::overrideCursor();
            viewed_ << id << waitText << (pointer && pointer->shape() == Qt::WaitCursor ? "busy" : "idle");
            return true;
        };
        // Fixed so every run is repeatable; the tests expect the id 500000.
        s.random = [] { return 0.5; };
        s.departments = depts_.get();
        page_ = std::make_unique<StatsPage>(s);
        if (!page_->load().ok()) return nullptr;
        page_->show();
        // Mouse clicks in the tests need the page to be the active window.
        QApplication::setActiveWindow(page_.get());
        if (!QTest::qWaitForWindowActive(page_.get())) return nullptr;
        // Sets the range December 2025 to January 2026, which the page reports as 202512 and
        // 202601.
        w<QDateEdit>("DTPicker0")->setDate(QDate(2025, 12, 1));
        w<QDateEdit>("DTPicker1")->setDate(QDate(2026, 1, 1));
        return page_.get();
    }
    template <class T>
    T* w(const char* name) {
        return page_->findChild<T*>(QLatin1String(name));
    }
    // Output folder under the program directory; failed runs must not create it.
    QDir out() const { return QDir(QDir(dir_->path()).filePath(QStringLiteral("dhget"))); }
    void click() { QTest::mouseClick(w<QPushButton>("cmdQuery2"), Qt::LeftButton); }
    // After a run: no wait window left, the pointer back to normal.
    static bool settled() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<MsgWait*>(top) && top->isVisible()) return false;
        return QApplication::overrideCursor() == nullptr;
    }

private Q_SLOTS:
    // Runs before each test function, so no state carries over between tests.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        prompt_ = std::make_unique<ScriptedPrompt>();
        settings_ = std::make_unique<SettingsStore>(QDir(dir_->path()).filePath(QStringLiteral("settings")));
        help_ = std::make_unique<HelpViewer>(*prompt_);
        viewed_.clear();
    }
    void cleanup() {
        // The page is destroyed before the selection and connection, because it holds raw pointers
        // to them through PageServices.
        page_.reset();
        depts_.reset();
        cn_.reset();
        // Fails the finished test if the scripted prompt counted any unexpected request.
        QCOMPARE(prompt_->unexpected(), 0);
    }

    void buttonWritesThePages() {
        QVERIFY(open());
        QCOMPARE(page_->periodFrom(), QStringLiteral("202512"));
        QCOMPARE(page_->periodTo(), QStringLiteral("202601"));
        w<QComboBox>("cboGroupType")->setCurrentText(QStringLiteral("部门+月份"));
        // Answers the confirmation question; no other prompt may follow in a successful run.
        prompt_->answerNext(PromptService::Answer::Yes);
        click();
        QCOMPARE(prompt_->asked().size(), 1);
        const PromptService::Request& q = prompt_->asked()[0];
        QCOMPARE(q.title, QStringLiteral("提示"));
        QCOMPARE(q.text, QStringLiteral("是否已经设置各工资表的所得额所对应的项目或公式？"));
        QCOMPARE(int(q.icon), int(PromptService::Icon::Question));
        QCOMPARE(int(q.buttons), int(PromptService::Buttons::YesNo));
        QCOMPARE(q.defaultButton, 1);  // No
        QCOMPARE(viewed_, (QStringList{"500000", "正在按 “部门+月份” 统计工资总额，请稍候……", "busy"}));
        // Counts every file named 500000*, including the 500000.end file checked next.
        QCOMPARE(out().entryList({QStringLiteral("500000*")}, QDir::Files).size(), 4 * 2 + 1);
        QVERIFY(out().exists(QStringLiteral("500000.end")));
        QVERIFY(settled());
    }

    // No: nothing happens, not even the work table.
    void noToTheQuestion() {
        QVERIFY(open());
        prompt_->answerNext(PromptService::Answer::No);
        click();
        QCOMPARE(prompt_->asked().size(), 1);
        QVERIFY(viewed_.isEmpty());
        QVERIFY(!out().exists());
        // The query fails because the page never created its work table after No.
        QVERIFY(!cn_->query(QStringLiteral("select count(*) from tmpYearSum")).ok());
    }

    void runsThatEndEarly_data() {
        // Each row gives a start date, optional SQL to run before the click, and the title, icon
        // and opening text expected of the second prompt.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("message");
        QTest::newRow("no data") << "2026-02-01" << "" << "" << int(PromptService::Icon::None)
                                 << "没有查询到相关数据！\r\n请重新设定查询条件！";
        QTest::newRow("failing statement")
            << "2025-12-01" << "update paycell2 set formula3='pay_post' where cell_code='02'" << "提示"
            << int(PromptService::Icon::Critical) << "统计没有完成：\n";
        QTest::newRow("bad formula") << "2025-12-01" << "update paycell2 set formula1='c001*(2)' where cell_code='01'"
                                     << "提示" << int(PromptService::Icon::Critical) << "统计没有完成：\n2025年11月";
        // The batch tool (another connection) runs statistics past the page's time-out.
        QTest::newRow("another run owns the work table")
            << "2025-12-01" << "" << "提示" << int(PromptService::Icon::Critical)
            << "统计没有完成：\n不能独占统计工作表 tmpYearSum";
    }
    void runsThatEndEarly() {
        QFETCH(QString, from);
        QFETCH(QString, sql);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(QString, message);
        // A one-second command time-out, so the locked-table row ends quickly.
        QVERIFY(open(1));
        if (!sql.isEmpty()) QVERIFY(cn_->execute(sql).ok());
        // Declared outside the if, so its exclusive hold lasts through the click.
        Connection otherRun;
        if (QTest::currentDataTag() == QLatin1String("another run owns the work table")) {
            QVERIFY(otherRun.open(connectString()).ok());
            QVERIFY(otherRun.beginExclusive(QStringLiteral("tmpYearSum")).ok());
        }
        w<QDateEdit>("DTPicker0")->setDate(QDate::fromString(from, Qt::ISODate));
        // Moves the start to November 2025, the month the expected message names.
        if (QTest::currentDataTag() == QLatin1String("bad formula")) w<QDateEdit>("DTPicker0")->setDate(QDate(2025, 11, 1));
        prompt_->answerNext(PromptService::Answer::Yes);
        // Acknowledges the error message that ends the run.
        prompt_->answerNext(PromptService::Answer::Ok);
        click();
        QCOMPARE(prompt_->asked().size(), 2);
        const PromptService::Request& m = prompt_->asked()[1];
        QCOMPARE(m.title, title);
        QCOMPARE(int(m.icon), icon);
        // Only the opening is fixed; QVERIFY2 prints the full text on failure.
        QVERIFY2(m.text.startsWith(message), qPrintable(m.text));
        QCOMPARE(int(m.buttons), int(PromptService::Buttons::Ok));
        QVERIFY(viewed_.isEmpty());
        QVERIFY(!out().exists());
        QVERIFY(settled());
    }

    // The income settings open on the page's period range, modally, and close without a question.
    void cellSetOpensOnTheRange() {
        QVERIFY(open());
        w<QDateEdit>("DTPicker0")->setDate(QDate(2026, 1, 1));
        QStringList seen;
        // The click blocks until the modal dialog closes. This zero-delay timer fires inside the
        // dialog's event loop, reads the grid rows and rejects the dialog so the click returns.
        QTimer::singleShot(0, this, [&] {
            auto* dlg = qobject_cast<frmCellSet*>(QApplication::activeModalWidget());
            if (!dlg) return;
            for (const auto& row : dlg->grid().rows()) seen << row.periodText() + QStringLiteral(" ") + row.code;
            dlg->reject();
        });
        QTest::mouseClick(w<QPushButton>("cmdCellSet"), Qt::LeftButton);
        // With both dates in January 2026, exactly one row is expected: period 2026-01, code 01.
        QCOMPARE(seen, QStringList{"2026-01 01"});
        QVERIFY(prompt_->asked().isEmpty());
    }
};

// Creates the QApplication the widget tests need and runs every private slot as a test.
QTEST_MAIN(TestStatsPage)
#include "tst_statspage.moc"
