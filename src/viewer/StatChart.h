#pragma once

#include "viewer/ViewerPage.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// What the chart of one wage statistics page shows, read from the page's rows: the
// categories (months, posts or departments) in the page's order without the 小计, each
// category's total pay as the exact text the table shows and as a double for drawing, and its
// head count. Also the texts around it (titles, axis titles, ticks) and the size it wants.
// No drawing here: viewer/chart builds the Qt Charts scene from it, for the window, paper
// and the batch tool alike.
class StatChart {
public:
    enum class Kind {
        Months,  // a page of a month mode: bars of pay per month, head count as a line
        Groups,  // the page of a plain mode: horizontal bars of pay per post or department
    };
    struct Tick {
        double value = 0;
        QString label;
    };

    // A statistics page is one of the four statistics reports (LUD515.N02 to N05).
    static bool isStatisticsPage(const ViewerPage& page);
    // nullopt with the reason in *error when the page is not a statistics page or its
    // columns are not the statistics' (category, 人数, 工资总额, ...).
    static std::optional<StatChart> fromPage(const ViewerPage& page, QString* error = nullptr);
    // The chart of every page of a set, in order; empty with the reason in *error when one
    // of them has none.
    static QVector<StatChart> ofPages(const QVector<ViewerPage>& pages, QString* error = nullptr);

    Kind kind() const { return kind_; }
    const QString& title() const { return title_; }
    // The page's sub-title and period line, as the table's information lines read.
    const QStringList& infoLines() const { return info_; }
    const QString& categoryTitle() const { return categoryTitle_; }  // 期间, 职务 or 部门
    const QString& amountTitle() const { return amountTitle_; }      // 工资总额
    const QString& countTitle() const { return countTitle_; }        // 人数

    int count() const { return int(categories_.size()); }
    // The first column's texts in the page's order, the 小计 left out.
    const QStringList& categories() const { return categories_; }
    // The same made unique for an axis that refuses a category twice (two departments of one
    // name): a repeat gets invisible zero-width spaces, so it reads the same.
    QStringList axisCategories() const { return unique(categories_); }
    // The page row each category comes from.
    const QVector<int>& rows() const { return rows_; }
    // Total pay as the table shows it: exact, grouped thousands, the column's decimals.
    const QStringList& amountTexts() const { return amountTexts_; }
    // The same made unique for an axis of labels (two months of the same pay).
    QStringList axisAmountTexts() const { return unique(amountTexts_); }
    // Total pay for drawing only; labels come from amountTexts().
    const QVector<double>& amounts() const { return amounts_; }
    const QVector<double>& counts() const { return counts_; }

    // The amount axis: round steps from below the smallest (0 at most) to above the largest
    // (0 at least), labelled in the viewer's amount format.
    const QVector<Tick>& amountTicks() const { return ticks_; }
    double amountMin() const { return ticks_.isEmpty() ? 0 : ticks_.first().value; }
    double amountMax() const { return ticks_.isEmpty() ? 1 : ticks_.last().value; }
    // The head-count axis: 0 to a round number above the largest count.
    double countMax() const { return countMax_; }

    // The size the chart wants on the screen or in an image: months across, posts and
    // departments down, so that a long list grows (and scrolls) rather than shrinks.
    QSize preferredSize() const;
    // How many categories a sheet of paper carries at most.
    static int categoriesPerSheet(Kind kind);
    // The categories [first, first + n) on the same axes, for a sheet of paper; a part after
    // the first says so in its title.
    StatChart part(int first, int n) const;

private:
    static QVector<Tick> ticksFor(double low, double high);
    static QStringList unique(const QStringList& texts);

    Kind kind_ = Kind::Months;
    QString title_;
    QStringList info_;
    QString categoryTitle_;
    QString amountTitle_;
    QString countTitle_;
    QStringList categories_;
    QVector<int> rows_;
    QStringList amountTexts_;
    QVector<double> amounts_;
    QVector<double> counts_;
    QVector<Tick> ticks_;
    double countMax_ = 1;
};
