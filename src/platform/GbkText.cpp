#include "platform/GbkText.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

#ifdef Q_OS_WIN
// Qt built without ICU names no GBK on Windows; the system's code page 936 is GBK. Strict:
// nullopt when a character has no GBK form, or a byte sequence no character.
constexpr UINT kGbkCodePage = 936;

std::optional<QByteArray> systemEncode(const QString& given, bool strict) {
    if (given.isEmpty()) return QByteArray();
    // The code page replaces each half of a surrogate pair: one "?" for a character GBK lacks,
    // as the other platforms' converter gives, needs the pair made one character first.
    QString text = given;
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i].isHighSurrogate() && text[i + 1].isLowSurrogate()) text.replace(i, 2, QStringLiteral("?"));
    const bool replaced = text.size() != given.size();
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, wide, int(text.size()), nullptr, 0,
                                      "?", &usedDefault);
    QByteArray out(n, Qt::Uninitialized);
    WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, wide, int(text.size()), out.data(), n, "?",
                        &usedDefault);
    if (strict && (usedDefault || replaced)) return std::nullopt;
    return out;
}

std::optional<QString> systemDecode(const QByteArray& bytes, bool strict) {
    if (bytes.isEmpty()) return QString();
    const DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
    const int n = MultiByteToWideChar(kGbkCodePage, flags, bytes.constData(), int(bytes.size()), nullptr, 0);
    if (n == 0) return strict ? std::nullopt : std::optional<QString>(QString());
    QString out(n, Qt::Uninitialized);
    MultiByteToWideChar(kGbkCodePage, flags, bytes.constData(), int(bytes.size()),
                        reinterpret_cast<wchar_t*>(out.data()), n);
    return out;
}
#endif

}  // namespace

namespace GbkText {

QByteArray encode(const QString& text) {
    QStringEncoder enc("GBK");
#ifdef Q_OS_WIN
    if (!enc.isValid()) return *systemEncode(text, false);
#endif
    if (!enc.isValid()) return text.toLocal8Bit();
    return enc.encode(text);
}

QString decode(const QByteArray& bytes) {
    QStringDecoder dec("GBK");
#ifdef Q_OS_WIN
    if (!dec.isValid()) return *systemDecode(bytes, false);
#endif
    if (!dec.isValid()) return QString::fromLocal8Bit(bytes);
    return dec.decode(bytes);
}

int byteLength(const QString& text) { return int(encode(text).size()); }

QString decodeFileText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString s = utf8.decode(bytes);
    if (!utf8.hasError()) return s;
    return decode(bytes);
}

std::optional<QString> decodeFileTextStrictly(const QByteArray& bytes, QString* error) {
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (!utf8.hasError()) return text;
    // Stateless: bytes cut off at the end count as an error, not as the start of more.
    QStringDecoder gbk("GBK", QStringDecoder::Flag::Stateless);
    if (gbk.isValid()) {
        text = gbk.decode(body);
        if (!gbk.hasError()) return text;
    }
#ifdef Q_OS_WIN
    else if (const std::optional<QString> t = systemDecode(body, true)) {
        return *t;
    }
#endif
    // Name the first line that neither reading accepts.
    const QList<QByteArray> lines = body.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QStringDecoder u(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // decode() is lazy: the text must be taken for the error flag to be set.
        if (const QString t = u.decode(lines[i]); !u.hasError()) continue;
        QStringDecoder g("GBK", QStringDecoder::Flag::Stateless);
        if (g.isValid()) {
            if (const QString t = g.decode(lines[i]); !g.hasError()) continue;
        }
#ifdef Q_OS_WIN
        else if (systemDecode(lines[i], true)) {
            continue;
        }
#endif
        if (error) *error = QStringLiteral("第 %1 行既不是 UTF-8 文本也不是 GBK 文本").arg(i + 1);
        return std::nullopt;
    }
    // Each line alone is readable, the whole not (one reading for some lines, the other for others).
    if (error) *error = QStringLiteral("文件中既有 UTF-8 文本又有 GBK 文本");
    return std::nullopt;
}

std::optional<QString> firstUnencodable(const QString& text) {
    QStringEncoder enc("GBK");
#ifdef Q_OS_WIN
    if (!enc.isValid()) {
        if (systemEncode(text, true)) return std::nullopt;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            if (!systemEncode(text.mid(i, n), true)) return text.mid(i, n);
            i += n - 1;
        }
        return std::nullopt;
    }
#endif
    if (!enc.isValid()) return std::nullopt;
    const QByteArray whole = enc.encode(text);
    if (!enc.hasError() && whole.count('?') == text.count(QLatin1Char('?'))) return std::nullopt;
    // One character (a surrogate pair counts as one) at a time: the encoder's error flag sticks.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString c = text.mid(i, n);
        QStringEncoder one("GBK");
        const QByteArray bytes = one.encode(c);  // taken at once: the flag is set
        if (one.hasError() || (bytes == "?" && c != QLatin1String("?"))) return c;
        i += n - 1;
    }
    return std::nullopt;
}

}  // namespace GbkText
