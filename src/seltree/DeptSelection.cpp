#include "seltree/DeptSelection.h"

#include "seltree/DeptList.h"

DeptSelection::DeptSelection(QObject* parent) : QObject(parent) {
    SelDeptRS.appendField(Field{QStringLiteral("sele_id"), FieldType::Text, 18, 0, 0, true});
}

DbStatus DeptSelection::load(Connection& cn, const QString& rightsColumn) {
    auto depts = GetDeptList(cn, rightsColumn, QString());
    if (!depts) return depts.error();
    DeptRS = std::move(*depts);
    SelDeptRS.clearFilter();
    SelDeptRS.clear();
    return DbStatus();
}

QString DeptSelection::SelectAllDept() {
    SelDeptRS.clearFilter();
    SelDeptRS.clear();
    DeptRS.clearFilter();
    const int id = DeptRS.fieldIndex(QStringLiteral("dept_id"));
    for (const RecordSet::Row& row : DeptRS.allRows()) {
        SelDeptRS.addNew();
        SelDeptRS.setValue(0, row[id]);
    }
    return QStringLiteral("*");
}

QString DeptSelection::rangeAfterTree(const QString& curSele) {
    SelDeptRS.clearFilter();
    if (SelDeptRS.recordCount() == 0) return SelectAllDept();
    if (SelDeptRS.recordCount() >= DeptRS.recordCount()) return QStringLiteral("*");
    return curSele;
}

QString DeptSelection::noRangeMessage() { return QStringLiteral("没有选择部门范围！"); }

bool DeptSelection::anyChosen() {
    SelDeptRS.clearFilter();
    return SelDeptRS.recordCount() > 0;
}
