#include "platform/HelpViewer.h"
#include "support/ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Which help opens: the suite's help file where it is there, else the module's own page of
// the context, else a message naming the missing file.
class TestHelpViewer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensTheHelpThatIsThere_data() {
        QTest::addColumn<bool>("chm");
        QTest::addColumn<bool>("own");
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("opened");  // file name opened, "" for the message
        QTest::newRow("suite's file") << true << true << 20101 << "Pay.chm";
        QTest::newRow("own help, main window") << false << true << 20101 << "index.html";
        QTest::newRow("own help, footer dialog") << false << true << 20203 << "footer.html";
        QTest::newRow("neither") << false << false << 20101 << "";
    }
    void opensTheHelpThatIsThere() {
        QFETCH(bool, chm);
        QFETCH(bool, own);
        QFETCH(int, context);
        QFETCH(QString, opened);
        QTemporaryDir dir;
        const QDir folder(dir.path());
        auto touch = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
        };
        if (chm) QVERIFY(touch(folder.filePath(QStringLiteral("Pay.chm"))));
        if (own) {
            QVERIFY(folder.mkpath(QStringLiteral("help")));
            for (const char* page : {"index.html", "footer.html"}) QVERIFY(touch(folder.filePath(QStringLiteral("help/") + QLatin1String(page))));
        }
        ScriptedPrompt prompt;
        QStringList urls;
        HelpViewer help(prompt, [&urls](const QUrl& url) {
            urls << url.toLocalFile();
            return true;
        });
        help.setHelpFile(folder.filePath(QStringLiteral("Pay.chm")));
        if (opened.isEmpty()) prompt.answerNext(PromptService::Answer::Ok);
#ifdef Q_OS_WIN
        if (chm) QSKIP("the suite's file opens in the system's help viewer");
#endif
        QCOMPARE(help.showContext(context), !opened.isEmpty());
        if (opened.isEmpty()) {
            QVERIFY(urls.isEmpty());
            QCOMPARE(prompt.asked().size(), 1);
            QVERIFY(prompt.asked().first().text.startsWith(QStringLiteral("找不到帮助文件：")));
        } else {
            QCOMPARE(urls.size(), 1);
            QCOMPARE(QFileInfo(urls.first()).fileName(), opened);
            QVERIFY(prompt.asked().isEmpty());
        }
    }

    // The pages shipped beside the built programs are there for both contexts.
    void shippedHelpIsBesideThePrograms() {
        for (int context : {20101, 20203}) {
            const QString page = HelpViewer::ownHelpPage(QStringLiteral(PAYSUM_BIN_DIR "/Pay.chm"), context);
            QVERIFY2(QFileInfo(page).isFile(), qPrintable(page));
        }
    }
};

QTEST_GUILESS_MAIN(TestHelpViewer)
#include "tst_helpviewer.moc"
