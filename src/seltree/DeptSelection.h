#pragma once

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/RecordSet.h"

#include <QObject>
#include <QString>

// The departments the operator may see (DeptRS) and those chosen (SelDeptRS), shared by
// every department range box of the window: a choice made through one box's tree is
// announced so that every box shows it. Showing the tree is the boxes' work.
class DeptSelection : public QObject {
    Q_OBJECT

public:
    explicit DeptSelection(QObject* parent = nullptr);

    // The visible departments, and an empty choice.
    DbStatus load(Connection& cn, const QString& rightsColumn);

    // Every visible department chosen; the range text for that, "*".
    QString SelectAllDept();
    // The range text after the tree has closed: nothing or everything chosen is "*" (with
    // every department chosen), otherwise the tree's codes.
    QString rangeAfterTree(const QString& curSele);
    bool anyChosen();
    // What the operator is told of an empty department range; every page and the batch tool
    // refuse one.
    static QString noRangeMessage();

    // Tells every box the range just chosen.
    void announce(const QString& range) { emit chosen(range); }

    RecordSet DeptRS;
    RecordSet SelDeptRS;

Q_SIGNALS:
    void chosen(const QString& range);
};
