#include "cli/ExportCommand.h"

#include "cli/CommandOptions.h"
#include "cli/ExportUsage.h"
#include "viewer/CsvExport.h"
#include "viewer/PdfExport.h"
#include "viewer/ReportSetReader.h"
#include "viewer/TextExport.h"
#include "viewer/XlsxExport.h"
#include "viewer/StatChart.h"
#include "viewer/chart/StatChartExport.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>

namespace {

// The chart of one page of a statistics set, as the viewer's "图表" shows it.
int exportChart(const ReportSetReader& reader, const QString& path, const QString& pageText, QTextStream& err,
                FileWriter& files) {
    const QVector<ViewerPage>& pages = reader.pages();
    if (pages.isEmpty() || !StatChart::isStatisticsPage(pages.first())) {
        err << QStringLiteral("报表 %1 不是工资总额统计表，不能画图表").arg(reader.setId()) << '\n';
        return 1;
    }
    bool number = true;
    const int page = pageText.isEmpty() ? 1 : pageText.trimmed().toInt(&number);
    if (!number || page < 1 || page > pages.size()) {
        err << QStringLiteral("报表 %1 共 %2 页，没有第 %3 页").arg(reader.setId()).arg(pages.size()).arg(pageText) << '\n';
        return 1;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        err << QStringLiteral("画图表需要图形程序环境（QApplication）") << '\n';
        return 1;
    }
    QString error;
    const std::optional<StatChart> chart = StatChart::fromPage(pages[page - 1], &error);
    if (chart && StatChartExport::writeImage(*chart, path, &error, files)) return 0;
    err << error << '\n';
    return 1;
}

}  // namespace

int runExportCommand(const QStringList& args, QTextStream& out, QTextStream& err, FileWriter& files) {
    QString dir, setId, pdf, csv, xlsx, chart, page;
    bool text = false;
    int outputs = 0;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        QString* target = a == QLatin1String("--dir")   ? &dir
                          : a == QLatin1String("--set") ? &setId
                          : a == QLatin1String("--pdf") ? &pdf
                          : a == QLatin1String("--csv") ? &csv
                          : a == QLatin1String("--xlsx") ? &xlsx
                          : a == QLatin1String("--chart") ? &chart
                          : a == QLatin1String("--page") ? &page
                                                        : nullptr;
        if (target && i + 1 < args.size()) {
            *target = args[++i];
            if (target == &pdf || target == &csv || target == &xlsx || target == &chart) ++outputs;
        } else if (a == QLatin1String("--text")) {
            text = true;
            ++outputs;
        } else {
            CommandOptions::refuse(err, target ? CommandOptions::noValueMessage(a) : CommandOptions::unknownMessage(a),
                                   exportUsage());
            return 1;
        }
    }
    const QString outputChoices = QStringLiteral("(--pdf FILE | --csv FILE | --xlsx FILE | --text | --chart FILE)");
    if (!CommandOptions::requireAll({{QStringLiteral("--dir"), !dir.isEmpty()},
                                     {QStringLiteral("--set"), !setId.isEmpty()},
                                     {outputChoices, outputs > 0}},
                                    err, exportUsage()))
        return 1;
    if (outputs > 1) {
        CommandOptions::refuse(err, QStringLiteral("只能选一种输出：") + outputChoices, exportUsage());
        return 1;
    }
    if (!page.isEmpty() && chart.isEmpty()) {
        CommandOptions::refuse(err, QStringLiteral("--page 只用于 --chart"), exportUsage());
        return 1;
    }

    // An Excel workbook reads each page's rows as it writes them: memory stays flat however
    // long the page. The other outputs lay out whole pages.
    ReportSetReader reader(dir, setId, xlsx.isEmpty() ? ReportSetReader::Rows::Kept : ReportSetReader::Rows::Streamed);
    reader.refresh();
    switch (reader.state()) {
        case ReportSetReader::State::Missing:
            err << QStringLiteral("找不到报表 %1（报表文件夹 %2）").arg(setId, QDir::toNativeSeparators(dir)) << '\n';
            return 1;
        case ReportSetReader::State::Receiving:
            err << QStringLiteral("报表 %1 还没有写完：没有结束标记 %2")
                       .arg(setId, QDir::toNativeSeparators(reader.endPath()))
                << '\n';
            return 1;
        case ReportSetReader::State::CutShort:
        case ReportSetReader::State::Failed:
            err << reader.error() << '\n';
            return 1;
        case ReportSetReader::State::Complete:
            break;
    }

    if (!chart.isEmpty()) return exportChart(reader, chart, page, err, files);
    QString error;
    if (text) {
        out << TextExport::render(reader.pages());
        out.flush();
        if (out.status() == QTextStream::Ok) return 0;
        err << QStringLiteral("无法写出报表文本（输出设备已满或已关闭）") << '\n';
        return 1;
    }
    if (!csv.isEmpty()) {
        if (CsvExport::writeFile(reader.pages(), csv, &error, files)) return 0;
    } else if (!xlsx.isEmpty()) {
        const auto rowsOf = [&reader](int index) -> XlsxExport::RowFeed {
            return [&reader, index](const std::function<void(const QStringList&)>& take, QString* why) {
                return reader.readRows(index + 1, take, why);
            };
        };
        if (XlsxExport::writeFile(reader.pages(), rowsOf, xlsx, &error, files)) return 0;
    } else if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        error = QStringLiteral("导出 PDF 需要图形程序环境（QGuiApplication）");
    } else if (PdfExport::writeFile(reader.pages(), pdf, &error, files) > 0) {
        return 0;
    }
    err << error << '\n';
    return 1;
}
