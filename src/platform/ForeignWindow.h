#pragma once

#include <QString>
#include <optional>

// Shows a window of another process, named by the handle text it passed us: the suite's
// menu at the end of a run. Windows shows it in its normal state; on X11 the window is
// mapped and raised by its id; other platforms have no way and do nothing.
namespace ForeignWindow {

// The handle in the text: a decimal number once blanks are trimmed; nullopt otherwise.
std::optional<qint64> parseHandle(const QString& text);

// True when the platform took the request (a handle that is not a number: false).
bool show(const QString& handleText);

}  // namespace ForeignWindow
