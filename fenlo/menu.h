// Menu: the holder of a menu handle. A CallbackWindow owns its menu bar and
// passes the handle to CreateWindowExA; a control shows a PopupMenu as its
// context menu. Whoever owns the object destroys the handle with it.
#pragma once

#include <windows.h>

#include "orvel/core/string.h"

namespace fenlo {

class Menu {
public:
    Menu() = default;
    virtual ~Menu();

    Menu(const Menu &) = delete;
    Menu &operator=(const Menu &) = delete;

    // Builds the menu; the default is an empty menu bar.
    virtual HMENU createHandle();
    // The handle, created on first use.
    HMENU getHandle();

    // Appends a command item (text in any character set) or a separator;
    // false when Windows refused.
    bool addItem(int commandId, const orvel::STRING &text);
    bool addSeparator();

    HMENU hmenu = nullptr;
};

// A menu that TrackPopupMenu can show, e.g. a control's context menu.
class PopupMenu : public Menu {
public:
    HMENU createHandle() override;
};

}  // namespace fenlo
