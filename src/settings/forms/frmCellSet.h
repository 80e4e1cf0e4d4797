#pragma once

#include "settings/CellGrid.h"

#include <QDialog>
#include <memory>

class Connection;
class PromptService;
class CellGridModel;
class QResizeEvent;

namespace Ui {
class frmCellSet;
}

// The income item settings window: the formulas of every payroll table of a period range in
// one grid, each edited in the formula editor through the in-cell button, saved for the
// whole range at once. The rules live in CellGrid; this class shows them and asks the
// operator's questions. The caller only opens it; it saves its own changes.
class frmCellSet : public QDialog {
    Q_OBJECT

public:
    struct Request {
        Connection* cn = nullptr;
        PromptService* prompt = nullptr;
        QString first;  // first period, "yyyymm"
        QString last;   // last period, "yyyymm"
    };

    explicit frmCellSet(const Request& request, QWidget* parent = nullptr);
    ~frmCellSet() override;

    // Loads the range afresh and shows the window modally.
    int exec() override;

    // Loads the range afresh; a database error is told and leaves the grid empty.
    bool Form_Load();
    bool bModified() const { return grid_.modified(); }
    const CellGrid& grid() const { return grid_; }

    // Every way out passes here: unsaved changes are asked about first.
    void reject() override;

public Q_SLOTS:
    void MSHFlexGrid1_EnterCell();
    void MSHFlexGrid1_LeaveCell();
    void Btn1_Click();
    void cmdSave_Click();
    void cmdReturn_Click();

    // The keys that open the formula editor on a formula cell, as the window's tool tip says.
    static bool opensEditor(int key) { return key == Qt::Key_F2 || key == Qt::Key_Return || key == Qt::Key_Enter; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitColumns();
    void FillOtherMonths(int formula, const QString& code, const QString& display, const QString& stored);
    void fillRows();
    void showError(const QString& text);

    std::unique_ptr<Ui::frmCellSet> ui;
    Request request_;
    CellGrid grid_;
    CellGridModel* model_ = nullptr;
    bool entering_ = false;
};
