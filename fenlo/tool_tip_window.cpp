// The tooltip window, the help tooltip and the hover tooltips of the tooltip
// timer.
#include "fenlo/tool_tip_window.h"

#include <cstring>
#include <memory>

#include "fenlo/application.h"
#include "fenlo/window_class.h"
#include "fenlo/device.h"

namespace fenlo {

BasicWindow *lastHovered = nullptr;
BasicWindow *lastShown = nullptr;

namespace {

STRING registeredName;

// The class background: one brush for the whole process.
Brush &backgroundBrush()
{
    static Brush brush;
    if (!brush.hasHandle())
        brush.createSolid(toolTipColor);
    return brush;
}

// Like the overlapped class, but light yellow.
void registerClass()
{
    registerWindowClass(registeredName, "_TOOL_TIP_WINDOW", static_cast<HBRUSH>(backgroundBrush().getHandle()));
}

}  // namespace

ToolTipWindow::ToolTipWindow()
{
    style = WS_POPUP | WS_VISIBLE | WS_BORDER;
    // SS_SIMPLE draws a single line; a tooltip may have several.
    label.removeStyle(SS_TYPEMASK);
    label.addStyle(SS_LEFTNOWORDWRAP);
    registerClass();
}

const STRING &ToolTipWindow::className()
{
    return registeredName;
}

STRING ToolTipWindow::getWindowClassName()
{
    return registeredName;
}

ProcessStatus ToolTipWindow::close()
{
    label.close();
    return CallbackWindow::close();
}

ProcessStatus ToolTipWindow::handleDestroy()
{
    return psDoDefault;
}

Size measureText(BasicWindow &window, const char *text)
{
    WindowDevice device(window);
    Size total;
    const char *line = text ? text : "";
    for (;;) {
        const char *end = std::strchr(line, '\n');
        const std::size_t length = end ? static_cast<std::size_t>(end - line) : std::strlen(line);
        SIZE extent{};
        GetTextExtentPoint32A(device.hdc, line, static_cast<int>(length), &extent);
        if (extent.cx > total.width)
            total.width = extent.cx;
        total.height += extent.cy;
        if (!end)
            break;
        line = end + 1;
    }
    return total;
}

ProcessStatus ToolTipWindow::show(CallbackWindow &owner, const char *text)
{
    const Size size = measureText(owner, text);
    POINT cursor{};
    GetCursorPos(&cursor);
    // Centred on the cursor and ending just above it, but never off the
    // top or left edge of the screen.
    int left = cursor.x - size.width / 2;
    int top = cursor.y - size.height - 2;
    x = left < 0 ? 0 : left;
    y = top < 0 ? 0 : top;
    setSize(size.width + 1, size.height + 1);
    if (create(&owner, nullptr) != psProcessed)
        return psDoDefault;
    font.setDefaultGuiFont();
    label.backgroundBrush.createSolid(toolTipColor);
    label.x = 0;
    label.y = 0;
    label.setSize(size.width, size.height);
    label.create(this);
    label.setText(STRING(text ? text : ""));
    label.invalidateWindow();
    label.autoSize();
    return psProcessed;
}

void ToolTipWindow::update(const char *text)
{
    const Size size = measureText(*this, text);
    setSize(size.width + 1, size.height);
    if (exists())
        SetWindowPos(handle, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    label.setSize(size.width, size.height);
    if (label.exists())
        SetWindowPos(label.handle, nullptr, 0, 0, label.width, label.height,
                     SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    label.setText(STRING(text ? text : ""));
    label.invalidateWindow();
    label.autoSize();
}

ProcessStatus showHelp(ToolTipWindow &tip, CallbackWindow &owner, int id)
{
    if (!appObject)
        return psDoDefault;
    STRING text = appObject->getString(id);
    if (text.isEmpty())
        return psDoDefault;
    return tip.show(owner, text.convertToCharset(orvel::csANSI).c_str());
}

void showHelpToolTip(CallbackWindow &window, int controlId)
{
    // A tooltip that is busy with a message of its own cannot be replaced
    // (deleting it would pull it from under that message).
    window.closeToolTip();
    if (window.toolTip)
        return;
    auto tip = std::make_unique<ToolTipWindow>();
    if (showHelp(*tip, window, controlId) != psProcessed)
        return;  // no text or no window: no tooltip, no timer
    window.toolTip = tip.release();  // owned by the window from here on
    SetTimer(window.handle, toolTipTimerId, toolTipPeriod, nullptr);
    window.toolTipTimerRunning = true;
}

void CallbackWindow::showToolTip(const char *text)
{
    if (toolTip) {
        toolTip->update(text);
        return;
    }
    auto tip = std::make_unique<ToolTipWindow>();
    tip->show(*this, text);
    toolTip = tip.release();  // owned by this window from here on
    if (!toolTipTimerRunning) {
        SetTimer(handle, toolTipTimerId, toolTipPeriod, nullptr);
        toolTipTimerRunning = true;
    }
    SetWindowPos(toolTip->handle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    focus();
    // The next click anywhere reaches this window and removes the tooltip.
    captureMouse();
}

void runToolTipTimer(CallbackWindow &window)
{
    window.closeToolTip();
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(window.handle, &cursor);
    BasicWindow *child = window.getChildAtPoint(cursor);
    if (lastHovered && lastHovered == child) {
        STRING text = child->helpText;
        if (text.isEmpty() && child->controlId > 0 && appObject)
            text = appObject->getString(child->controlId);
        if (!text.isEmpty() && child != lastShown) {
            window.showToolTip(text.convertToCharset(orvel::csANSI).c_str());
            lastShown = child;
        }
    }
    lastHovered = child;
}

}  // namespace fenlo
