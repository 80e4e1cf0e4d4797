#include "cli/Progress.h"

#include <QFile>
#include <QLocale>
#include <cstdio>
#ifdef Q_OS_WIN
#include <io.h>
#define isatty _isatty
#else
#include <unistd.h>
#endif

namespace {

constexpr qint64 kRedrawMs = 100;

bool isTerminal(const QTextStream& stream) {
    const auto* file = qobject_cast<const QFile*>(stream.device());
    return file && file->handle() >= 0 && isatty(file->handle());
}

QString count(qint64 n) {
    static const QLocale english(QLocale::English);  // grouped with commas whatever the locale
    return english.toString(n);
}

}  // namespace

Progress::Progress(QTextStream& err) : Progress(err, isTerminal(err)) {}

Progress::Progress(QTextStream& err, bool shown) : err_(err), shown_(shown) {}

Progress::~Progress() { clear(); }

void Progress::step(const QString& what) {
    step_ = what;
    draw(what);
}

void Progress::rows(qint64 done, qint64 total) {
    if (!shown_ || (drawn_ && sinceDrawn_.isValid() && sinceDrawn_.elapsed() < kRedrawMs && done != total)) return;
    draw(total >= 0 ? QStringLiteral("%1：%2/%3 行").arg(step_, count(done), count(total))
                    : QStringLiteral("%1：%2 行").arg(step_, count(done)));
}

void Progress::clear() {
    if (!shown_ || !drawn_) return;
    err_ << "\r\x1b[K";
    err_.flush();
    drawn_ = false;
}

void Progress::draw(const QString& text) {
    if (!shown_) return;
    // Back to the start of the line and erase it: the line never scrolls the terminal.
    err_ << "\r\x1b[K" << text;
    err_.flush();
    drawn_ = true;
    sinceDrawn_.start();
}
