// paysum-bench-set DIR ROWS: writes a one-page report set of ROWS rows into DIR with the
// module's own writer (the page files a summary writes: header, row-set XML data, end marker)
// and prints its set id: the input of the Excel export's memory figure. Four columns: a
// department name, a head count and two amounts, every row different.
#include "output/ReportSetWriter.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    bool ok = args.size() == 2;
    const int rows = ok ? args[1].toInt(&ok) : 0;
    if (!ok || rows < 0) {
        err << "usage: paysum-bench-set DIR ROWS\n";
        return 2;
    }
    const QStringList header{QStringLiteral("92"), QString(), QStringLiteral("LUD515.N05.V01"), QStringLiteral("工资汇总表"),
                             QStringLiteral("部门名称,总人数,基本工资,实发工资"), QStringLiteral("部门名称,总人数,基本工资,实发工资"),
                             QStringLiteral("2400,1200,1800,1800"), QStringLiteral("1344"), QStringLiteral("1111"),
                             QStringLiteral("0010"), QStringLiteral("单位：岱禾示范有限公司"), QStringLiteral("期间：2026年11月"),
                             QString(), QString(), QString(), QString()};
    RecordSet rs;
    for (const char* f : {"dept_name", "Number", "c001", "c002"}) rs.appendField(QString::fromUtf8(f), FieldType::Text, 40);
    for (int i = 0; i < rows; ++i) {
        rs.addNew();
        rs.setValue(0, QStringLiteral("部门%1").arg(i, 7, 10, QLatin1Char('0')));
        rs.setValue(1, QString::number(1 + i % 97));
        rs.setValue(2, QStringLiteral("%1.%2").arg(1000 + i * 7 % 50000).arg(i % 100, 2, 10, QLatin1Char('0')));
        rs.setValue(3, QStringLiteral("%1.%2").arg(800 + i * 13 % 40000).arg(i % 89, 2, 10, QLatin1Char('0')));
    }
    ReportFileSet set(args[0]);
    QString why;
    if (!set.prepare([] { return QRandomGenerator::global()->generateDouble(); }, &why)) {
        err << why << '\n';
        return 1;
    }
    const SetOutcome written =
        writeReportSet(set, 1, [&](int) { return ReportPage{header, std::move(rs), QString()}; }, nullptr);
    if (written.kind != SetOutcome::Kind::Complete) {
        err << written.error << '\n';
        return 1;
    }
    QTextStream(stdout) << set.setId() << '\n';
    return 0;
}
