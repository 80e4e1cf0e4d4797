#include "platform/SystemMenu.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace SystemMenu {

#ifdef Q_OS_WIN
bool removeCloseItem(quintptr nativeWindow) {
    const HWND window = reinterpret_cast<HWND>(nativeWindow);
    const HMENU menu = GetSystemMenu(window, FALSE);
    if (!menu || !RemoveMenu(menu, SC_CLOSE, MF_BYCOMMAND)) return false;
    const int count = GetMenuItemCount(menu);
    MENUITEMINFOW last{};
    last.cbSize = sizeof last;
    last.fMask = MIIM_FTYPE;
    if (count > 0 && GetMenuItemInfoW(menu, UINT(count - 1), TRUE, &last) && (last.fType & MFT_SEPARATOR))
        RemoveMenu(menu, UINT(count - 1), MF_BYPOSITION);
    DrawMenuBar(window);
    return true;
}

bool hasCloseItem(quintptr nativeWindow) {
    const HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(nativeWindow), FALSE);
    return menu && GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) != UINT(-1);
}
#else
bool removeCloseItem(quintptr) { return false; }
bool hasCloseItem(quintptr) { return false; }
#endif

}  // namespace SystemMenu
