// OverlappedWindow: a top-level window with caption, frame and system menu,
// of the framework's own window class "<application>_OVERLAPPED_WINDOW". The
// program's main window derives from it.
#pragma once

#include "fenlo/callback_window.h"

namespace fenlo {

class OverlappedWindow : public CallbackWindow {
public:
    // Visible overlapped style; registers the window class on first use.
    explicit OverlappedWindow(BasicWindow *owner = nullptr);

    STRING getWindowClassName() override;

    // The registered class name (empty until a registration succeeded).
    static const STRING &className();
};

}  // namespace fenlo
