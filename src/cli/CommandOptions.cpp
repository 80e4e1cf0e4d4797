#include "cli/CommandOptions.h"

#include "seltree/DeptSelection.h"

#include <QRegularExpression>

namespace CommandOptions {

bool read(const QStringList& args, std::initializer_list<Value> values, std::initializer_list<Flag> flags,
          QTextStream& err, const QString& usage) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const Flag* flag = std::find_if(flags.begin(), flags.end(), [&](const Flag& f) { return a == QLatin1String(f.name); });
        if (flag != flags.end()) {
            *flag->set = true;
            continue;
        }
        const Value* option =
            std::find_if(values.begin(), values.end(), [&](const Value& v) { return a == QLatin1String(v.name); });
        const bool known = option != values.end();
        if (known && option->given) *option->given = true;
        if (!known) {
            refuse(err, unknownMessage(a), usage);
            return false;
        }
        if (i + 1 >= args.size()) {
            refuse(err, noValueMessage(a), usage);
            return false;
        }
        *option->value = args[++i];
    }
    return true;
}

QString unknownMessage(const QString& option) { return QStringLiteral("未知选项 %1").arg(option); }

QString noValueMessage(const QString& option) { return QStringLiteral("%1 缺少值").arg(option); }

QString usageText(const QString& usage) { return QStringLiteral("用法：") + usage; }

void refuse(QTextStream& err, const QString& message, const QString& usage) {
    err << message << '\n' << usageText(usage) << '\n';
}

bool requireAll(std::initializer_list<Required> required, QTextStream& err, const QString& usage) {
    QStringList missing;
    for (const Required& r : required)
        if (!r.present) missing << r.name;
    if (missing.isEmpty()) return true;
    refuse(err, QStringLiteral("缺少 ") + missing.join(QStringLiteral("、")), usage);
    return false;
}

bool checkPeriod(const QString& name, const QString& value, QTextStream& err) {
    static const QRegularExpression period(QStringLiteral("^\\d{4}(0[1-9]|1[0-2])$"));
    if (period.match(value).hasMatch()) return true;
    err << QStringLiteral("%1 应为 YYYYMM，即年份和 01 至 12 的月份（例如 202611），不是“%2”").arg(name, value) << '\n';
    return false;
}

bool checkDeptRange(const QString& range, QTextStream& err) {
    if (!range.trimmed().isEmpty()) return true;
    err << DeptSelection::noRangeMessage() << '\n';
    return false;
}

}  // namespace CommandOptions
