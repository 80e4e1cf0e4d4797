#include "tsql/emit/TsqlSqlText.h"

QString TsqlSqlText::name(const QString& identifier) {
    QString s = identifier;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString TsqlSqlText::text(const QString& value) {
    QString s = value;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString TsqlSqlText::withoutTrailingBlanks(QString value) {
    while (!value.isEmpty() && value.back() == u' ') value.chop(1);
    return value;
}

QString TsqlSqlText::table(const QString& name, bool temp) {
    return (temp ? QStringLiteral("\"temp\".") : QStringLiteral("\"main\".")) + TsqlSqlText::name(name);
}
