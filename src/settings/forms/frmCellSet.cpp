#include "settings/forms/frmCellSet.h"

#include "data/Connection.h"
#include "platform/PromptService.h"
#include "platform/Twips.h"
#include "settings/forms/CellGridModel.h"
#include "settings/forms/frmItemFormula.h"
#include "ui_frmCellSet.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>

namespace {

const int kWidths[CellGridModel::kColumns] = {260, 1000, 1000, 4500, 2500, 1500, 0, 0, 0};
// The column that gives up width when the grid is narrower than the columns: the widest.
const int kGivingColumn = 3;

}  // namespace

frmCellSet::frmCellSet(const Request& request, QWidget* parent)
    : QDialog(parent), ui(new Ui::frmCellSet), request_(request) {
    ui->setupUi(this);
    setModal(true);
    resize(Twips::toPixels(11370, logicalDpiX()), Twips::toPixels(7845, logicalDpiY()));

    model_ = new CellGridModel(grid_, this);
    QTableView* view = ui->MSHFlexGrid1;
    view->setModel(model_);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(Twips::toPixels(300, logicalDpiY()));
    view->horizontalHeader()->setFixedHeight(Twips::toPixels(400, logicalDpiY()));
    view->horizontalHeader()->setSectionsClickable(false);
    for (int c = 0; c < CellGridModel::kColumns; ++c) {
        if (kWidths[c] == 0)
            view->setColumnHidden(c, true);
        else
            view->setColumnWidth(c, Twips::toPixels(kWidths[c], logicalDpiX()));
    }
    ui->Btn1->setFixedSize(Twips::toPixels(280, logicalDpiX()), Twips::toPixels(280, logicalDpiY()));
    ui->Btn1->hide();
    ui->Btn1->setFocusPolicy(Qt::NoFocus);
    // The button takes no focus, so the keyboard reaches the editor through the grid.
    view->installEventFilter(this);
    view->setToolTip(QStringLiteral("在公式栏中按 F2 或回车键，或点击栏中的“…”按钮，打开公式编辑器。"));

    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        MSHFlexGrid1_LeaveCell();
        MSHFlexGrid1_EnterCell();
    });
    connect(view, &QTableView::clicked, this, &frmCellSet::MSHFlexGrid1_EnterCell);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &frmCellSet::MSHFlexGrid1_LeaveCell);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &frmCellSet::MSHFlexGrid1_LeaveCell);
    connect(ui->Btn1, &QToolButton::clicked, this, &frmCellSet::Btn1_Click);
    connect(ui->cmdSave, &QPushButton::clicked, this, &frmCellSet::cmdSave_Click);
    connect(ui->cmdReturn, &QPushButton::clicked, this, &frmCellSet::cmdReturn_Click);
}

frmCellSet::~frmCellSet() = default;

int frmCellSet::exec() {
    Form_Load();
    return QDialog::exec();
}

bool frmCellSet::Form_Load() {
    const DbStatus s = grid_.load(*request_.cn, request_.first, request_.last);
    model_->reload();
    if (layout()) layout()->activate();
    fillRows();
    if (!s) {
        showError(s.error().text());
        return false;
    }
    return true;
}

void frmCellSet::fillRows() {
    // Empty rows fill the visible area below the data, as far down as the view reaches.
    const double twips = Twips::fromPixels(ui->MSHFlexGrid1->height(), logicalDpiY());
    model_->setMinimumRows(int(twips - 100) / 300 - 1);
}

void frmCellSet::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    MSHFlexGrid1_LeaveCell();
    fillRows();
}

void frmCellSet::fitColumns() {
    // The columns keep their widths while they fit beside a vertical scroll bar (which appears
    // once the rows outgrow the view); otherwise the widest column gives up what is missing,
    // so that no column is cut and no horizontal scroll bar appears.
    QTableView* view = ui->MSHFlexGrid1;
    const int room = view->width() - 2 * view->frameWidth() - view->verticalScrollBar()->sizeHint().width();
    int others = 0;
    // As the header made them: a narrow column may be held at the header's smallest section.
    for (int c = 0; c < CellGridModel::kColumns; ++c)
        if (c != kGivingColumn && !view->isColumnHidden(c)) others += view->columnWidth(c);
    const int full = Twips::toPixels(kWidths[kGivingColumn], logicalDpiX());
    view->setColumnWidth(kGivingColumn, qBound(full / 3, room - others, full));
}

bool frmCellSet::eventFilter(QObject* watched, QEvent* event) {
    // The grid gets its size from the layout after the window's own resize.
    if (watched == ui->MSHFlexGrid1 && event->type() == QEvent::Resize) fitColumns();
    if (watched == ui->MSHFlexGrid1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = ui->MSHFlexGrid1->currentIndex();
        const int formula = current.column() - CellGridModel::kFirstFormulaColumn;
        if (opensEditor(key->key()) && key->modifiers() == Qt::NoModifier && current.isValid() &&
            current.row() < model_->dataRows() && formula >= 0 && formula < CellGrid::kFormulaCount) {
            Btn1_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmCellSet::MSHFlexGrid1_LeaveCell() { ui->Btn1->hide(); }

void frmCellSet::MSHFlexGrid1_EnterCell() {
    if (entering_ || model_->dataRows() == 0) return;
    QTableView* view = ui->MSHFlexGrid1;
    QModelIndex current = view->currentIndex();
    if (!current.isValid()) return;
    // Below the data the last data row becomes current instead; the arrow column is a
    // marker, never a cell to stand on: its neighbour becomes current.
    const int row = qMin(current.row(), model_->dataRows() - 1);
    const int column = qMax(current.column(), 1);
    if (row != current.row() || column != current.column()) {
        entering_ = true;
        current = model_->index(row, column);
        view->setCurrentIndex(current);
        entering_ = false;
    }
    model_->mark(current.row(), current.column());
    if (column >= CellGridModel::kFirstFormulaColumn && column < CellGridModel::kFirstFormulaColumn + CellGrid::kFormulaCount) {
        view->scrollTo(current);
        const QRect cell = view->visualRect(current);
        const QPoint topLeft = view->viewport()->mapTo(this, cell.topLeft());
        const int side = qMax(cell.height() - Twips::toPixels(30, logicalDpiY()), 1);
        ui->Btn1->setFixedSize(side, side);
        ui->Btn1->move(topLeft.x() + cell.width() - cell.height(), topLeft.y());
        ui->Btn1->show();
        ui->Btn1->raise();
    } else {
        view->setFocus();
    }
}

void frmCellSet::Btn1_Click() {
    const QModelIndex current = ui->MSHFlexGrid1->currentIndex();
    const int row = current.row();
    const int formula = current.column() - CellGridModel::kFirstFormulaColumn;
    if (row < 0 || row >= model_->dataRows() || formula < 0 || formula >= CellGrid::kFormulaCount) return;
    auto items = grid_.itemsOf(*request_.cn, row);
    if (!items) {
        showError(items.error().text());
        return;
    }
    const CellGrid::Row& r = grid_.rows().at(row);
    const bool wasEmpty = r.display[formula].isEmpty();
    const frmItemFormula::Request req{*items, CellGrid::title(formula), r.display[formula], r.stored[formula]};
    const auto result = frmItemFormula::edit(req, *request_.prompt, this);
    // A new formula, or an emptied one where there was one; anything else changes nothing.
    if (!result || (result->name.isEmpty() && wasEmpty)) {
        MSHFlexGrid1_EnterCell();
        return;
    }
    const QString code = r.code;
    grid_.setFormula(row, formula, result->name, result->field);
    if (ui->chkOther->isChecked() && !result->name.isEmpty())
        FillOtherMonths(formula, code, result->name, result->field);
    model_->refresh();
    MSHFlexGrid1_EnterCell();
}

void frmCellSet::FillOtherMonths(int formula, const QString& code, const QString& display, const QString& stored) {
    auto filled = grid_.FillOtherMonths(*request_.cn, formula, code, display, stored);
    if (!filled) showError(filled.error().text());
}

void frmCellSet::cmdSave_Click() {
    MSHFlexGrid1_LeaveCell();
    PromptService& prompt = *request_.prompt;
    if (!grid_.modified()) {
        prompt.inform(QStringLiteral("提示"), QStringLiteral("没有进行修改，不需保存！"), PromptService::Icon::Warning);
    } else if (prompt.ask({QStringLiteral("提示"), QStringLiteral("没有设置对应项目的栏将统计为0，确定继续保存吗？"),
                           PromptService::Icon::Question, PromptService::Buttons::YesNo, 1})
               == PromptService::Answer::Yes) {
        const QString error = grid_.save(*request_.cn);
        if (error.isEmpty())
            prompt.inform(QStringLiteral("提示"), QStringLiteral("设置保存成功！"), PromptService::Icon::Warning);
        else
            prompt.inform(QStringLiteral("提示"), QStringLiteral("设置没有保存，数据库中的公式未作任何改动：\n") + error,
                          PromptService::Icon::Critical);
    }
    MSHFlexGrid1_EnterCell();
}

void frmCellSet::cmdReturn_Click() { reject(); }

void frmCellSet::reject() {
    MSHFlexGrid1_LeaveCell();
    if (grid_.modified()
        && request_.prompt->ask({QStringLiteral("提示"), QStringLiteral("修改没有保存！确定要退出吗？"),
                                 PromptService::Icon::Question, PromptService::Buttons::YesNo, 1})
               != PromptService::Answer::Yes) {
        MSHFlexGrid1_EnterCell();
        return;
    }
    QDialog::reject();
}

void frmCellSet::showError(const QString& text) {
    request_.prompt->inform(QStringLiteral("提示"), text, PromptService::Icon::Critical);
}
