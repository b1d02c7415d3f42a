// Creation, filling and destruction of menu handles.
#include "fenlo/menu.h"

namespace fenlo {

Menu::~Menu()
{
    if (hmenu)
        DestroyMenu(hmenu);
}

HMENU Menu::createHandle()
{
    return CreateMenu();
}

HMENU Menu::getHandle()
{
    if (!hmenu)
        hmenu = createHandle();
    return hmenu;
}

bool Menu::addItem(int commandId, const orvel::STRING &text)
{
    HMENU menu = getHandle();
    if (!menu)
        return false;
    orvel::STRING ansi = text.convertToCharset(orvel::csANSI);
    return AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(commandId), ansi.c_str()) != FALSE;
}

bool Menu::addSeparator()
{
    HMENU menu = getHandle();
    return menu && AppendMenuA(menu, MF_SEPARATOR, 0, nullptr) != FALSE;
}

HMENU PopupMenu::createHandle()
{
    return CreatePopupMenu();
}

}  // namespace fenlo
