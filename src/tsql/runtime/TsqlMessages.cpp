#include "tsql/runtime/TsqlMessages.h"

namespace TsqlMessages {

QString invalidObject(const QString& name) { return QStringLiteral("对象名 '%1' 无效。").arg(name); }

QString objectExists(const QString& name) { return QStringLiteral("数据库中已存在名为 '%1' 的对象。").arg(name); }

QString cannotDropTable(const QString& name) {
    return QStringLiteral("无法对 表 '%1' 执行删除，因为它不存在，或者您没有所需的权限。").arg(name);
}

QString invalidColumn(const QString& name) { return QStringLiteral("列名 '%1' 无效。").arg(name); }

QString ambiguousColumn(const QString& name) { return QStringLiteral("列名 '%1' 不明确。").arg(name); }

QString duplicateKey(const QString& kind, const QString& constraint, const QString& table) {
    return QStringLiteral("违反了 %1 约束 '%2'。不能在对象 '%3' 中插入重复键。").arg(kind, constraint, table);
}

QString duplicateIndexKey(const QString& index, const QString& table) {
    return QStringLiteral("不能在具有唯一索引 '%1' 的对象 '%2' 中插入重复键的行。").arg(index, table);
}

QString nullNotAllowed(const QString& column, const QString& table, const QString& statement) {
    return QStringLiteral("不能将值 NULL 插入列 '%1'，表 '%2'；列不允许有 Null 值。%3 失败。").arg(column, table, statement);
}

QString conversionFailed(const QString& value, const QString& toType, const QString& fromType) {
    return QStringLiteral("在将 %1 值 '%2' 转换成数据类型 %3 时失败。").arg(fromType, value, toType);
}

QString arithmeticOverflow(const QString& typeName) {
    // The server leaves the word "expression" untranslated in this message.
    return QStringLiteral("将 expression 转换为数据类型 %1 时出现算术溢出错误。").arg(typeName);
}

QString divideByZero() { return QStringLiteral("遇到以零作除数错误。"); }

QString nestedTooDeeply() { return QStringLiteral("SQL 语句的某个部分嵌套过深。请重写查询或将其分解为较小的查询。"); }

QString coalesceAllNull() { return QStringLiteral("COALESCE 的参数中至少有一个必须是非 NULL 常量的表达式。"); }

QString nullifFirstNull() {
    return QStringLiteral("NULLIF 的第一个参数的类型不能是 NULL 常量，因为第一个参数的类型必须是已知的。");
}

QString invalidLength(const QString& function) {
    return QStringLiteral("传递给 %1 函数的长度参数无效。").arg(function);
}

QString invalidArgumentType(const QString& type, int argument, const QString& function) {
    return QStringLiteral("参数数据类型 %1 对于 %2 函数的参数 %3 无效。").arg(type, function).arg(argument);
}

QString dateConversionFailed() { return QStringLiteral("从字符串转换日期和/或时间时，转换失败。"); }

QString dateOutOfRange(const QString& fromType, const QString& toType) {
    return QStringLiteral("从 %1 数据类型到 %2 数据类型的转换产生一个超出范围的值。").arg(fromType, toType);
}

QString dateAddOverflow(const QString& typeName) { return QStringLiteral("将值添加到 '%1' 列导致溢出。").arg(typeName); }

QString dateDiffOverflow() {
    return QStringLiteral("datediff 函数导致溢出。分隔两个日期/时间实例的日期部分的数目太大。请尝试使用具有较低精度的日期部分的 datediff。");
}

QString unknownDatePart(const QString& part, const QString& function) {
    return QStringLiteral("'%1' 不是可以识别的 %2 选项。").arg(part, function);
}

QString datePartNotSupported(const QString& part, const QString& function, const QString& typeName) {
    return QStringLiteral("数据类型 %3 的日期函数 %2 不支持日期部分 %1。").arg(part, function, typeName);
}

QString operandClash(const QString& a, const QString& b) {
    return QStringLiteral("操作数类型冲突: %1 与 %2 不兼容").arg(a, b);
}

QString explicitConversion(const QString& fromType, const QString& toType) {
    return QStringLiteral("不允许从数据类型 %1 到 %2 的显式转换。").arg(fromType, toType);
}

QString invalidStyle(int style, const QString& type, bool toText) {
    return (toText ? QStringLiteral("%1 不是将 %2 转换为字符串时的有效样式号。")
                   : QStringLiteral("%1 不是将字符串转换为 %2 时的有效样式号。"))
        .arg(style)
        .arg(type);
}

}  // namespace TsqlMessages
