#pragma once

#include <QString>

// The main window's title-bar texts: the unit at the left and the suite title pushed to
// the right end, measured in half-width character units of 106 twips.
namespace Caption {

inline constexpr int kTwipsPerUnit = 106;
inline constexpr int kReservedTwips = 800;  // icon and title-bar buttons

// 2 for a character that takes two bytes in GBK, 1 for any other.
int DisplayLen(const QString& text);

// The active caption for a client area of that width.
QString activeCaption(const QString& unitName, const QString& suiteTitle, double clientWidthTwips);

inline QString inactiveCaption() { return QStringLiteral("工资汇总表"); }

}  // namespace Caption
