// Queries and style changes common to every window.
#include "fenlo/foreign_window.h"

#include <vector>

namespace fenlo {

ForeignWindow::ForeignWindow(HWND window) : handle(window)
{
    if (exists()) {
        style = static_cast<std::uint32_t>(GetWindowLongA(handle, GWL_STYLE));
        exStyle = static_cast<std::uint32_t>(GetWindowLongA(handle, GWL_EXSTYLE));
    }
}

ProcessStatus ForeignWindow::close()
{
    return DestroyWindow(handle) ? psProcessed : psDoDefault;
}

STRING ForeignWindow::getWindowClassName()
{
    if (!exists())
        return STRING();
    std::vector<char> buffer(10240);
    UINT length = RealGetWindowClassA(handle, buffer.data(), static_cast<UINT>(buffer.size()));
    return STRING(buffer.data(), length);
}

int ForeignWindow::getStyle() const
{
    return exists() ? GetWindowLongA(handle, GWL_STYLE) : static_cast<int>(style);
}

int ForeignWindow::getExStyle() const
{
    return exists() ? GetWindowLongA(handle, GWL_EXSTYLE) : static_cast<int>(exStyle);
}

void ForeignWindow::setStyleValue(int value)
{
    if (value == getStyle())
        return;
    style = static_cast<std::uint32_t>(value);
    if (exists())
        SetWindowLongA(handle, GWL_STYLE, value);
}

void ForeignWindow::setExStyleValue(int value)
{
    if (value == getExStyle())
        return;
    exStyle = static_cast<std::uint32_t>(value);
    if (exists())
        SetWindowLongA(handle, GWL_EXSTYLE, value);
}

void ForeignWindow::addStyle(int bits)
{
    setStyleValue(getStyle() | bits);
}

void ForeignWindow::removeStyle(int bits)
{
    setStyleValue(getStyle() & ~bits);
}

void ForeignWindow::addExStyle(int bits)
{
    setExStyleValue(getExStyle() | bits);
}

void ForeignWindow::removeExStyle(int bits)
{
    setExStyleValue(getExStyle() & ~bits);
}

STRING ForeignWindow::getText() const
{
    if (!exists())
        return STRING();
    LRESULT length = SendMessageA(handle, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0)
        return STRING();
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    int copied = GetWindowTextA(handle, buffer.data(), static_cast<int>(buffer.size()));
    return STRING(buffer.data(), static_cast<std::size_t>(copied > 0 ? copied : 0));
}

RECT ForeignWindow::getRect() const
{
    RECT rect{};
    if (!exists())
        return rect;
    GetWindowRect(handle, &rect);
    if (HWND parent = GetParent(handle)) {
        POINT topLeft{rect.left, rect.top};
        POINT bottomRight{rect.right, rect.bottom};
        ScreenToClient(parent, &topLeft);
        ScreenToClient(parent, &bottomRight);
        rect = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    }
    return rect;
}

void ForeignWindow::focus()
{
    if (!(getStyle() & WS_CHILD)) {
        if (IsIconic(handle)) {
            style |= WS_VISIBLE;
            ShowWindow(handle, SW_RESTORE);
        }
        SetWindowPos(handle, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    }
    SetFocus(handle);
}

}  // namespace fenlo
