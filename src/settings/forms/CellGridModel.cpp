#include "settings/forms/CellGridModel.h"

#include <QBrush>
#include <QColor>
#include <QPalette>

CellGridModel::CellGridModel(const CellGrid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {}

void CellGridModel::reload() {
    beginResetModel();
    markedRow_ = -1;
    markedColumn_ = -1;
    endResetModel();
}

void CellGridModel::refresh() {
    if (rowCount() > 0) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1));
}

void CellGridModel::setMinimumRows(int rows) {
    const int before = rowCount();
    const int after = qMax(qMax(dataRows(), 1), rows);
    if (after > before) {
        beginInsertRows(QModelIndex(), before, after - 1);
        minimumRows_ = rows;
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows(QModelIndex(), after, before - 1);
        minimumRows_ = rows;
        endRemoveRows();
    } else {
        minimumRows_ = rows;
    }
}

void CellGridModel::mark(int row, int column) {
    const int oldRow = markedRow_;
    markedRow_ = row;
    markedColumn_ = column;
    if (oldRow >= 0 && oldRow < rowCount()) Q_EMIT dataChanged(index(oldRow, 0), index(oldRow, kColumns - 1));
    if (row >= 0 && row < rowCount()) Q_EMIT dataChanged(index(row, 0), index(row, kColumns - 1));
}

int CellGridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // An empty range still shows one (empty) data row.
    return qMax(qMax(dataRows(), 1), minimumRows_);
}

int CellGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QString CellGridModel::text(int row, int column) const {
    if (column == 0) return row == markedRow_ ? QStringLiteral("→") : QString();
    if (row >= dataRows()) return QString();
    const CellGrid::Row& r = grid_.rows().at(row);
    switch (column) {
        case 1: return r.periodText();
        case 2: return r.code;
        case 3: case 4: case 5: return r.display[column - 3];
        default: return r.stored[column - 6];
    }
}

QVariant CellGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row(), column = index.column();
    const bool unknown = row < dataRows() && column >= 3 && column <= 5
                         && !grid_.rows().at(row).unknownFields[column - 3].isEmpty();
    switch (role) {
        case Qt::DisplayRole:
            return text(row, column);
        case Qt::BackgroundRole:
            if (column == 0) return QBrush(QPalette().color(QPalette::Button));
            if (row == markedRow_ && column != markedColumn_) return QBrush(QColor(130, 170, 255));
            return QBrush(QColor(255, 255, 255));
        case Qt::ForegroundRole:
            return unknown ? QBrush(QColor(192, 0, 0)) : QBrush(QColor(0, 0, 0));
        case Qt::ToolTipRole:
            if (unknown)
                return QStringLiteral("方括号中的项目（%1）已不是可选的项目，公式保持原样。统计时，工资数据中仍有该栏就照原公式"
                                      "计算；没有该栏，统计不进行并提示修改此公式。请重新设置。")
                    .arg(grid_.rows().at(row).unknownFields[column - 3].join(QStringLiteral("、")));
            return {};
        case Qt::TextAlignmentRole:
            if (column == 0) return Qt::Alignment(Qt::AlignCenter).toInt();
            return Qt::Alignment((column == 1 || column == 2 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter).toInt();
        default:
            return {};
    }
}

QVariant CellGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole) return Qt::Alignment(Qt::AlignCenter).toInt();
    if (role != Qt::DisplayRole) return {};
    switch (section) {
        case 1: return QStringLiteral("年月");
        case 2: return QStringLiteral("工资表编号");
        case 3: case 4: case 5: return CellGrid::title(section - 3);
        default: return QString();
    }
}

Qt::ItemFlags CellGridModel::flags(const QModelIndex& index) const {
    // Cells are never typed into: a formula changes only through the in-cell button.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
