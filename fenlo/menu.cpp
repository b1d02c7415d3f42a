// Creation and destruction of menu handles.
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

}  // namespace fenlo
