#include "cli/SummaryCommand.h"

#include "cli/CommandDatabase.h"
#include "cli/CommandOptions.h"
#include "cli/Progress.h"
#include "cli/ReportOutput.h"
#include "data/Connection.h"
#include "output/FooterTexts.h"
#include "summary/PeriodChoice.h"
#include "platform/GbkText.h"
#include "summary/SummaryRun.h"

#include <QCoreApplication>
#include <algorithm>

QString summaryUsage() {
    return QStringLiteral(
        "paysum-cli summary --db CONN --period YYYYMM --table CODE [--items NAME,...] [--depts RANGE]\n"
        "                   [--rights-col COL] [--unit TEXT] [--out DIR] [--view]\n"
        "  把工资汇总表写成一套报表文件，输出报表编号；退出码 2：程序自己的提示\n"
        "  （没有可汇总的项目、没有数据、未知的项目、没有选择部门范围）");
}

int runSummaryCommand(const QStringList& args, QTextStream& out, QTextStream& err, FileWriter& files) {
    QString db, period, table, items, depts = QStringLiteral("*"), rightsCol = QStringLiteral("Z"), unit, outDir;
    bool view = false;
    bool itemsGiven = false;
    if (!CommandOptions::read(args,
                              {{"--db", &db}, {"--period", &period}, {"--table", &table}, {"--items", &items, &itemsGiven},
                               {"--depts", &depts}, {"--rights-col", &rightsCol}, {"--unit", &unit}, {"--out", &outDir}},
                              {{"--view", &view}}, err, summaryUsage()))
        return 1;
    if (!CommandOptions::requireAll({{QStringLiteral("--db"), !db.isEmpty()},
                                     {QStringLiteral("--period"), !period.isEmpty()},
                                     {QStringLiteral("--table"), !table.isEmpty()}},
                                    err, summaryUsage()))
        return 1;
    if (!CommandOptions::checkPeriod(QStringLiteral("--period"), period, err)) return 1;
    if (!CommandOptions::checkDeptRange(depts, err)) return 2;
    // The unit name goes into the report header, which is GBK: refuse what it cannot hold
    // rather than let it turn into "?".
    if (const auto bad = GbkText::firstUnencodable(unit)) {
        err << QStringLiteral("单位名称中的字符“%1”不能用 GBK 编码保存，报表没有生成。").arg(*bad) << '\n';
        return 1;
    }
    const Period chosenPeriod(period.left(4), period.mid(4, 2));
    const QString periodText = chosenPeriod.text();

    Connection cn;
    if (!CommandDatabase::open(cn, db, err)) return 1;
    auto payItems = PeriodChoice::readPayItems(cn, chosenPeriod, table);
    if (!payItems) {
        err << payItems.error().text() << '\n';
        return 1;
    }
    if (payItems->isEmpty()) {
        // Say which of the choices has nothing behind it before the window's "nothing to sum".
        auto codes = PeriodChoice::readTableCodes(cn, chosenPeriod);
        if (!codes) {
            err << codes.error().text() << '\n';
            return 1;
        }
        if (codes->isEmpty()) {
            err << QStringLiteral("%1没有工资数据，报表没有生成。").arg(periodText) << '\n';
            return 2;
        }
        if (!codes->contains(table.trimmed())) {
            err << QStringLiteral("%1没有工资表“%2”（有：%3），报表没有生成。")
                       .arg(periodText, table.trimmed(), codes->join(QStringLiteral("、")))
                << '\n';
            return 2;
        }
    }
    QStringList chosen;
    if (itemsGiven) {
        for (const QString& name : items.split(QLatin1Char(','), Qt::SkipEmptyParts)) chosen << name.trimmed();
        for (const QString& name : chosen) {
            const bool known = std::any_of(payItems->begin(), payItems->end(),
                                           [&](const PayItemInfo& p) { return p.ItemName == name; });
            if (!known) {
                err << QStringLiteral("工资表“%1”在%2没有可汇总的工资项目“%3”，报表没有生成。")
                           .arg(table.trimmed(), periodText, name)
                    << '\n';
                return 2;
            }
        }
    } else {
        for (const PayItemInfo& p : *payItems) chosen << p.ItemName;
    }
    if (chosen.isEmpty()) {
        err << SummaryRun::noItemsMessage() << '\n';
        return 2;
    }
    QString footerNotStored;
    auto footer = FooterTexts::reportRow(cn, &footerNotStored);
    if (!footer) {
        err << footer.error().text() << '\n';
        return 1;
    }
    if (!footerNotStored.isEmpty()) err << footerNotStored << '\n';

    const QString programDir = QCoreApplication::applicationDirPath();
    SummaryRunInput in;
    in.period = chosenPeriod;
    in.tableCode = table;
    in.lsthz = chosen;
    in.payItems = *payItems;
    in.deptRange = depts;
    in.rightsColumn = rightsCol;
    in.unitName = unit;
    in.footer = *footer;
    in.reportDir = ReportOutput::folder(programDir, outDir);
    in.random = ReportOutput::random();
    in.files = &files;
    if (view) in.viewer = ReportOutput::viewerOn(programDir, in.reportDir);
    Progress progress(err);
    in.progress = [&progress](const QString& step) { progress.step(QStringLiteral("汇总：") + step); };
    const SummaryRunOutcome r = SummaryRun::run(cn, in);
    progress.clear();
    return ReportOutput::finish(r, out, err);
}
