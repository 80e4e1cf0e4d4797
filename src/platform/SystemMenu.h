#pragma once

#include <QtGlobal>

// A window's system menu without its close item, as the suite's dialogs have it on Windows:
// the item goes, with the separator it leaves at the end, which also disables the title
// bar's close button (Qt by itself only greys the item). Other platforms have no such menu.
namespace SystemMenu {

// True when the native window had a close item and it is gone.
bool removeCloseItem(quintptr nativeWindow);

// Whether the native window's system menu still holds a close item (false without a menu).
bool hasCloseItem(quintptr nativeWindow);

}  // namespace SystemMenu
