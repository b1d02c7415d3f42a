// ToolTipWindow: the small popup that shows help texts for a CallbackWindow.
// Its owner window keeps the one being shown (CallbackWindow::toolTip) and
// removes it at the next click, command, scroll or notification.
#pragma once

#include "fenlo/callback_window.h"

namespace fenlo {

class ToolTipWindow : public CallbackWindow {
public:
    ToolTipWindow() { style = WS_POPUP | WS_VISIBLE | WS_BORDER; }
};

}  // namespace fenlo
