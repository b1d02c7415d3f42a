// TabControl: a tab control that shows one page window per tab.
//
// The pages are windows beside the tab control (children of the same parent);
// switching tabs hides the page shown so far and shows the chosen one over the
// tab's display area. The owner window calls showPage on TCN_SELCHANGE.
#pragma once

#include <windows.h>

#include "fenlo/basic_window.h"

namespace fenlo {

class TabControl : public BasicWindow {
public:
    explicit TabControl(BasicWindow *owner = nullptr);

    STRING getWindowClassName() override;

    ProcessStatus create(BasicWindow *parent);
    // Appends a tab with that label for the page (not owned).
    void addPage(BasicWindow *page, const STRING &label);
    // Shows the page at index (ignored when out of range).
    void showPage(int index);

    orvel::Array<BasicWindow *> pages;
    int currentPage = -1;
};

}  // namespace fenlo
