#include "platform/ConsolePrompt.h"
#include "platform/MessageBoxPrompt.h"
#include "platform/ProgramStart.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// The real message box: what it shows, which button is the default, what each way of
// closing it answers.
class TestMessageBoxPrompt : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answers_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("key");  // pressed in the box
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("defaultText");
        using P = PromptService;
        QTest::newRow("ok, enter") << int(P::Buttons::Ok) << 0 << int(Qt::Key_Return) << int(P::Answer::Ok)
                                   << "确定";
        QTest::newRow("yes/no default no, enter")
            << int(P::Buttons::YesNo) << 1 << int(Qt::Key_Return) << int(P::Answer::No) << "否(&N)";
        QTest::newRow("yes/no default yes, enter")
            << int(P::Buttons::YesNo) << 0 << int(Qt::Key_Return) << int(P::Answer::Yes) << "是(&Y)";
        QTest::newRow("ok/cancel, escape") << int(P::Buttons::OkCancel) << 0 << int(Qt::Key_Escape)
                                           << int(P::Answer::Cancel) << "确定";
    }
    void answers() {
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, key);
        QFETCH(int, answer);
        QFETCH(QString, defaultText);

        QString seenTitle, seenText, seenDefault;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            seenTitle = box->windowTitle();
            seenText = box->text();
            seenIcon = box->icon();
            seenDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
            QTest::keyClick(box, Qt::Key(key));
        });
        MessageBoxPrompt prompt;
        const auto got = prompt.ask({QStringLiteral("提示"), QStringLiteral("确实要统计吗？"),
                                     PromptService::Icon::Question, PromptService::Buttons(buttons), defaultButton});
        QCOMPARE(int(got), answer);
        QCOMPARE(seenTitle, QStringLiteral("提示"));
        QCOMPARE(seenText, QStringLiteral("确实要统计吗？"));
        QCOMPARE(seenIcon, QMessageBox::Question);
        QCOMPARE(seenDefault, defaultText);
    }

    // A box asked for without a title carries the program's title, not the executable's name.
    void untitledBoxShowsTheProgramTitle() {
        QString seenTitle;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seenTitle = box->windowTitle();
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        MessageBoxPrompt prompt;
        prompt.setProgramTitle(QStringLiteral("工资汇总表"));
        prompt.inform(QString(), QStringLiteral("没有查询到相关数据！"));
        QCOMPARE(seenTitle, QStringLiteral("工资汇总表"));
    }

    // Where nobody sees a window, the message is told and the default button answers.
    void consoleAnswersTheDefault_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("answer");
        using P = PromptService;
        QTest::newRow("ok") << int(P::Buttons::Ok) << 0 << int(P::Answer::Ok);
        QTest::newRow("yes/no, default no") << int(P::Buttons::YesNo) << 1 << int(P::Answer::No);
        QTest::newRow("ok/cancel, default out of range") << int(P::Buttons::OkCancel) << 5 << int(P::Answer::Cancel);
    }
    void consoleAnswersTheDefault() {
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, answer);
        ConsolePrompt prompt;
        const auto got = prompt.ask({QStringLiteral("提示"), QStringLiteral("确实要统计吗？"), PromptService::Icon::Question,
                                     PromptService::Buttons(buttons), defaultButton});
        QCOMPARE(int(got), answer);
    }

    // Qt's own buttons and dialogs speak Chinese once the program has set itself up.
    void standardButtonsSpeakChinese() {
        QVERIFY2(ProgramStart::setUp(), qPrintable(QStringLiteral("qtbase_zh_CN.qm not found in ") +
                                                   ProgramStart::translationFolders().join(QStringLiteral(", "))));
        QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
        const QString save = buttons.button(QDialogButtonBox::Save)->text();
        const QString cancel = buttons.button(QDialogButtonBox::Cancel)->text();
        QVERIFY2(save.contains(QStringLiteral("保存")), qPrintable(save));
        QVERIFY2(cancel.contains(QStringLiteral("取消")), qPrintable(cancel));
        QCOMPARE(QLocale().language(), QLocale::Chinese);
    }
};

QTEST_MAIN(TestMessageBoxPrompt)
#include "tst_messagebox_prompt.moc"
