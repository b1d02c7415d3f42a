// Page switching of the tab control.
#include "fenlo/tab_control.h"

#include <commctrl.h>

namespace fenlo {

// Keeps a page window for each tab. addPage gives the new tab the position that the page takes in
// pages, so one index serves both, and showPage uses currentPage to hide the old page before
// placing the new one. The control must exist before addPage, which sends it a message; adding a
// page does not show it.
TabControl::TabControl(BasicWindow *owner) : BasicWindow(kindControlWindow, owner)
{
    static const bool registered = [] {
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_TAB_CLASSES};
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    (void)registered;
    style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS;
}

STRING TabControl::getWindowClassName()
{
    return STRING(WC_TABCONTROLA);
}

ProcessStatus TabControl::create(BasicWindow *parentWindow)
{
    addStyle(WS_CHILD);
    return BasicWindow::create(parentWindow, nullptr);
}

void TabControl::addPage(BasicWindow *page, const STRING &label)
{
    STRING ansi = label.convertToCharset(orvel::csANSI);
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char *>(ansi.c_str());
    SendMessageA(handle, TCM_INSERTITEMA, pages.size(), reinterpret_cast<LPARAM>(&item));
    pages.addElement(page);
}

void TabControl::showPage(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= pages.size())
        return;
    // At the first call currentPage is -1 and nothing is hidden.
    if (currentPage >= 0 && currentPage != index && static_cast<std::size_t>(currentPage) < pages.size())
        ShowWindow(pages.at(currentPage)->handle, SW_HIDE);
    RECT area = getRect();
    // FALSE asks for the conversion from the control's whole rectangle to the display area,
    // leaving out the tabs.
    SendMessageA(handle, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    BasicWindow *page = pages.at(index);
    SetWindowPos(page->handle, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_SHOWWINDOW);
    currentPage = index;
}

}  // namespace fenlo
