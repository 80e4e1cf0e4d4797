#pragma once

#include <QByteArray>
#include <QString>

// Text in the suite's ANSI code page (GBK): report header files, and the lengths that
// the windows measure in bytes of that code page.
namespace GbkText {

QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
// Bytes in GBK: 2 for a Chinese character or full-width sign, 1 for ASCII.
int byteLength(const QString& text);
// Files the suite writes may be GBK or, from our own tools, UTF-8: valid UTF-8 wins.
QString decodeFileText(const QByteArray& bytes);

}  // namespace GbkText
