#include "platform/ForeignWindow.h"
#include "platform/SettingsStore.h"
#include "platform/SystemMenu.h"
#include "platform/WindowServices.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QtTest>

#include <windows.h>

// What only Windows has: settings in the registry where the suite's other modules read them,
// the system menu without its close item, and a window of another process shown by its handle.
// Plain Win32 windows stand for the other process's; a Qt window needs the windows platform.
class TestWindowsPaths : public QObject {
    Q_OBJECT

private:
    // Unique per run, so that two runs at once and a run that died leave nothing shared.
    const QString app_ = QStringLiteral("paysum-test-%1").arg(QCoreApplication::applicationPid());
    const QString suiteKey_ = QStringLiteral("Software\\VB and VBA Program Settings\\") + app_;

    QString readRegistry(const QString& section, const QString& name) const {
        const QString key = suiteKey_ + QLatin1Char('\\') + section;
        wchar_t buffer[512];
        DWORD size = sizeof buffer;
        if (RegGetValueW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t*>(key.utf16()),
                         reinterpret_cast<const wchar_t*>(name.utf16()), RRF_RT_REG_SZ, nullptr, buffer,
                         &size) != ERROR_SUCCESS)
            return QStringLiteral("<none>");
        return QString::fromWCharArray(buffer);
    }
    void writeRegistry(const QString& section, const QString& name, const QString& value) const {
        const QString key = suiteKey_ + QLatin1Char('\\') + section;
        QCOMPARE(RegSetKeyValueW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t*>(key.utf16()),
                                 reinterpret_cast<const wchar_t*>(name.utf16()), REG_SZ, value.utf16(),
                                 DWORD((value.size() + 1) * sizeof(wchar_t))),
                 LONG(ERROR_SUCCESS));
    }

    static HWND plainWindow(DWORD style) {
        return CreateWindowExW(0, L"STATIC", L"stand-in", style, 10, 10, 200, 100, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    }

private Q_SLOTS:
    void cleanupTestCase() { RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t*>(suiteKey_.utf16())); }

    // Both directions: what we write another module reads as a REG_SZ under the suite's key,
    // and what it wrote we read.
    void settingsLiveUnderTheSuitesKey_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "PaySum" << "LastTable" << "01";
        QTest::newRow("chinese") << "页脚" << "制表" << "制表：张三  （财务）";
        QTest::newRow("empty value") << "PaySum" << "Unit" << "";
    }
    void settingsLiveUnderTheSuitesKey() {
        QFETCH(QString, section);
        QFETCH(QString, name);
        QFETCH(QString, value);
        SettingsStore store;
        QString why;
        QVERIFY2(store.set(app_, section, name, value, &why), qPrintable(why));
        QCOMPARE(readRegistry(section, name), value);
        QVERIFY(store.keys(app_, section).contains(name));

        const QString theirs = value + QStringLiteral("（另一模块）");
        writeRegistry(section, name, theirs);
        QCOMPARE(store.get(app_, section, name), theirs);

        QVERIFY2(store.remove(app_, section, name, &why), qPrintable(why));
        QCOMPARE(readRegistry(section, name), QStringLiteral("<none>"));
        QCOMPARE(store.get(app_, section, name, QStringLiteral("默认")), QStringLiteral("默认"));
    }

    void closeItemLeavesTheSystemMenu() {
        const HWND w = plainWindow(WS_OVERLAPPEDWINDOW);
        if (!w) QSKIP("no window can be made here (Wine without a display); the run on a display covers this");
        QVERIFY(SystemMenu::hasCloseItem(quintptr(w)));
        const HMENU menu = GetSystemMenu(w, FALSE);
        const int before = GetMenuItemCount(menu);
        QVERIFY(SystemMenu::removeCloseItem(quintptr(w)));
        QVERIFY(!SystemMenu::hasCloseItem(quintptr(w)));
        // The others stay (move, size, ...); no separator is left dangling at the end.
        QVERIFY(GetMenuState(menu, SC_MOVE, MF_BYCOMMAND) != UINT(-1));
        const int after = GetMenuItemCount(menu);
        QVERIFY2(after >= before - 2 && after < before, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
        MENUITEMINFOW last{};
        last.cbSize = sizeof last;
        last.fMask = MIIM_FTYPE;
        QVERIFY(GetMenuItemInfoW(menu, UINT(after - 1), TRUE, &last));
        QVERIFY(!(last.fType & MFT_SEPARATOR));
        QVERIFY(!SystemMenu::removeCloseItem(quintptr(w)));  // nothing left to take
        DestroyWindow(w);
    }

    // The dialogs' own path: St_DisableX on a Qt window, which needs a real native window.
    void disabledXWindowHasNoCloseItem() {
        if (QGuiApplication::platformName() != QLatin1String("windows"))
            QSKIP("needs the windows platform plugin (a display): run with -platform windows");
        QWidget w;
        St_DisableX(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!SystemMenu::hasCloseItem(quintptr(w.winId())));
        QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
    }

    // The menu's window comes back by the handle the launch record carries, as decimal text.
    void menuWindowShownByItsHandle_data() {
        QTest::addColumn<QString>("format");
        QTest::newRow("decimal") << "%1";
        QTest::newRow("blanks around") << "  %1 ";
    }
    void menuWindowShownByItsHandle() {
        QFETCH(QString, format);
        const HWND w = plainWindow(WS_OVERLAPPEDWINDOW);  // hidden: no WS_VISIBLE
        if (!w) QSKIP("no window can be made here (Wine without a display); the run on a display covers this");
        QVERIFY(!IsWindowVisible(w));
        QVERIFY(ForeignWindow::show(format.arg(quintptr(w))));
        QVERIFY(IsWindowVisible(w));
        QVERIFY(!IsIconic(w));
        DestroyWindow(w);
    }
    void handleThatIsNotANumberIsRefused() {
        QVERIFY(!ForeignWindow::show(QStringLiteral("窗口")));
        QVERIFY(!ForeignWindow::show(QString()));
    }
};

QTEST_MAIN(TestWindowsPaths)
#include "tst_windowspaths.moc"
