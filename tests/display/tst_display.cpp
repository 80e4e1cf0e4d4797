#include "data/Connection.h"
#include "launch/forms/frmMenu.h"
#include "output/forms/MsgWait.h"
#include "output/forms/PageServices.h"
#include "platform/HelpViewer.h"
#include "platform/SettingsStore.h"
#include "seltree/DeptSelection.h"
#include "statistics/forms/StatsPage.h"
#include "support/ScriptedPrompt.h"
#include "support/TestPaths.h"
#include "viewer/forms/ReportViewerWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <memory>
#include <sqlite3.h>
#include <thread>

// Xlib's macros clash with Qt's names: it comes last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

QStringList qtWarnings;

void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg)
        qtWarnings << QStringLiteral("%1: %2").arg(QString::fromLatin1(context.category ? context.category : ""), message);
    fprintf(stderr, "%s\n", qPrintable(message));
}

// The share of pixels of a screen area that have the given colour, read from the X server
// (what a person sees, not what Qt believes it drew).
double shareOfColour(Display* display, const QRect& area, const QColor& colour) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), area.x(), area.y(), unsigned(area.width()),
                              unsigned(area.height()), AllPlanes, ZPixmap);
    if (!image) return 0;
    int same = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            const QColor c(int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff));
            if (qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) + qAbs(c.blue() - colour.blue()) < 24) ++same;
        }
    XDestroyImage(image);
    return double(same) / (area.width() * area.height());
}

QString xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace

// What only a real display shows, on Xvfb with a window manager: the wait window painted
// while the database holds the thread, the menu coming back where it was without a Qt
// warning, and the viewer leaving a finished set whole.
class TestDisplay : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    QString makeDatabase(const QString& name, const QString& fixture) {
        QFile f(TestPaths::fixture(fixture));
        if (!f.open(QIODevice::ReadOnly)) return QString();
        const QString path = dir_.filePath(name);
        return TestPaths::makeDatabase(path, QString::fromUtf8(f.readAll())).isEmpty() ? path : QString();
    }

private Q_SLOTS:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        qInstallMessageHandler(collectWarnings);
    }
    void init() { qtWarnings.clear(); }

    // Another operator holds the database: the statistics wait, and meanwhile the wait window
    // must be seen on the screen, not merely mapped.
    void waitWindowIsPaintedDuringARun() {
        const QString db = makeDatabase(QStringLiteral("wait.db"), QStringLiteral("statistics.sql"));
        QVERIFY(!db.isEmpty());
        Connection cn;
        QVERIFY(cn.open(QStringLiteral("Provider=SQLite;Data Source=") + db).ok());
        DeptSelection depts;
        QVERIFY(depts.load(cn, QStringLiteral("Z")).ok());
        ScriptedPrompt prompt;
        SettingsStore settings(dir_.filePath(QStringLiteral("settings")));
        HelpViewer help(prompt);
        PageServices s;
        s.cn = &cn;
        s.prompt = &prompt;
        s.settings = &settings;
        s.help = &help;
        s.programDir = dir_.path();
        int viewed = 0;
        s.viewer = [&viewed](const QString&, QString*) { return ++viewed > 0; };
        s.random = [] { return 0.5; };
        s.departments = &depts;
        StatsPage page(s);
        QVERIFY(page.load().ok());
        page.move(0, 0);  // out of the screen's centre, where the wait window appears
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.findChild<QDateEdit*>(QStringLiteral("DTPicker0"))->setDate(QDate(2025, 12, 1));
        page.findChild<QDateEdit*>(QStringLiteral("DTPicker1"))->setDate(QDate(2026, 1, 1));

        // The other operator's write transaction.
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(db.toUtf8().constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // A band inside the wait window between its frame line and its text: nothing but the
        // window's background once painted (the window is centred, its text 20 px below its top).
        const QRect centre(screen.center() - QPoint(30, 22), QSize(60, 6));
        const QColor background = MsgWait().palette().color(QPalette::Window);
        std::atomic<double> seen{0};
        std::thread watcher([&] {
            Display* display = XOpenDisplay(nullptr);
            // Looks for the wait window for a while (a bound on a failure, not a measure),
            // then lets the run go on.
            for (int i = 0; i < 100 && display && seen < 0.9; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                seen = std::max(seen.load(), shareOfColour(display, centre, background));
            }
            if (display) XCloseDisplay(display);
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        });
        prompt.answerNext(PromptService::Answer::Yes);
        QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("cmdQuery2")), Qt::LeftButton);
        watcher.join();
        sqlite3_close(other);
        QVERIFY2(seen >= 0.9, qPrintable(QStringLiteral("the wait window's colour covered %1 of the screen's centre")
                                             .arg(seen.load())));
        QCOMPARE(viewed, 1);
        QCOMPARE(prompt.unexpected(), 0);
    }

    // The module started from the menu and closed again: the menu comes back where it stood,
    // and nothing on the way prints a Qt warning.
    void menuComesBackCleanly() {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) QSKIP("xdotool is not installed");
        // The programs in a folder of their own: the module writes its markers beside itself.
        QTemporaryDir programs;
        for (const char* name : {"paysum", "paysum-cli"})
            QVERIFY(QFile::copy(TestPaths::program(QLatin1String(name)),
                                QDir(programs.path()).filePath(QFileInfo(TestPaths::program(QLatin1String(name))).fileName())));
        QProcess demo;
        demo.start(QDir(programs.path()).filePath(QFileInfo(TestPaths::program(QStringLiteral("paysum-cli"))).fileName()),
                   {QStringLiteral("demo-db"), QDir(programs.path()).filePath(QStringLiteral("demo.db")),
                    QStringLiteral("--employees"), QStringLiteral("40"), QStringLiteral("--periods"), QStringLiteral("1")});
        QVERIFY(demo.waitForFinished(120000));
        QCOMPARE(demo.exitCode(), 0);

        ScriptedPrompt prompt;
        frmMenu::Services services;
        services.connectString = QStringLiteral("Provider=SQLite;Data Source=demo.db");
        services.programDir = programs.path();
        services.prompt = &prompt;
        frmMenu menu(services);
        menu.Form_Load();
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        // Where the X server has the window, once the window manager has placed it.
        const QString menuId = QString::number(menu.winId());
        auto place = [&menuId] {
            return xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), menuId})
                .section(QStringLiteral("SCREEN"), 0, 0);
        };
        QTest::qWait(500);
        const QString before = place();
        QVERIFY2(before.contains(QStringLiteral("X=")), qPrintable(before));

        QTest::mouseClick(menu.findChild<QPushButton*>(QStringLiteral("cmdPaySum")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(menu.isHidden(), 10000);
        const QString module = xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--class"), QStringLiteral("paysum")})
                                   .section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(!module.isEmpty(), "the module's window did not appear");
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), module});
        xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("alt+F4")});
        QTRY_VERIFY_WITH_TIMEOUT(menu.isVisible(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(place(), before, 10000);
        QTest::qWait(500);  // a late warning or a move would come now
        QCOMPARE(place(), before);
        QVERIFY2(qtWarnings.isEmpty(), qPrintable(qtWarnings.join(QLatin1Char('\n'))));
        QCOMPARE(prompt.unexpected(), 0);
    }

    // Closing the viewer on a finished set leaves every file of it; on a set still being
    // written it removes page 1's header, the writer's sign to stop. No amount is cut.
    void viewerKeepsAFinishedSet_data() {
        QTest::addColumn<bool>("finished");
        QTest::newRow("finished set") << true;
        QTest::newRow("set still being written") << false;
    }
    void viewerKeepsAFinishedSet() {
        QFETCH(bool, finished);
        const QString db = makeDatabase(QStringLiteral("viewer.db"), QStringLiteral("statistics.sql"));
        QVERIFY(!db.isEmpty());
        const QString out = dir_.filePath(QStringLiteral("sets"));
        const TestPaths::ProgramRun stats = TestPaths::runProgram(
            QStringLiteral("paysum-cli"), {QStringLiteral("stats"), QStringLiteral("--db"), QStringLiteral("Provider=SQLite;Data Source=") + db,
                                           QStringLiteral("--from"), QStringLiteral("202512"), QStringLiteral("--to"), QStringLiteral("202601"),
                                           QStringLiteral("--mode"), QStringLiteral("职务"), QStringLiteral("--out"), out});
        QCOMPARE(stats.code, 0);
        const QString id = stats.out.trimmed().section(QLatin1Char('\n'), -1);
        QDir sets(out);
        if (!finished) QVERIFY(sets.remove(id + QStringLiteral(".end")));
        const QString header = sets.filePath(id + QStringLiteral("00001.pg"));
        QVERIFY(QFile::exists(header));

        ScriptedPrompt prompt;
        auto viewer = std::make_unique<ReportViewerWindow>(out, id, prompt);
        QVERIFY(viewer->openSet());
        viewer->show();
        QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
        auto* table = viewer->findChild<QTableView*>(QStringLiteral("tblPage"));
        QVERIFY(table);
        const QFontMetrics fm(table->font());
        for (int c = 0; c < table->model()->columnCount(); ++c)
            for (int r = 0; r < table->model()->rowCount(); ++r) {
                const QString text = table->model()->index(r, c).data().toString();
                QVERIFY2(fm.horizontalAdvance(text) < table->columnWidth(c), qPrintable(text));
            }
        viewer->close();
        QCOMPARE(QFile::exists(header), finished);
        if (finished) {
            const TestPaths::ProgramRun exported = TestPaths::runProgram(
                QStringLiteral("paysum-cli"), {QStringLiteral("export"), QStringLiteral("--dir"), out, QStringLiteral("--set"), id,
                                               QStringLiteral("--text")});
            QCOMPARE(exported.code, 0);
        }
        QVERIFY2(qtWarnings.isEmpty(), qPrintable(qtWarnings.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestDisplay)
#include "tst_display.moc"
