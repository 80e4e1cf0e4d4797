#pragma once

#include <QFont>
#include <QStringList>

// Font families for report text, in order of preference: Chinese faces first, so that the
// same face serves Chinese and Latin text on paper and on the screen.
namespace ReportFonts {

inline QStringList families() {
    return {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
            QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun")};
}

// A report font of the given size in points.
inline QFont font(double points, bool bold = false) {
    QFont f;
    f.setFamilies(families());
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

}  // namespace ReportFonts
