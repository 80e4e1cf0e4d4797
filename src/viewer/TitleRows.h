#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The column title rows of a page as cells to draw, on the screen and on paper alike. When
// every column's two titles agree they make one row. Otherwise a column whose two titles
// agree gets one cell over both rows, and neighbouring columns that share a first-row title
// get one cell across them above their own second-row titles.
class TitleRows {
public:
    struct Cell {
        int row = 0;
        int column = 0;
        int rowSpan = 1;
        int columnSpan = 1;
        QString text;
        bool operator==(const Cell& o) const {
            return row == o.row && column == o.column && rowSpan == o.rowSpan && columnSpan == o.columnSpan &&
                   text == o.text;
        }
    };

    TitleRows() = default;
    TitleRows(const QStringList& first, const QStringList& second);

    int rowCount() const { return rows_; }
    const QVector<Cell>& cells() const { return cells_; }

private:
    int rows_ = 0;
    QVector<Cell> cells_;
};
