#include "cli/ExportUsage.h"

QString exportUsage() {
    return QStringLiteral(
        "paysum-cli export --dir DIR --set ID (--pdf FILE | --csv FILE | --xlsx FILE | --text |\n"
        "                  --chart FILE.png|FILE.svg [--page N])\n"
        "  把一套写完的报表按报表浏览器显示的样子输出：PDF、CSV（UTF-8）、Excel，或文本到标准输出；\n"
        "  工资总额统计表的第 N 页（默认第 1 页）也可以画成图表，存为 PNG 或 SVG");
}
