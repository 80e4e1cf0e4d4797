#include "Caption.h"

#include "GbkText.h"

#include <cmath>

namespace Caption {

int DisplayLen(const QString& text) {
    int n = 0;
    for (const QChar c : text) n += GbkText::byteLength(QString(c)) >= 2 ? 2 : 1;
    return n;
}

QString activeCaption(const QString& unitName, const QString& suiteTitle, double clientWidthTwips) {
    const int l1 = DisplayLen(unitName + QStringLiteral("  ") + suiteTitle);
    const int l2 = DisplayLen(unitName + suiteTitle);
    if (clientWidthTwips > double(l1) * kTwipsPerUnit + kReservedTwips) {
        const long long room = std::llround(clientWidthTwips - double(l2) * kTwipsPerUnit - kReservedTwips);
        const int n = int(room / kTwipsPerUnit);
        return unitName + QString(n, QLatin1Char(' ')) + suiteTitle;
    }
    return unitName + QStringLiteral("  ") + suiteTitle;
}

}  // namespace Caption
