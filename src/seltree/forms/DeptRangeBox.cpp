#include "seltree/forms/DeptRangeBox.h"

#include "platform/PromptService.h"
#include "platform/Twips.h"
#include "seltree/DeptSelection.h"
#include "seltree/forms/SeleTree.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <cmath>

DeptRangeBox::DeptRangeBox(QLineEdit* txtDept, QAbstractButton* btnDept, DeptSelection& selection,
                           PromptService& prompt, SettingsStore& settings)
    : QObject(txtDept), txt_(txtDept), btn_(btnDept), selection_(selection), prompt_(prompt), settings_(settings) {
    txt_->installEventFilter(this);
    connect(btn_, &QAbstractButton::clicked, this, &DeptRangeBox::btnDept_Click);
    connect(&selection_, &DeptSelection::chosen, this, &DeptRangeBox::setRange);
}

DeptRangeBox::~DeptRangeBox() = default;

QString DeptRangeBox::range() const { return txt_->text(); }

void DeptRangeBox::setRange(const QString& range) { txt_->setText(range); }

void DeptRangeBox::chooseAll() { txt_->setText(selection_.SelectAllDept()); }

SeleTree* DeptRangeBox::seleTree() {
    if (!tree_) tree_ = std::make_unique<SeleTree>(prompt_, settings_, txt_->window());
    return tree_.get();
}

void DeptRangeBox::btnDept_Click() {
    SeleTreeRequest request;
    request.treeRS = &selection_.DeptRS;
    request.seleRS = &selection_.SelDeptRS;
    request.Sele_Table = QStringLiteral("deptment,NC");
    request.Cur_Sele = txt_->text();
    request.UpperSele = 1;
    const double dpi = txt_->logicalDpiX();
    const QPoint at = btn_->mapToGlobal(QPoint(0, 0));
    request.CurTop = qint32(std::lround(Twips::fromPixels(at.y(), dpi)));
    request.CurLeft = qint32(std::lround(Twips::fromPixels(at.x(), dpi)));
    const std::optional<SeleTree::Choice> choice = seleTree()->choose(request);

    const QString range = selection_.rangeAfterTree(choice ? choice->Cur_Sele : request.Cur_Sele);
    txt_->setText(range);
    selection_.announce(range);
    txt_->setFocus();
    txt_->selectAll();
}

bool DeptRangeBox::txtDept_Validate() {
    txt_->setText(txt_->text().trimmed());
    if (selection_.anyChosen()) return false;
    txt_->clear();
    prompt_.inform(QStringLiteral("提示"), DeptSelection::noRangeMessage(), PromptService::Icon::Warning);
    btnDept_Click();
    return true;
}

bool DeptRangeBox::settle() {
    // An accelerator clicks its button without taking the focus: the box counts as left.
    if (txt_->hasFocus() && !validating_) {
        txt_->setText(txt_->text().trimmed());
        due_ = true;
    }
    return runDue();
}

bool DeptRangeBox::runDue() {
    if (!due_) return false;
    due_ = false;
    validating_ = true;
    const bool cancelled = txtDept_Validate();
    validating_ = false;
    return cancelled;
}

void DeptRangeBox::txtDept_KeyPress() {
    if (txt_->text().trimmed().isEmpty()) {
        btnDept_Click();
        return;
    }
    if (txtDept_Validate()) return;
    if (next_) next_->setFocus();
}

bool DeptRangeBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched != txt_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::FocusIn:
            due_ = false;  // back in the box before the check ran: it runs when the box is left again
            QTimer::singleShot(0, txt_, &QLineEdit::selectAll);
            break;
        case QEvent::FocusOut: {
            // Leaving the box validates it, except towards its own button.
            if (validating_) break;
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (QApplication::focusWidget() == btn_ || reason == Qt::ActiveWindowFocusReason ||
                reason == Qt::PopupFocusReason)
                break;
            // The text is trimmed before anything else sees it; the message and the tree
            // wait until the focus change is over, unless a button settles them first.
            txt_->setText(txt_->text().trimmed());
            due_ = true;
            QTimer::singleShot(0, this, [this] { runDue(); });
            break;
        }
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                validating_ = true;
                txtDept_KeyPress();
                validating_ = false;
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}
