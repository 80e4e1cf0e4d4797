#include "SampleSets.h"

#include "output/ReportSetWriter.h"
#include "summary/SummaryResult.h"

SummaryReport::HeaderInput SampleSets::summaryHeader() {
    SummaryReport::HeaderInput in;
    in.title = QStringLiteral("正式职工工资表");
    in.selItems = {{QStringLiteral("基本工资"), QStringLiteral("c001"), QStringLiteral("2")},
                   {QStringLiteral("奖金"), QStringLiteral("c002"), QStringLiteral("8")},
                   {QStringLiteral("扣款"), QStringLiteral("c003"), QStringLiteral("2")}};
    in.unitName = QStringLiteral("岱禾软件");
    in.deptCount = 3;
    in.period = Period("2026", "11");
    in.footer = {QStringLiteral("单位负责人："), QStringLiteral("审核："), QStringLiteral("制表：[系统操作员]")};
    return in;
}

QList<QStringList> SampleSets::summaryData() {
    return {{"财务部", "3", "3000.5", "1200", "50"}, {"人事部", "2", "8000", "0", "120.25"}, {"技术部", "12", "45678.9", "9000", ""}};
}

RecordSet SampleSets::summaryRows(const QList<QStringList>& data) {
    RecordSet pay;
    for (const char* f : {"dept_name", "Number", "c001", "c002", "c003"}) pay.appendField(QString::fromUtf8(f));
    for (const QStringList& r : data) {
        pay.addNew();
        for (int i = 0; i < r.size(); ++i) pay.setValue(i, r[i]);
    }
    const SummaryReport::HeaderInput in = summaryHeader();
    return Summary::Query_Sel(pay, {"c001", "c002", "c003"}, in.selItems).rows;
}

QStringList SampleSets::statisticsHeader(const QString& subTitle) {
    const QString titles = QStringLiteral("期间,人数,工资总额,期间平均工资");
    return {QStringLiteral("92"), QString(), QStringLiteral("LUD515.N05.V01"), QStringLiteral("工资总额按部门+月份统计表"),
            titles, titles, QStringLiteral("1500,1500,1500,1500"), QStringLiteral("1344"), QStringLiteral("1111"),
            QStringLiteral("0010"), subTitle, QStringLiteral("期间范围: 2026.01 - 2026.03"), QString(), QString(),
            QString(), QString()};
}

RecordSet SampleSets::statisticsRows(int page) {
    RecordSet rs;
    for (const char* f : {"pay_yearmonth", "Number", "SumPay", "AvePay"}) rs.appendField(QString::fromUtf8(f), FieldType::Text, 30);
    auto add = [&rs](const QStringList& values) {
        rs.addNew();
        for (int i = 0; i < values.size(); ++i) rs.setValue(i, values[i]);
    };
    for (int month = 1; month <= 3; ++month)
        add({QStringLiteral("2026-%1").arg(month, 2, 10, QLatin1Char('0')), QString::number(page), QString::number(1000 * page),
             QStringLiteral("%1.00").arg(1000)});
    add({QStringLiteral("小计"), QString::number(3 * page), QStringLiteral("%1.00").arg(3000 * page), QStringLiteral("1000.00")});
    return rs;
}

QString SampleSets::writeSummary(const QString& dir, double draw, const QList<QStringList>& data) {
    ReportFileSet set(dir);
    if (!set.prepare([draw] { return draw; }, nullptr)) return QString();
    auto page = [&data](int) { return ReportPage{SummaryReport::headerLines(summaryHeader()), summaryRows(data), QString()}; };
    return writeReportSet(set, 1, page, nullptr).kind == SetOutcome::Kind::Complete ? set.setId() : QString();
}

namespace {

QString department(int page) {
    static const QStringList names{QStringLiteral("0101 财务部"), QStringLiteral("0102 人事部"), QStringLiteral("0201 技术部")};
    return QStringLiteral("部门: ") + names.value(page - 1, QStringLiteral("09%1 其他").arg(page, 2, 10, QLatin1Char('0')));
}

}  // namespace

QString SampleSets::writeStatistics(const QString& dir, int pages, double draw) {
    ReportFileSet set(dir);
    if (!set.prepare([draw] { return draw; }, nullptr)) return QString();
    auto page = [](int n) { return ReportPage{statisticsHeader(department(n)), statisticsRows(n), QString()}; };
    return writeReportSet(set, pages, page, nullptr).kind == SetOutcome::Kind::Complete ? set.setId() : QString();
}

ReportFileSet SampleSets::prepareStatistics(const QString& dir, double draw) {
    ReportFileSet set(dir);
    set.prepare([draw] { return draw; }, nullptr);
    return set;
}

void SampleSets::writeStatisticsHeader(ReportFileSet& set, int page) {
    set.writeHeader(page, statisticsHeader(department(page)), nullptr);
}

void SampleSets::writeStatisticsData(ReportFileSet& set, int page) { set.writeData(page, statisticsRows(page), nullptr); }

QString SampleSets::writePage(const QString& dir, const QStringList& header, const RecordSet& rows) {
    ReportFileSet set(dir);
    if (!set.prepare([] { return 0.5; }, nullptr)) return QString();
    auto page = [&](int) { return ReportPage{header, rows, QString()}; };
    return writeReportSet(set, 1, page, nullptr).kind == SetOutcome::Kind::Complete ? set.setId() : QString();
}
