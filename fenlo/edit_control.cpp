// The edit control and its automatic indentation.
#include "fenlo/edit_control.h"

#include <memory>
#include <new>

namespace fenlo {

namespace {

bool isLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

bool isIndentSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

}  // namespace

STRING indentationAt(const char *text, std::size_t caret)
{
    std::size_t lineStart = caret;
    while (lineStart > 0 && !isLineBreak(text[lineStart - 1]))
        --lineStart;
    if (lineStart == 0)
        return STRING();  // the first line
    std::size_t end = lineStart;
    while (end < caret && isIndentSpace(text[end]))
        ++end;
    return STRING(text + lineStart, end - lineStart);
}

EDIT::EDIT()
{
    style |= WS_BORDER | ES_NOHIDESEL | ES_AUTOHSCROLL;
}

STRING EDIT::getWindowClassName()
{
    return STRING("EDIT");
}

LRESULT EDIT::controlProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_CHAR)
        return ControlWindow::controlProc(message, wParam, lParam);
    if (wParam != '\r' && wParam != '\n') {
        ControlWindow::controlProc(message, wParam, lParam);
        return 0;
    }
    DWORD start = 0;
    SendMessageA(handle, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    // Without memory for the text the key is dropped rather than typed
    // without its indentation.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<std::size_t>(start) + 1]);
    if (!buffer)
        return 0;
    int copied = GetWindowTextA(handle, buffer.get(), static_cast<int>(start) + 1);
    if (copied < 0)
        copied = 0;
    buffer[static_cast<std::size_t>(copied)] = '\0';
    STRING indentation = indentationAt(buffer.get(), static_cast<std::size_t>(copied));
    ControlWindow::controlProc(message, wParam, lParam);
    for (std::size_t i = 0; i < indentation.length(); ++i)
        ControlWindow::controlProc(WM_CHAR, static_cast<unsigned char>(indentation[i]), lParam);
    return 0;
}

}  // namespace fenlo
