#include "viewer/SheetPainter.h"

#include "viewer/ReportFonts.h"
#include "viewer/TitleRows.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Where everything of one report page goes, in device units at full size; the painter's
// scale shrinks a table that is wider than the sheet.
struct PageGeometry {
    double scale = 1;
    double width = 0;   // of the sheet, in layout units
    double height = 0;
    double tableLeft = 0;
    double tableWidth = 0;
    QVector<double> columnLeft;
    QVector<double> columnWidth;
    double padding = 0;
    double rowHeight = 0;
    double titleHeight = 0;
    double infoHeight = 0;   // 0 when all information lines are empty
    double footerHeight = 0; // 0 when the footer row is empty
    double numberHeight = 0;
    TitleRows titleRows;

    double headHeight() const { return titleHeight + infoHeight; }
    double titleRowsHeight() const { return titleRows.rowCount() * rowHeight; }
};

// One sheet of paper: which rows of which page it carries.
struct Sheet {
    int page = 0;
    int firstRow = 0;
    int rowCount = 0;
    bool first = false;
    bool last = false;
};

bool anyText(const QStringList& texts) {
    return std::any_of(texts.begin(), texts.end(), [](const QString& t) { return !t.trimmed().isEmpty(); });
}

PageGeometry geometryOf(const ViewerPage& page, const QPagedPaintDevice* device) {
    PageGeometry g;
    const double dpi = device->logicalDpiX();
    const double perTwip = dpi / 1440.0;
    const double perPoint = dpi / 72.0;
    const QFontMetricsF body(ReportFonts::font(10), device);
    g.padding = 3 * perPoint;
    // Columns as wide as the header asks, wider where a shown value would be cut.
    double x = 0;
    for (int c = 0; c < page.columnCount(); ++c) {
        double widest = 0;
        for (int r = 0; r < page.rowCount(); ++r) widest = std::max(widest, body.horizontalAdvance(page.shown(r, c)));
        g.columnLeft.append(x);
        g.columnWidth.append(std::max(page.widthTwips(c) * perTwip, std::ceil(widest + 2 * g.padding + 1)));
        x += g.columnWidth.last();
    }
    g.tableWidth = x;
    g.scale = (x > device->width() && x > 0) ? device->width() / x : 1.0;
    g.width = device->width() / g.scale;
    g.height = device->height() / g.scale;
    g.tableLeft = (g.width - g.tableWidth) / 2;
    for (double& left : g.columnLeft) left += g.tableLeft;

    const QFontMetricsF title(ReportFonts::font(16, true), device);
    const QFontMetricsF small(ReportFonts::font(8), device);
    g.rowHeight = body.height() + 2 * g.padding;
    g.titleHeight = title.height() * 1.8;
    g.infoHeight = anyText(page.infoLines()) ? g.rowHeight : 0;
    g.footerHeight = anyText(page.footer()) ? g.rowHeight + g.padding : 0;
    g.numberHeight = small.height() * 2;
    g.titleRows = TitleRows(page.titles(), page.secondTitles());
    return g;
}

QVector<Sheet> planSheets(int pageIndex, const ViewerPage& page, const PageGeometry& g) {
    QVector<Sheet> sheets;
    int row = 0;
    for (bool first = true;; first = false) {
        const double room = g.height - (first ? g.headHeight() : 0) - g.titleRowsHeight() - g.numberHeight;
        const int capacity = std::max(1, int(std::floor(room / g.rowHeight)));
        const int left = page.rowCount() - row;
        int take = std::min(left, capacity);
        bool last = take == left;
        // The footer row stays with at least one row of the table.
        if (last && take > 1 && take * g.rowHeight + g.footerHeight > room) {
            --take;
            last = false;
        }
        sheets.append(Sheet{pageIndex, row, take, first, last});
        row += take;
        if (last) break;
    }
    return sheets;
}

// Three texts across a band: left, centre, right.
void paintBand(QPainter& p, const QStringList& texts, const QRectF& band) {
    const int flags[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int i = 0; i < 3 && i < texts.size(); ++i)
        p.drawText(band, flags[i] | Qt::AlignVCenter, texts[i].trimmed());
}

QRectF bandRect(QPainter& p, const QStringList& texts, const PageGeometry& g, double top, double height) {
    const QFontMetricsF fm(p.font(), p.device());
    // The middle text stays centred: room for the wider side text on both sides of it.
    auto advance = [&](int i) { return fm.horizontalAdvance(texts.value(i).trimmed()); };
    const double needed = advance(1) + 2 * std::max(advance(0), advance(2)) + 4 * fm.averageCharWidth();
    const double width = std::min(g.width, std::max(g.tableWidth, needed));
    return QRectF((g.width - width) / 2, top, width, height);
}

void paintCell(QPainter& p, const QRectF& cell, const QString& text, Qt::Alignment align, const PageGeometry& g) {
    p.drawRect(cell);
    const QRectF inner = cell.adjusted(g.padding, 0, -g.padding, 0);
    const QFontMetricsF fm(p.font(), p.device());
    p.drawText(inner, int(align), fm.elidedText(text, Qt::ElideRight, inner.width()));
}

void paintSheet(QPainter& p, const ViewerPage& page, const PageGeometry& g, const Sheet& s, int number, int total) {
    p.save();
    p.scale(g.scale, g.scale);
    const double dpi = p.device()->logicalDpiX();
    p.setPen(QPen(Qt::black, 0.6 * dpi / 72.0));
    double y = 0;
    if (s.first) {
        p.setFont(ReportFonts::font(16, true));
        p.drawText(QRectF(0, 0, g.width, g.titleHeight), Qt::AlignCenter, page.title());
        y = g.titleHeight;
        if (g.infoHeight > 0) {
            p.setFont(ReportFonts::font(10));
            paintBand(p, page.infoLines(), bandRect(p, page.infoLines(), g, y, g.infoHeight));
            y += g.infoHeight;
        }
    }

    p.setFont(ReportFonts::font(10));
    for (const TitleRows::Cell& c : g.titleRows.cells()) {
        double w = 0;
        for (int k = c.column; k < c.column + c.columnSpan; ++k) w += g.columnWidth[k];
        const QRectF cell(g.columnLeft[c.column], y + c.row * g.rowHeight, w, c.rowSpan * g.rowHeight);
        p.fillRect(cell, QColor(0xEE, 0xEE, 0xEE));
        paintCell(p, cell, c.text, Qt::AlignCenter, g);
    }
    y += g.titleRowsHeight();

    const QFont plain = ReportFonts::font(10);
    const QFont bold = ReportFonts::font(10, true);
    for (int r = s.firstRow; r < s.firstRow + s.rowCount; ++r) {
        p.setFont(page.isTotalRow(r) ? bold : plain);
        for (int c = 0; c < page.columnCount(); ++c)
            paintCell(p, QRectF(g.columnLeft[c], y, g.columnWidth[c], g.rowHeight), page.shown(r, c), page.alignment(c), g);
        y += g.rowHeight;
    }

    if (s.last && g.footerHeight > 0) {
        p.setFont(plain);
        paintBand(p, page.footer(), bandRect(p, page.footer(), g, y + g.padding, g.rowHeight));
    }

    p.setFont(ReportFonts::font(8));
    p.drawText(QRectF(0, g.height - g.numberHeight, g.width, g.numberHeight), Qt::AlignHCenter | Qt::AlignBottom,
               QStringLiteral("第 %1 页 / 共 %2 页").arg(number).arg(total));
    p.restore();
}

}  // namespace

int SheetPainter::paint(const QVector<ViewerPage>& pages, QPagedPaintDevice* device, QString* error) {
    if (pages.isEmpty()) {
        if (error) *error = QStringLiteral("没有可输出的报表页");
        return 0;
    }
    QVector<PageGeometry> geometry;
    QVector<Sheet> sheets;
    for (int i = 0; i < pages.size(); ++i) {
        geometry.append(geometryOf(pages[i], device));
        sheets += planSheets(i, pages[i], geometry.last());
    }
    QPainter painter;
    if (!painter.begin(device)) {
        if (error) *error = QStringLiteral("无法开始输出（打印机或文件不可用）");
        return 0;
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < sheets.size(); ++i) {
        if (i > 0 && !device->newPage()) {
            painter.end();
            if (error) *error = QStringLiteral("无法开始新的一页");
            return 0;
        }
        const Sheet& s = sheets[i];
        paintSheet(painter, pages[s.page], geometry[s.page], s, i + 1, int(sheets.size()));
    }
    if (!painter.end()) {
        if (error) *error = QStringLiteral("输出没有完成");
        return 0;
    }
    return int(sheets.size());
}

QPageLayout::Orientation SheetPainter::orientationFor(const QVector<ViewerPage>& pages, const QPageLayout& portrait) {
    int widest = 0;
    for (const ViewerPage& page : pages) widest = std::max(widest, page.tableWidthTwips());
    const double across = portrait.paintRect(QPageLayout::Inch).width();
    return widest / 1440.0 > across ? QPageLayout::Landscape : QPageLayout::Portrait;
}
