// ToolTipWindow: the framework's own tooltip, a small popup with a light
// yellow label that shows a text of one or more lines just above the mouse
// cursor.
//
// A CallbackWindow shows one when the user asks for help (WM_HELP, usually
// F1) and, from then on, while the mouse rests on one of its child windows
// for a whole period of the tooltip timer. The owner keeps the tooltip it
// shows (CallbackWindow::toolTip) and removes it at the next click, command,
// scroll, notification or timer tick.
#pragma once

#include "fenlo/callback_window.h"
#include "fenlo/label.h"

namespace fenlo {

// The timer of the hover tooltips: id and period.
constexpr UINT_PTR toolTipTimerId = 2;
constexpr UINT toolTipPeriod = 3000;
// Light yellow (red FF, green FF, blue 80).
constexpr COLORREF toolTipColor = 0x0080FFFF;

class ToolTipWindow : public CallbackWindow {
public:
    // A visible bordered popup of the class "<application>_TOOL_TIP_WINDOW",
    // registered on first use.
    ToolTipWindow();

    ProcessStatus close() override;
    STRING getWindowClassName() override;
    ProcessStatus handleDestroy() override;

    // Shows text (lines separated by '\n') centred above the cursor, measured
    // with owner's font; psDoDefault when the window could not be created.
    ProcessStatus show(CallbackWindow &owner, const char *text);
    // Gives a shown tooltip a new text and the size of it.
    void update(const char *text);

    // The registered class name (empty until a registration succeeded).
    static const STRING &className();

    Label label;
};

// Shows the text with that id (Application::getString) in tip; psDoDefault
// when there is no text or no window.
ProcessStatus showHelp(ToolTipWindow &tip, CallbackWindow &owner, int id);

// Width of the widest line and sum of the line heights of text (lines
// separated by '\n') in window's font, or a default font when it has none.
Size measureText(BasicWindow &window, const char *text);

// The default help handler: a help tooltip for the control id, and the start
// of the tooltip timer.
void showHelpToolTip(CallbackWindow &window, int controlId);
// One tick of the tooltip timer in window: removes the tooltip, and shows the
// help text of the child under the cursor once the cursor has rested on it
// for a whole period.
void runToolTipTimer(CallbackWindow &window);

// Shared by all windows: the child under the cursor at the previous tick,
// and the child whose tooltip was shown last. Only compared, never used to
// reach the window.
extern BasicWindow *lastHovered;
extern BasicWindow *lastShown;

}  // namespace fenlo
