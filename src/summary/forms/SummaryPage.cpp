#include "summary/forms/SummaryPage.h"

#include "data/Connection.h"
#include "data/IniSettings.h"
#include "output/forms/FrmSetFoot.h"
#include "output/forms/MsgWait.h"
#include "platform/PromptService.h"
#include "platform/SettingsStore.h"
#include "platform/WindowServices.h"
#include "seltree/DeptSelection.h"
#include "seltree/forms/DeptRangeBox.h"
#include "summary/ItemChoice.h"
#include "summary/PeriodChoice.h"
#include "summary/SummaryRun.h"
#include "ui_SummaryPage.h"

#include <QSignalBlocker>

SummaryPage::SummaryPage(const PageServices& services, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::SummaryPage>()), s_(services) {
    ui->setupUi(this);
    dept_ = std::make_unique<DeptRangeBox>(ui->txtDept0, ui->btnDept0, *s_.departments, *s_.prompt, *s_.settings);
    dept_->setNextFocus(ui->cmdQuery);
    // Choosing in a list is the operator's click; the program's own choices call the
    // reactions itself.
    connect(ui->cboDate, &QComboBox::activated, this, &SummaryPage::cboDate_Click);
    connect(ui->cboTblCode, &QComboBox::activated, this, &SummaryPage::cboTblCode_Click);
    connect(ui->CmdAddCol, &QPushButton::clicked, this, &SummaryPage::CmdAddCol_Click);
    connect(ui->cmdduccol, &QPushButton::clicked, this, &SummaryPage::cmdduccol_Click);
    connect(ui->cmdaddall, &QPushButton::clicked, this, &SummaryPage::cmdaddall_Click);
    connect(ui->cmdmovall, &QPushButton::clicked, this, &SummaryPage::cmdmovall_Click);
    connect(ui->lstunhz, &QListWidget::itemDoubleClicked, this, &SummaryPage::CmdAddCol_Click);
    connect(ui->lsthz, &QListWidget::itemDoubleClicked, this, &SummaryPage::cmdduccol_Click);
    connect(ui->cmdQuery, &QPushButton::clicked, this, &SummaryPage::cmdQuery_Click);
    connect(ui->cmdSetFoot, &QPushButton::clicked, this, &SummaryPage::cmdSetFoot_Click);
    connect(ui->CmdHelp, &QPushButton::clicked, this, &SummaryPage::helpRequested);
    connect(ui->cmdReturn0, &QPushButton::clicked, this, &SummaryPage::returnRequested);
    St_EnterClicks::install(this);
}

SummaryPage::~SummaryPage() = default;

void SummaryPage::showDbError(const DbError& e) {
    s_.prompt->inform(QStringLiteral("提示"), e.text(), PromptService::Icon::Critical);
}

DbStatus SummaryPage::load() {
    Connection& cn = *s_.cn;
    auto month = St_GetProcessingMonth(cn);
    if (!month) return month.error();
    auto periods = PeriodChoice::readPeriods(cn);
    if (!periods) return periods.error();
    {
        const QSignalBlocker block(ui->cboDate);
        ui->cboDate->clear();
        ui->cboDate->addItems(*periods);
        ui->cboDate->setCurrentIndex(-1);
    }
    const int current = int(periods->indexOf(month->text()));
    if (!month->isEmpty() && current >= 0) {
        ui->cboDate->setCurrentIndex(current);
        cboDate_Click();
    }
    dept_->chooseAll();
    return DbStatus();
}

Period SummaryPage::period() const { return Period::fromText(ui->cboDate->currentText()); }

void SummaryPage::cboDate_Click() {
    ui->cboTblCode->clear();
    auto codes = PeriodChoice::readTableCodes(*s_.cn, period());
    if (!codes) {
        showDbError(codes.error());
        return;
    }
    if (codes->isEmpty()) return;
    {
        const QSignalBlocker block(ui->cboTblCode);
        ui->cboTblCode->addItems(*codes);
        ui->cboTblCode->setCurrentIndex(0);
    }
    cboTblCode_Click();
}

void SummaryPage::cboTblCode_Click() {
    lists.reset({});
    showLists();
    auto items = PeriodChoice::readPayItems(*s_.cn, period(), ui->cboTblCode->currentText());
    if (!items) {
        showDbError(items.error());
        return;
    }
    if (!items->isEmpty()) {
        PayItems = *items;
        QStringList names;
        for (const PayItemInfo& p : PayItems) names << p.ItemName;
        lists.reset(names);
    }
    ItemChoice::lsthz2lstunhz(lists, *s_.settings, period(), ui->cboTblCode->currentText());
    showLists();
}

void SummaryPage::readSelections() {
    lists.unhzSelected = ui->lstunhz->currentItem() && ui->lstunhz->currentItem()->isSelected() ? ui->lstunhz->currentRow() : -1;
    lists.hzSelected = ui->lsthz->currentItem() && ui->lsthz->currentItem()->isSelected() ? ui->lsthz->currentRow() : -1;
}

void SummaryPage::showLists() {
    auto fill = [](QListWidget* w, const QStringList& entries, int selected) {
        const QSignalBlocker block(w);
        w->clear();
        w->addItems(entries);
        if (selected >= 0 && selected < w->count()) w->setCurrentRow(selected);
    };
    fill(ui->lstunhz, lists.lstunhz, lists.unhzSelected);
    fill(ui->lsthz, lists.lsthz, lists.hzSelected);
}

// Entries are appended at the end of the other list, unselected: the selection that list
// had stays where it was.
void SummaryPage::CmdAddCol_Click() {
    readSelections();
    lists.moveOne(ItemLists::Side::Unhz);
    showLists();
}

void SummaryPage::cmdduccol_Click() {
    readSelections();
    lists.moveOne(ItemLists::Side::Hz);
    showLists();
}

void SummaryPage::cmdaddall_Click() {
    readSelections();
    lists.moveAll(ItemLists::Side::Unhz);
    showLists();
}

void SummaryPage::cmdmovall_Click() {
    readSelections();
    lists.moveAll(ItemLists::Side::Hz);
    showLists();
}

bool SummaryPage::QueryCheck() {
    // The period and table go to the run as the lists show them.
    if (lists.lsthz.isEmpty()) cmdaddall_Click();
    if (dept_->range().isEmpty()) {
        s_.prompt->inform(QStringLiteral("提示"), DeptSelection::noRangeMessage());
        return false;
    }
    return true;
}

void SummaryPage::cmdQuery_Click() {
    if (dept_->settle()) return;  // the range box was left by this click and refused it
    const QString key = period().yyyymm() + ui->cboTblCode->currentText().left(10).trimmed();
    if (key.isEmpty()) {
        s_.prompt->inform(QStringLiteral("提醒"), QStringLiteral("没有找到查询项目，请重新选择！"));
        return;
    }
    if (QueryCheck()) Query();
}

FrmSetFoot* SummaryPage::footerDialog() {
    if (!foot_) {
        foot_ = std::make_unique<FrmSetFoot>(*s_.cn, *s_.prompt, s_.help, window());
        foot_->Form_Load();
    }
    return foot_.get();
}

void SummaryPage::cmdSetFoot_Click() { footerDialog()->exec(); }

void SummaryPage::Query() {
    QString error;
    if (!ItemChoice::SaveItem(*s_.settings, period(), ui->cboTblCode->currentText(), lists.lsthz, &error)) {
        s_.prompt->inform(QStringLiteral("提示"), QStringLiteral("汇总没有完成：\n") + error, PromptService::Icon::Critical);
        return;
    }
    if (lists.lsthz.isEmpty()) {
        s_.prompt->inform(QStringLiteral("系统提示信息"), SummaryRun::noItemsMessage());
        if (s_.closeMainWindow) s_.closeMainWindow();
        return;
    }
    SummaryRunInput in;
    in.period = period();
    in.tableCode = ui->cboTblCode->currentText().trimmed();
    in.lsthz = lists.lsthz;
    in.payItems = PayItems;
    in.deptRange = dept_->range();
    in.rightsColumn = s_.deptRightCol;
    in.unitName = s_.unitName;
    in.footer = footerDialog()->footerRow();
    in.reportDir = ReportFileSet::reportDirFor(s_.programDir);
    in.random = s_.random;
    in.viewer = s_.viewer;
    SummaryRunOutcome r;
    {
        WaitScope wait(QStringLiteral("正在汇总选择的工资表，请稍候……"), window());
        r = SummaryRun::run(*s_.cn, in);
    }
    switch (r.kind) {
        case SummaryRunOutcome::Kind::Written:
        case SummaryRunOutcome::Kind::Cancelled:
            break;
        case SummaryRunOutcome::Kind::NoRows:
            s_.prompt->inform(QStringLiteral("提示"), r.message);
            break;
        case SummaryRunOutcome::Kind::Error:
            s_.prompt->inform(QStringLiteral("提示"), QStringLiteral("汇总没有完成：\n") + r.message,
                              PromptService::Icon::Critical);
            break;
    }
}
