#include "viewer/StatChart.h"

#include "data/Decimal.h"
#include "viewer/AmountFormat.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

const QString kCount = QStringLiteral("人数");
const QString kAmount = QStringLiteral("工资总额");

// The statistics' report ids: LUD515.N0 and the mode code, 2 and 3 plain, 4 and 5 by month.
int modeCode(const ViewerPage& page) {
    const QString id = page.header().reportId.trimmed();
    static const QString prefix = QStringLiteral("LUD515.N0");
    if (!id.startsWith(prefix) || id.size() < prefix.size() + 1) return 0;
    const int code = id.at(prefix.size()).digitValue();
    return code >= 2 && code <= 5 ? code : 0;
}

// A round step (1, 2 or 5 times a power of ten) that cuts span into about five parts.
struct Step {
    int mantissa = 1;  // 1, 2, 5 or 10
    int exponent = 0;
    double value() const { return mantissa * std::pow(10.0, exponent); }
};

Step roundStep(double span) {
    Step s;
    if (!(span > 0) || !std::isfinite(span)) return s;
    const double rough = span / 5;
    s.exponent = int(std::floor(std::log10(rough)));
    const double f = rough / std::pow(10.0, s.exponent);
    s.mantissa = f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10;
    return s;
}

// m times ten to the e as exact decimal digits: a tick label never shows a double's noise.
QString scaledText(qint64 m, int e) {
    QString digits = QString::number(m < 0 ? -m : m);
    if (e >= 0) {
        if (m != 0) digits += QString(e, QLatin1Char('0'));
    } else {
        if (digits.size() <= -e) digits = QString(-e - digits.size() + 1, QLatin1Char('0')) + digits;
        digits.insert(digits.size() + e, QLatin1Char('.'));
    }
    return (m < 0 ? QStringLiteral("-") : QString()) + digits;
}

}  // namespace

bool StatChart::isStatisticsPage(const ViewerPage& page) { return modeCode(page) != 0; }

std::optional<StatChart> StatChart::fromPage(const ViewerPage& page, QString* error) {
    const int code = modeCode(page);
    if (code == 0) {
        if (error) *error = QStringLiteral("这一页不是工资总额统计表，没有图表");
        return std::nullopt;
    }
    const int countColumn = int(page.titles().indexOf(kCount));
    const int amountColumn = int(page.titles().indexOf(kAmount));
    if (page.columnCount() < 3 || countColumn < 1 || amountColumn < 1) {
        if (error) *error = QStringLiteral("统计表的栏目不是“%1、%2”：%3").arg(kCount, kAmount, page.titles().join(QLatin1Char(',')));
        return std::nullopt;
    }

    StatChart chart;
    chart.kind_ = code >= 4 ? Kind::Months : Kind::Groups;
    chart.title_ = page.title().trimmed();
    for (int i = 0; i < 2; ++i)
        if (const QString line = page.infoLines().value(i).trimmed(); !line.isEmpty()) chart.info_.append(line);
    chart.categoryTitle_ = page.titles().first().trimmed();
    chart.amountTitle_ = kAmount;
    chart.countTitle_ = kCount;

    double low = 0, high = 0, most = 0;
    for (int r = 0; r < page.rowCount(); ++r) {
        if (page.isTotalRow(r)) continue;  // the 小计 is the sum of the bars, not one of them
        const QString amountText = page.cell(r, amountColumn).trimmed();
        if (amountText.isEmpty() && page.cell(r, 0).trimmed().isEmpty()) continue;  // a blank row
        const std::optional<Decimal> amount = Decimal::parse(amountText.isEmpty() ? QStringLiteral("0") : amountText);
        if (!amount) {
            if (error) *error = QStringLiteral("第 %1 行的%2不是数字：%3").arg(r + 1).arg(kAmount, amountText);
            return std::nullopt;
        }
        // Drawing only: the label is the exact text.
        const double value = amount->toString().toDouble();
        const double count = page.cell(r, countColumn).trimmed().toDouble();
        chart.categories_.append(page.cell(r, 0).trimmed());
        chart.rows_.append(r);
        chart.amountTexts_.append(page.shown(r, amountColumn).trimmed().isEmpty()
                                      ? AmountFormat::shown(QStringLiteral("0"), page.decimals(amountColumn))
                                      : page.shown(r, amountColumn).trimmed());
        chart.amounts_.append(value);
        chart.counts_.append(count);
        low = std::min(low, value);
        high = std::max(high, value);
        most = std::max(most, count);
    }
    chart.ticks_ = ticksFor(low, high);
    // Room above the line's highest point for its label.
    const double top = std::max(most * 1.15, 1.0);
    const double step = std::max(1.0, roundStep(top).value());
    chart.countMax_ = std::ceil(top / step) * step;
    return chart;
}

QVector<StatChart> StatChart::ofPages(const QVector<ViewerPage>& pages, QString* error) {
    QVector<StatChart> charts;
    for (int i = 0; i < pages.size(); ++i) {
        QString why;
        std::optional<StatChart> chart = fromPage(pages[i], &why);
        if (!chart) {
            if (error) *error = pages.size() > 1 ? QStringLiteral("第 %1 页：%2").arg(i + 1).arg(why) : why;
            return {};
        }
        charts.append(std::move(*chart));
    }
    if (charts.isEmpty() && error) *error = QStringLiteral("没有可以画图表的页");
    return charts;
}

QVector<StatChart::Tick> StatChart::ticksFor(double low, double high) {
    if (high <= low) high = low + 1;
    const Step step = roundStep(high - low);
    const double size = step.value();
    const qint64 first = qint64(std::floor(low / size));
    const qint64 last = qint64(std::ceil(high / size));
    const int decimals = step.exponent < 0 ? -step.exponent : 0;
    QVector<Tick> ticks;
    for (qint64 i = first; i <= last; ++i)
        ticks.append({double(i) * size, AmountFormat::shown(scaledText(i * step.mantissa, step.exponent), decimals)});
    return ticks;
}

QStringList StatChart::unique(const QStringList& texts) {
    QStringList out;
    QHash<QString, int> seen;
    for (const QString& t : texts) {
        const int repeats = seen.value(t, 0);
        seen.insert(t, repeats + 1);
        out.append(t + QString(repeats, QChar(0x200B)));
    }
    return out;
}

QSize StatChart::preferredSize() const {
    if (kind_ == Kind::Months) return {std::max(720, 200 + 90 * count()), 480};
    return {900, std::max(400, 170 + 34 * count())};
}

int StatChart::categoriesPerSheet(Kind kind) { return kind == Kind::Months ? 18 : 24; }

StatChart StatChart::part(int first, int n) const {
    StatChart p = *this;
    first = std::clamp(first, 0, count());
    n = std::clamp(n, 0, count() - first);
    p.categories_ = categories_.mid(first, n);
    p.rows_ = rows_.mid(first, n);
    p.amountTexts_ = amountTexts_.mid(first, n);
    p.amounts_ = amounts_.mid(first, n);
    p.counts_ = counts_.mid(first, n);
    if (first > 0) p.title_ += QStringLiteral("（续）");
    return p;
}
