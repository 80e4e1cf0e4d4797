#include "viewer/chart/StatChartBuilder.h"

#include "viewer/ReportFonts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>

namespace {

void styleAxis(QAbstractAxis* axis, const QString& name, const QString& title) {
    axis->setObjectName(name);
    axis->setLabelsFont(ReportFonts::font(9));
    axis->setTitleFont(ReportFonts::font(10, true));
    if (!title.isEmpty()) axis->setTitleText(title);
}

// The amount axis: round values labelled in the viewer's amount format (a value axis would
// print them with printf, without the thousands' commas).
QCategoryAxis* amountAxis(const StatChart& data) {
    auto* axis = new QCategoryAxis;
    styleAxis(axis, StatChartBuilder::kAmountAxis, data.amountTitle());
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const QVector<StatChart::Tick>& ticks = data.amountTicks();
    const double step = ticks.size() > 1 ? ticks[1].value - ticks[0].value : 1;
    // The first tick ends a category that starts a step before it, so that it is labelled too.
    axis->setStartValue(data.amountMin() - step);
    for (const StatChart::Tick& t : ticks) axis->append(t.label, t.value);
    axis->setRange(data.amountMin(), data.amountMax());
    return axis;
}

// Horizontal bars go upwards from the first category: fed in reverse, the page's first row
// is on top. (A reversed category axis does not move horizontal bars.)
template <typename T>
QVector<T> inDrawingOrder(const StatChart& data, QVector<T> values) {
    if (data.kind() == StatChart::Kind::Groups) std::reverse(values.begin(), values.end());
    return values;
}

// The exact amounts, one beside each bar: a category axis of their texts on the far side.
QCategoryAxis* amountLabelAxis(const StatChart& data) {
    auto* axis = new QCategoryAxis;
    styleAxis(axis, StatChartBuilder::kAmountLabelAxis, QString());
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    axis->setStartValue(-0.5);
    const QStringList texts = inDrawingOrder(data, data.axisAmountTexts());
    for (int i = 0; i < data.count(); ++i) axis->append(texts[i], i + 0.5);
    axis->setRange(-0.5, data.count() - 0.5);
    axis->setGridLineVisible(false);
    axis->setLabelsColor(QColor(0x20, 0x40, 0x80));
    return axis;
}

QBarSet* amountSet(const StatChart& data) {
    auto* set = new QBarSet(data.amountTitle());
    for (double v : inDrawingOrder(data, data.amounts())) set->append(v);
    set->setColor(QColor(0x3d, 0x7e, 0xc4));
    set->setBorderColor(QColor(0x2a, 0x5d, 0x96));
    return set;
}

void buildMonths(QChart* chart, const StatChart& data) {
    auto* bars = new QBarSeries;
    bars->setObjectName(StatChartBuilder::kAmountSeries);
    bars->setName(data.amountTitle());
    bars->append(amountSet(data));
    chart->addSeries(bars);

    auto* counts = new QLineSeries;
    counts->setObjectName(StatChartBuilder::kCountSeries);
    counts->setName(data.countTitle());
    for (int i = 0; i < data.count(); ++i) counts->append(i, data.counts()[i]);
    counts->setPointsVisible(true);
    counts->setPointLabelsVisible(true);
    counts->setPointLabelsFormat(QStringLiteral("@yPoint"));
    counts->setPointLabelsFont(ReportFonts::font(8));
    counts->setPointLabelsClipping(false);
    QPen pen(QColor(0xd9, 0x6b, 0x1a));
    pen.setWidthF(2.5);
    counts->setPen(pen);
    chart->addSeries(counts);

    auto* months = new QBarCategoryAxis;
    styleAxis(months, StatChartBuilder::kCategoryAxis, data.categoryTitle());
    months->append(data.axisCategories());
    chart->addAxis(months, Qt::AlignBottom);
    QCategoryAxis* labels = amountLabelAxis(data);
    chart->addAxis(labels, Qt::AlignTop);
    QCategoryAxis* amounts = amountAxis(data);
    chart->addAxis(amounts, Qt::AlignLeft);
    auto* heads = new QValueAxis;
    styleAxis(heads, StatChartBuilder::kCountAxis, data.countTitle());
    heads->setRange(0, data.countMax());
    heads->setLabelFormat(QStringLiteral("%.0f"));
    heads->setTickCount(int(std::min(11.0, data.countMax() + 1)));
    heads->setGridLineVisible(false);
    chart->addAxis(heads, Qt::AlignRight);

    bars->attachAxis(months);
    bars->attachAxis(labels);
    bars->attachAxis(amounts);
    counts->attachAxis(months);
    counts->attachAxis(heads);
    // Attaching fits an axis to its series; the round ranges are set again after it.
    heads->setRange(0, data.countMax());
    amounts->setRange(data.amountMin(), data.amountMax());
    labels->setRange(-0.5, data.count() - 0.5);
    chart->legend()->setAlignment(Qt::AlignBottom);
}

void buildGroups(QChart* chart, const StatChart& data) {
    auto* bars = new QHorizontalBarSeries;
    bars->setObjectName(StatChartBuilder::kAmountSeries);
    bars->setName(data.amountTitle());
    bars->append(amountSet(data));
    bars->setBarWidth(0.7);
    chart->addSeries(bars);

    auto* names = new QBarCategoryAxis;
    styleAxis(names, StatChartBuilder::kCategoryAxis, data.categoryTitle());
    names->append(inDrawingOrder(data, data.axisCategories()));
    chart->addAxis(names, Qt::AlignLeft);
    QCategoryAxis* labels = amountLabelAxis(data);
    chart->addAxis(labels, Qt::AlignRight);
    QCategoryAxis* amounts = amountAxis(data);
    chart->addAxis(amounts, Qt::AlignBottom);

    bars->attachAxis(names);
    bars->attachAxis(labels);
    bars->attachAxis(amounts);
    // Attaching fits an axis to its series; the round ranges are set again after it.
    amounts->setRange(data.amountMin(), data.amountMax());
    labels->setRange(-0.5, data.count() - 0.5);
    chart->legend()->hide();
}

}  // namespace

QChart* StatChartBuilder::build(const StatChart& data) {
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTheme(QChart::ChartThemeLight);
    chart->setTitleFont(ReportFonts::font(13, true));
    QString title = data.title().toHtmlEscaped();
    if (!data.infoLines().isEmpty())
        title += QStringLiteral("<br><span style=\"font-size:10pt; font-weight:normal\">%1</span>")
                     .arg(data.infoLines().join(QStringLiteral("　　")).toHtmlEscaped());
    chart->setTitle(title);
    chart->legend()->setFont(ReportFonts::font(9));
    if (data.kind() == StatChart::Kind::Months)
        buildMonths(chart, data);
    else
        buildGroups(chart, data);
    return chart;
}
