/*
 * Drives the formula editor and the income item grid through widgets found by object name, and
 * checks both the widgets and the rows saved in the database. Before each test the scripted prompt
 * is cleared and a fresh SQLite file is built from the cellset.sql fixture, so no test sees
 * another's edits. The grid opens the editor modally, so a test arms a polling timer before the
 * click that opens it and then acts on the editor from inside that modal loop. Every question a
 * form asks goes through the scripted prompt. Answers are queued before the action that asks, and
 * afterwards the recorded questions and the prompt's unexpected count are compared.
 */
#include "data/Connection.h"
#include "settings/forms/frmCellSet.h"
#include "settings/forms/frmItemFormula.h"
#include "support/ScriptedPrompt.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

using Answer = PromptService::Answer;

// The formula editor and the income item grid on the offscreen platform: controls by name,
// the editor's ways out and its insertion, and the grid from loading through editing,
// filling other months and saving to closing.
class TestSettingsForms : public QObject {
    Q_OBJECT

private:
    // Holds the database file; QTemporaryDir removes its directory when the test object is
    // destroyed, and openDb rebuilds the same file path in it for every test.
    QTemporaryDir dir_;
    // One connection shared by the grid and by stored(), so the grid's saves are read back through
    // the same handle; openDb closes and reopens it.
    Connection cn_;
    // Receives every question the forms ask. Reset in init, so asked() holds only the current
    // test's questions, in the order they were put.
    ScriptedPrompt prompt_;
    // Code and name pairs offered to the editor. The third name is the same text as the
    // taxable-income title, which is why an editor opened with that title lists two items and one
    // opened for income lists three.
    const FormulaItemList items_{{"c001", "A"}, {"c002", "B"}, {"c009", "应纳税所得额项目"}};

    // Builds the database from the fixture text followed by extra SQL, such as the trigger that
    // failedSaveKeepsChangesUnsaved adds. The connection is closed first so the file can be
    // replaced. makeDatabase is compared with an empty string, so any text it returns fails the
    // comparison and is shown. A failed check here only leaves this helper; the calling test goes
    // on with the failure already recorded.
    void openDb(const QString& extra = QString()) {
        cn_.close();
        QFile f(TestPaths::fixture(QStringLiteral("cellset.sql")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString path = dir_.filePath(QStringLiteral("forms.db"));
        QCOMPARE(TestPaths::makeDatabase(path, QString::fromUtf8(f.readAll()) + extra), QString());
        QVERIFY(cn_.open(QStringLiteral("Provider=SQLite;Data Source=") + path).ok());
    }
    template <class T>
    static T* child(QWidget* w, const char* name) {
        // Searches all descendants by object name; a miss is logged with the name before null is
        // returned, so a renamed widget is named in the output.
        T* c = w->findChild<T*>(QLatin1String(name));
        if (!c) qWarning("no widget %s", name);
        return c;
    }
    // A double-click on a list row as the mouse makes it: the row is pressed first.
    static void dblClick(QListWidget* list, int row) {
        // The row's centre in viewport coordinates, where the list takes its mouse events.
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    std::unique_ptr<frmItemFormula> editor(const QString& title, const QString& name = QString(),
                                           const QString& field = QString()) {
        // Shown modeless so the test can read and click it directly; the unique_ptr deletes it
        // when the test function returns.
        auto e = std::make_unique<frmItemFormula>(frmItemFormula::Request{items_, title, name, field}, prompt_);
        e->show();
        return e;
    }
    // Acts on the formula editor once the grid has opened it modally.
    static void whenEditorOpens(std::function<void(frmItemFormula*)> act) {
        // The grid's click blocks inside the editor's modal loop, so nothing after the click runs
        // until the editor closes. This heap timer fires every 10 ms inside that loop until the
        // active modal widget is an editor, so it must be armed before the click.
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            if (auto* e = qobject_cast<frmItemFormula*>(QApplication::activeModalWidget())) {
                // Stopped and scheduled for deletion before act runs, so it acts once even if act
                // spins the event loop, and it is freed when control returns to a loop.
                timer->stop();
                timer->deleteLater();
                act(e);
            }
        });
        timer->start();
    }
    static void typeAndOk(frmItemFormula* e, const QString& text) {
        // Sets the whole text at once instead of typing it; any question that OK raises takes the
        // answers queued on the prompt beforehand.
        child<QPlainTextEdit>(e, "txtFormula")->setPlainText(text);
        QTest::mouseClick(child<QPushButton>(e, "cmdOk"), Qt::LeftButton);
    }
    std::unique_ptr<frmCellSet> grid(const QString& first = QStringLiteral("200501"),
                                     const QString& last = QStringLiteral("200505")) {
        // Form_Load fills the table before show. The wait for exposure gives the widgets real
        // geometry, which the button placement and column width checks rely on. The default range
        // runs from 2005-01 to 2005-05.
        auto g = std::make_unique<frmCellSet>(frmCellSet::Request{&cn_, &prompt_, first, last});
        g->Form_Load();
        g->show();
        if (!QTest::qWaitForWindowExposed(g.get())) qWarning("grid not exposed");
        return g;
    }
    static QTableView* view(frmCellSet* g) { return child<QTableView>(g, "MSHFlexGrid1"); }
    static QString cell(frmCellSet* g, int row, int column) {
        // The display text of the model cell, as the user reads it.
        return view(g)->model()->index(row, column).data().toString();
    }
    static void enter(frmCellSet* g, int row, int column) {
        // Moves the current index as a click or arrow key would; the grid's marking of the row,
        // its colours and its in-cell button follow this change.
        view(g)->setCurrentIndex(view(g)->model()->index(row, column));
    }
    QString stored(const QString& month, const QString& code, int formula) {
        // Reads formula1, formula2 or formula3 for formula 0, 1 or 2 in 2005. For example,
        // stored("04", "01", 2) reads formula3 of 2005-04, table 01.
        auto rs = cn_.query(QStringLiteral("select formula%1 from paycell2 where cell_year='2005' and cell_month='%2' "
                                           "and cell_code='%3'").arg(formula + 1).arg(month, code));
        return rs->eof() ? QStringLiteral("<none>") : rs->value(0).toString();
    }

private Q_SLOTS:
    void init() {
        // QtTest calls init before each test function and before each data row, so every case
        // starts with no queued answers and an untouched database.
        prompt_.reset();
        openDb();
    }

    void editorShowsTitleItemsAndHint() {
        // Opened for the taxable-income title, the editor shows the fixed window title, the item
        // name read-only, the current formula, the hint label and the list without the item of
        // that name. Opened for income, it hides the hint and lists all three items.
        auto e = editor(QStringLiteral("应纳税所得额项目"), QStringLiteral("A-800"));
        QCOMPARE(e->windowTitle(), QStringLiteral("生成公式"));
        QCOMPARE(child<QLineEdit>(e.get(), "txtItemName")->text(), QStringLiteral("应纳税所得额项目"));
        QVERIFY(child<QLineEdit>(e.get(), "txtItemName")->isReadOnly());
        QCOMPARE(child<QPlainTextEdit>(e.get(), "txtFormula")->toPlainText(), QStringLiteral("A-800"));
        QListWidget* list = child<QListWidget>(e.get(), "lstItem");
        QCOMPARE(list->count(), 2);  // not the title's own name
        QCOMPARE(list->item(1)->text(), QStringLiteral("B"));
        QVERIFY(child<QLabel>(e.get(), "lblMsg")->isVisible());
        QCOMPARE(child<QLabel>(e.get(), "Label4")->text(), QStringLiteral("公式内容:(只支持+-*/，不支持括号)"));
        auto income = editor(QStringLiteral("所得额项目"));
        QVERIFY(!child<QLabel>(income.get(), "lblMsg")->isVisible());
        QCOMPARE(child<QListWidget>(income.get(), "lstItem")->count(), 3);
    }

    void editorTypingAndDoubleClick() {
        auto e = editor(QStringLiteral("所得额项目"));
        QPlainTextEdit* box = child<QPlainTextEdit>(e.get(), "txtFormula");
        QListWidget* list = child<QListWidget>(e.get(), "lstItem");
        // Key clicks reach the box only once the window is exposed and the box has focus.
        QVERIFY(QTest::qWaitForWindowExposed(e.get()));
        box->setFocus();
        // A typed apostrophe comes out of the box as a double quote.
        QTest::keyClicks(box, QStringLiteral("A'"));
        QCOMPARE(box->toPlainText(), QStringLiteral("A\""));
        box->setPlainText(QStringLiteral("A*"));
        box->moveCursor(QTextCursor::End);
        // A double-clicked item goes in at the cursor. After an operator at the end the name goes
        // in alone and the cursor ends after it, at position 3 in "A*B". At the start it goes in
        // followed by '+', giving "A+A*B".
        dblClick(list, 1);
        QCOMPARE(box->toPlainText(), QStringLiteral("A*B"));
        QCOMPARE(box->textCursor().position(), 3);
        box->moveCursor(QTextCursor::Start);
        dblClick(list, 0);
        QCOMPARE(box->toPlainText(), QStringLiteral("A+A*B"));
    }

    void editorWaysOut_data() {
        // Each row gives the text, the button pressed, the answers queued for the questions it
        // causes, the texts those questions must have, whether the editor closes, and the result.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("result");  // "name|field", or "none"
        // Full-width operators become ASCII ones, and the thousands separator stays in the name
        // but not in the field code, so A＋B－1,000 gives A+B-1,000 and c001+c002-1000.
        QTest::newRow("ok") << "A＋B－1,000" << "cmdOk" << QList<Answer>{} << QStringList{} << true
                            << "A+B-1,000|c001+c002-1000";
        QTest::newRow("operand message") << "A++B" << "cmdOk" << QList<Answer>{Answer::Ok}
                                         << QStringList{"公式有误，运算符号前后不能为空！"} << false << "none";
        QTest::newRow("name message") << "(A+B)" << "cmdOk" << QList<Answer>{Answer::Ok}
                                      << QStringList{"“(A”不是有效项目名称！"} << false << "none";
        // A blank formula confirmed with Yes gives an empty name and field. Declined with No, the
        // operator message follows and the editor stays open.
        QTest::newRow("empty, Yes") << " " << "cmdOk" << QList<Answer>{Answer::Yes} << QStringList{"公式为空！是否确定？"}
                                    << true << "|";
        QTest::newRow("empty, No") << "" << "cmdOk" << QList<Answer>{Answer::No, Answer::Ok}
                                   << QStringList{"公式为空！是否确定？", "公式有误，运算符号前后不能为空！"} << false
                                   << "none";
        QTest::newRow("cancel") << "A" << "cmdCancel" << QList<Answer>{} << QStringList{} << true << "none";
    }
    void editorWaysOut() {
        QFETCH(QString, text);
        QFETCH(QString, button);
        QFETCH(QList<Answer>, answers);
        QFETCH(QStringList, asked);
        QFETCH(bool, closed);
        QFETCH(QString, result);
        // Opened with B and c002 as its current formula, so a result of "none" shows that neither
        // Cancel nor a refused formula hands that formula back.
        auto e = editor(QStringLiteral("所得额项目"), QStringLiteral("B"), QStringLiteral("c002"));
        child<QPlainTextEdit>(e.get(), "txtFormula")->setPlainText(text);
        // Queued before the click, because the questions are asked while the click is handled.
        for (Answer a : answers) prompt_.answerNext(a);
        QTest::mouseClick(child<QPushButton>(e.get(), button.toLatin1().constData()), Qt::LeftButton);
        QStringList texts;
        for (const auto& r : prompt_.asked()) {
            texts << r.text;
            // Every question, whatever its text, carries the same window title.
            QCOMPARE(r.title, QStringLiteral("提示"));
        }
        QCOMPARE(texts, asked);
        QCOMPARE(prompt_.unexpected(), 0);
        QCOMPARE(!e->isVisible(), closed);
        // Joins name and field from the result with '|', or gives "none" when there is no result,
        // so one column checks both.
        QCOMPARE(e->result() ? e->result()->name + u'|' + e->result()->field : QStringLiteral("none"), result);
        // An editor left open by a refused formula is closed the way the title bar does it, and it
        // must still give no result.
        if (result == QStringLiteral("none") && !closed) {
            e->close();  // the title bar's close leaves like Cancel
            QVERIFY(!e->result());
        }
    }

    void gridLoadsTheRange() {
        // Rows go by month and table. Row 1 is 2005-01, table 02: its income formula shows by item
        // names in column 3 and is held as codes in hidden column 6.
        auto g = grid();
        QCOMPARE(g->windowTitle(), QStringLiteral("设置各工资表的所得额、应纳税所得额、应纳税额所对应的项目"));
        QTableView* v = view(g.get());
        QCOMPARE(v->model()->columnCount(), 9);
        // Columns 6 to 8 keep the code form of formula columns 3 to 5 out of sight.
        for (int c : {6, 7, 8}) QVERIFY(v->isColumnHidden(c));
        QCOMPARE(v->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("所得额项目"));
        QCOMPARE(v->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("年月"));
        QVERIFY(v->model()->rowCount() > 5);  // filler rows below the five tables
        QCOMPARE(cell(g.get(), 1, 1), QStringLiteral("2005-01"));
        QCOMPARE(cell(g.get(), 1, 2), QStringLiteral("02"));
        QCOMPARE(cell(g.get(), 1, 3), QStringLiteral("基本工资+岗位工资"));
        QCOMPARE(cell(g.get(), 1, 6), QStringLiteral("c001+c002"));
        // Row 5 lies past the data, so its period cell is empty.
        QCOMPARE(cell(g.get(), 5, 1), QString());
        // The formula naming an item no longer offered: kept, shown with its code, explained.
        QCOMPARE(cell(g.get(), 4, 5), QStringLiteral("[c099]*0.1"));
        QCOMPARE(cell(g.get(), 4, 8), QStringLiteral("c099*0.1"));
        QVERIFY(v->model()->index(4, 5).data(Qt::ToolTipRole).toString().contains(QStringLiteral("c099")));

        // Row marking, and the in-cell button only over a formula cell.
        QToolButton* btn = child<QToolButton>(g.get(), "Btn1");
        // Entering a formula cell marks its row with an arrow in column 0 and colours column 3 of
        // that row, while the current cell stays white.
        enter(g.get(), 2, 4);
        QCOMPARE(cell(g.get(), 2, 0), QStringLiteral("→"));
        QCOMPARE(v->model()->index(2, 3).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(130, 170, 255));
        QCOMPARE(v->model()->index(2, 4).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 255));
        QVERIFY(btn->isVisible());
        // The cell's rectangle is mapped from viewport coordinates into the grid's coordinates,
        // where the button's geometry is compared. The button must sit inside the cell and end at
        // most one pixel past its right edge.
        const QRect cellRect(v->viewport()->mapTo(g.get(), v->visualRect(v->model()->index(2, 4)).topLeft()),
                             v->visualRect(v->model()->index(2, 4)).size());
        QVERIFY(cellRect.contains(btn->geometry().center()));
        QVERIFY(btn->geometry().right() <= cellRect.right() + 1);
        // Moving to a period cell hides the button and clears the old row's arrow and colour.
        enter(g.get(), 3, 1);
        QVERIFY(!btn->isVisible());
        QCOMPARE(cell(g.get(), 2, 0), QString());
        QCOMPARE(v->model()->index(2, 3).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 255));
        enter(g.get(), 8, 3);  // a filler row: the last data row becomes current
        QCOMPARE(v->currentIndex().row(), 4);
        QVERIFY(btn->isVisible());
        // Moving around by itself marks nothing as modified.
        QVERIFY(!g->bModified());

        // Nothing changed: Save says so.
        prompt_.answerNext(Answer::Ok);
        QTest::mouseClick(child<QPushButton>(g.get(), "cmdSave"), Qt::LeftButton);
        QCOMPARE(prompt_.asked().value(0).text, QStringLiteral("没有进行修改，不需保存！"));
        QVERIFY(btn->isVisible());
        QCOMPARE(prompt_.unexpected(), 0);
    }

    void gridEditFillSaveReload() {
        auto g = grid();
        // With chkOther checked, the formula set for 2005-01 table 01 is copied to other months'
        // table 01 where it fits. 2005-02 takes it, 2005-03 lacks one of its items and stays
        // empty, and 2005-04 keeps the formula it already had.
        child<QCheckBox>(g.get(), "chkOther")->setChecked(true);
        enter(g.get(), 0, 3);
        QString title, shownFormula;
        // Captures what the editor shows before typing: the column's title and the cell's empty
        // formula. The full-width ＋ is made ASCII on OK.
        whenEditorOpens([&](frmItemFormula* e) {
            title = child<QLineEdit>(e, "txtItemName")->text();
            shownFormula = child<QPlainTextEdit>(e, "txtFormula")->toPlainText();
            typeAndOk(e, QStringLiteral("基本工资＋岗位工资"));
        });
        QTest::mouseClick(child<QToolButton>(g.get(), "Btn1"), Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("所得额项目"));
        QCOMPARE(shownFormula, QString());
        QCOMPARE(cell(g.get(), 0, 3), QStringLiteral("基本工资+岗位工资"));
        QCOMPARE(cell(g.get(), 0, 6), QStringLiteral("c001+c002"));
        QCOMPARE(cell(g.get(), 2, 3), QStringLiteral("基本工资+岗位工资"));  // 2005-02 filled
        QCOMPARE(cell(g.get(), 3, 3), QString());                          // 2005-03 lacks 岗位工资
        QCOMPARE(cell(g.get(), 4, 3), QStringLiteral("岗位工资"));          // already set
        QVERIFY(g->bModified());

        // Cancelling the editor changes nothing; emptying a formula (confirmed) clears it.
        enter(g.get(), 4, 4);
        whenEditorOpens([](frmItemFormula* e) { QTest::mouseClick(child<QPushButton>(e, "cmdCancel"), Qt::LeftButton); });
        QTest::mouseClick(child<QToolButton>(g.get(), "Btn1"), Qt::LeftButton);
        QCOMPARE(cell(g.get(), 4, 4), QStringLiteral("基本工资-800"));
        prompt_.answerNext(Answer::Yes);
        whenEditorOpens([](frmItemFormula* e) { typeAndOk(e, QString()); });
        QTest::mouseClick(child<QToolButton>(g.get(), "Btn1"), Qt::LeftButton);
        QCOMPARE(cell(g.get(), 4, 4), QString());
        QCOMPARE(cell(g.get(), 4, 7), QString());

        // The empty-formula question is asked(0). Saving adds the warning about unset columns as
        // asked(1), answered Yes with button 1 as its default, and then the success notice as
        // asked(2).
        prompt_.answerNext(Answer::Yes);
        prompt_.answerNext(Answer::Ok);
        QTest::mouseClick(child<QPushButton>(g.get(), "cmdSave"), Qt::LeftButton);
        QCOMPARE(prompt_.asked().value(1).text, QStringLiteral("没有设置对应项目的栏将统计为0，确定继续保存吗？"));
        QCOMPARE(prompt_.asked().value(1).defaultButton, 1);
        QCOMPARE(prompt_.asked().value(2).text, QStringLiteral("设置保存成功！"));
        QVERIFY(!g->bModified());
        // In the database the copied months are stored and 2005-04's formula2 is emptied. Its
        // formula3, which names a code no longer offered, is kept, and 2005-03 is written with an
        // empty formula1 rather than left out.
        QCOMPARE(stored(QStringLiteral("01"), QStringLiteral("01"), 0), QStringLiteral("c001+c002"));
        QCOMPARE(stored(QStringLiteral("02"), QStringLiteral("01"), 0), QStringLiteral("c001+c002"));
        QCOMPARE(stored(QStringLiteral("04"), QStringLiteral("01"), 1), QString());
        QCOMPARE(stored(QStringLiteral("04"), QStringLiteral("01"), 2), QStringLiteral("c099*0.1"));  // kept
        QCOMPARE(stored(QStringLiteral("03"), QStringLiteral("01"), 0), QString());  // stored empty
        QCOMPARE(prompt_.unexpected(), 0);

        g->close();
        QVERIFY(!g->isVisible());  // nothing unsaved: no question
        // A fresh grid on the same connection shows the saved formulas, so they come from the
        // database.
        auto again = grid();
        QCOMPARE(cell(again.get(), 0, 3), QStringLiteral("基本工资+岗位工资"));
        QCOMPARE(cell(again.get(), 4, 4), QString());
    }

    void closingWithUnsavedChanges() {
        // With an unsaved edit, Return answered No keeps the form open with the edit and the
        // button in place. The title bar's close answered Yes then closes it.
        auto g = grid();
        enter(g.get(), 3, 5);
        whenEditorOpens([](frmItemFormula* e) { typeAndOk(e, QStringLiteral("基本工资*0.05")); });
        QTest::mouseClick(child<QToolButton>(g.get(), "Btn1"), Qt::LeftButton);
        QVERIFY(g->bModified());
        prompt_.answerNext(Answer::No);
        QTest::mouseClick(child<QPushButton>(g.get(), "cmdReturn"), Qt::LeftButton);
        QCOMPARE(prompt_.asked().value(0).text, QStringLiteral("修改没有保存！确定要退出吗？"));
        QVERIFY(g->isVisible());
        QCOMPARE(cell(g.get(), 3, 5), QStringLiteral("基本工资*0.05"));
        QVERIFY(child<QToolButton>(g.get(), "Btn1")->isVisible());
        prompt_.answerNext(Answer::Yes);
        g->close();  // the title bar's close asks the same
        QVERIFY(!g->isVisible());
        QCOMPARE(prompt_.asked().size(), 2);
        QCOMPARE(stored(QStringLiteral("03"), QStringLiteral("01"), 2), QStringLiteral("<none>"));
        QCOMPARE(prompt_.unexpected(), 0);
    }

    void failedSaveKeepsChangesUnsaved() {
        // A trigger aborts any paycell2 insert for month 03, so the save fails on 2005-03's row.
        // The error carries the trigger's text and a critical icon and is asked(1), after the save
        // warning. None of the save reaches the database, 2005-01 included. The grid stays
        // modified, so closing asks about the unsaved changes.
        openDb(QStringLiteral("create trigger no_march before insert on paycell2 when new.cell_month='03' "
                              "begin select raise(abort, 'march is closed'); end;"));
        auto g = grid();
        enter(g.get(), 0, 3);
        whenEditorOpens([](frmItemFormula* e) { typeAndOk(e, QStringLiteral("扣款")); });
        QTest::mouseClick(child<QToolButton>(g.get(), "Btn1"), Qt::LeftButton);
        prompt_.answerNext(Answer::Yes);
        prompt_.answerNext(Answer::Ok);
        QTest::mouseClick(child<QPushButton>(g.get(), "cmdSave"), Qt::LeftButton);
        QVERIFY(prompt_.asked().value(1).text.contains(QStringLiteral("march is closed")));
        QCOMPARE(int(prompt_.asked().value(1).icon), int(PromptService::Icon::Critical));
        QVERIFY(g->bModified());
        QCOMPARE(stored(QStringLiteral("01"), QStringLiteral("01"), 0), QStringLiteral("<none>"));
        prompt_.answerNext(Answer::Yes);
        g->close();
        QCOMPARE(prompt_.asked().value(2).text, QStringLiteral("修改没有保存！确定要退出吗？"));
    }

    // At its default size every column shows whole, with room for a vertical scroll bar.
    void gridFitsItsWindow() {
        auto g = grid();
        QTableView* v = view(g.get());
        int columns = 0;
        // Adds up the visible columns only; hidden code columns take no room.
        for (int c = 0; c < v->model()->columnCount(); ++c)
            if (!v->isColumnHidden(c)) columns += v->columnWidth(c);
        // Adds both frame edges and a vertical scroll bar's width, since more rows than fit would
        // bring one up.
        QVERIFY2(columns + 2 * v->frameWidth() + v->verticalScrollBar()->sizeHint().width() <= v->width(),
                 qPrintable(QStringLiteral("columns %1, table %2").arg(columns).arg(v->width())));
        QVERIFY(!v->horizontalScrollBar()->isVisible());
        QVERIFY(v->columnWidth(3) > v->columnWidth(4));  // the income formula stays the widest
    }

    // The arrow column marks the row; standing on it puts the cursor on its neighbour.
    void arrowColumnIsNeverCurrent() {
        auto g = grid();
        QTableView* v = view(g.get());
        // Entering the arrow column moves the cursor to column 1 of the same row, and the row
        // stays marked.
        enter(g.get(), 2, 0);
        QCOMPARE(v->currentIndex().column(), 1);
        QCOMPARE(v->currentIndex().row(), 2);
        QCOMPARE(cell(g.get(), 2, 0), QStringLiteral("→"));
        enter(g.get(), 2, 3);
        // Three Left presses from column 3 stop at column 1 and never reach column 0.
        QTest::keyClick(v, Qt::Key_Left);
        QTest::keyClick(v, Qt::Key_Left);
        QTest::keyClick(v, Qt::Key_Left);
        QCOMPARE(v->currentIndex().column(), 1);
    }

    // The editor opens from the keyboard on a formula cell, and only there.
    void keyOpensTheEditor_data() {
        // Keys are stored as int and cast back to Qt::Key for the click.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("opens");
        QTest::newRow("F2 on the income formula") << int(Qt::Key_F2) << 3 << true;
        QTest::newRow("Return on the taxable formula") << int(Qt::Key_Return) << 4 << true;
        QTest::newRow("keypad Enter on the tax formula") << int(Qt::Key_Enter) << 5 << true;
        // F2 on the period column must not open the editor.
        QTest::newRow("F2 on the period") << int(Qt::Key_F2) << 1 << false;
    }
    void keyOpensTheEditor() {
        QFETCH(int, key);
        QFETCH(int, column);
        QFETCH(bool, opens);
        auto g = grid();
        enter(g.get(), 1, column);
        // The editor is modal: it opens and closes inside the key press, or not at all.
        bool opened = false;
        // A timer on the stack. While the modal editor runs its loop inside keyClick, the timer
        // fires there, records the opening and cancels, so keyClick returns. When no editor opens,
        // no event loop runs before stop, so opened stays false.
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, [&] {
            if (auto* e = qobject_cast<frmItemFormula*>(QApplication::activeModalWidget())) {
                opened = true;
                QTest::mouseClick(child<QPushButton>(e, "cmdCancel"), Qt::LeftButton);
            }
        });
        watch.start();
        QTest::keyClick(view(g.get()), Qt::Key(key));
        watch.stop();
        QCOMPARE(opened, opens);
        // Cancel leaves the grid unmodified, and the table's tooltip mentions F2.
        QVERIFY(!g->bModified());
        QVERIFY(view(g.get())->toolTip().contains(QStringLiteral("F2")));
    }

    void emptyRangeShowsOneEmptyRow() {
        // A range with no tables, all of 2006, still shows one row. It is empty: no period, no
        // button on its formula cell, and saving finds nothing changed.
        auto g = grid(QStringLiteral("200601"), QStringLiteral("200612"));
        QTableView* v = view(g.get());
        QVERIFY(v->model()->rowCount() >= 1);
        enter(g.get(), 0, 3);
        QVERIFY(!child<QToolButton>(g.get(), "Btn1")->isVisible());
        QCOMPARE(cell(g.get(), 0, 1), QString());
        prompt_.answerNext(Answer::Ok);
        QTest::mouseClick(child<QPushButton>(g.get(), "cmdSave"), Qt::LeftButton);
        QCOMPARE(prompt_.asked().value(0).text, QStringLiteral("没有进行修改，不需保存！"));
    }
};

// Creates the QApplication that the widgets need.
QTEST_MAIN(TestSettingsForms)
#include "tst_settingsforms.moc"
