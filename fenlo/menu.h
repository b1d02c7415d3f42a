// Menu: the holder of a menu handle, used as a window's menu bar. The window
// that owns it destroys it; subclasses decide what the handle holds.
#pragma once

#include <windows.h>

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

    HMENU hmenu = nullptr;
};

}  // namespace fenlo
