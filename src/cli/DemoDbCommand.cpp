#include "cli/DemoDbCommand.h"

#include "cli/CommandOptions.h"
#include "cli/Progress.h"
#include "demo/DemoDatabase.h"

QString demoDbUsage() {
    return QStringLiteral(
        "paysum-cli demo-db PATH [--employees N] [--periods N] [--tables N] [--seed N]\n"
        "  写一个新的演示数据库，替换 PATH 处已有的文件；\n"
        "  默认：200 名职工，到 2026-11 为止的 3 个期间，3 张工资表，种子 1");
}

int runDemoDbCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    DemoDatabase::Options options;
    QString path;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!a.startsWith(QLatin1String("--"))) {
            if (!path.isEmpty()) {
                CommandOptions::refuse(err, QStringLiteral("只能给一个 PATH，又给了 %1").arg(a), demoDbUsage());
                return 1;
            }
            path = a;
            continue;
        }
        int* count = a == QLatin1String("--employees") ? &options.employees
                     : a == QLatin1String("--periods") ? &options.periods
                     : a == QLatin1String("--tables")  ? &options.tables
                                                       : nullptr;
        if (!count && a != QLatin1String("--seed")) {
            CommandOptions::refuse(err, CommandOptions::unknownMessage(a), demoDbUsage());
            return 1;
        }
        if (i + 1 >= args.size()) {
            CommandOptions::refuse(err, QStringLiteral("%1 需要一个数").arg(a), demoDbUsage());
            return 1;
        }
        const QString value = args[++i];
        bool ok = false;
        if (count)
            *count = value.toInt(&ok);
        else
            options.seed = value.toULongLong(&ok);
        if (!ok) {
            CommandOptions::refuse(err, QStringLiteral("%1 需要一个数，不是“%2”").arg(a, value), demoDbUsage());
            return 1;
        }
    }
    if (!CommandOptions::requireAll({{QStringLiteral("PATH"), !path.isEmpty()}}, err, demoDbUsage())) return 1;
    DemoDatabase::Summary s;
    Progress progress(err);
    const QString e = DemoDatabase::create(path, options, &s, [&progress](const QString& step, qint64 rows) {
        if (rows < 0)
            progress.step(QStringLiteral("演示数据库：") + step);
        else
            progress.rows(rows);
    });
    progress.clear();
    if (!e.isEmpty()) {
        err << e << '\n';
        return 1;
    }
    out << QStringLiteral("%1：%2 个部门，每期 %3 名职工（共 %4 人），期间 %5 至 %6，%7 张工资表，%8 行工资数据")
               .arg(path, QString::number(s.departments), QString::number(options.employees), QString::number(s.people),
                    s.firstPeriod, s.lastPeriod, QString::number(options.tables), QString::number(s.payRows))
        << '\n';
    return 0;
}
