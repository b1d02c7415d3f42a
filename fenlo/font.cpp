// Building fonts and handing them to their windows.
#include "fenlo/font.h"

#include <cstdlib>
#include <cstring>

#include "fenlo/basic_window.h"

namespace fenlo {

Font::Font(const Font &other)
    : GdiObject(other), logFont(other.logFont), pointSize(other.pointSize), window(other.window)
{
}

Font &Font::operator=(const Font &other)
{
    if (shareFrom(other)) {
        logFont = other.logFont;
        pointSize = other.pointSize;
        if (!window)
            window = other.window;
    }
    return *this;
}

int Font::getPixelHeight() const
{
    if (pointSize == 0)
        return std::abs(static_cast<int>(logFont.lfHeight));
    if (dc)
        return MulDiv(pointSize, GetDeviceCaps(dc, LOGPIXELSY), 72);
    HDC screen = GetDC(nullptr);
    int height = MulDiv(pointSize, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    return height;
}

bool Font::create()
{
    const int height = getPixelHeight();
    logFont.lfHeight = -height;
    if (logFont.lfOrientation != 0 || logFont.lfEscapement != 0) {
        // Only TrueType faces can be rotated, and they need a height.
        logFont.lfHeight = height != 0 ? -height : -12;
        if (logFont.lfFaceName[0] == '\0')
            std::strncpy(logFont.lfFaceName, "Arial", LF_FACESIZE - 1);
    }
    setHandle(CreateFontIndirectA(&logFont));
    applyToWindow();
    return hasHandle();
}

void Font::setDefaultGuiFont()
{
    borrowHandle(GetStockObject(ANSI_VAR_FONT));
    if (hasHandle())
        GetObjectA(getHandle(), sizeof(logFont), &logFont);
    pointSize = 0;
    applyToWindow();
}

void Font::applyToWindow()
{
    if (!hasHandle() || !window || !window->exists())
        return;
    Font &windowFont = window->font;
    // The window's font is never selected anywhere; it must not pick up the
    // device context this copy happens to be bound to.
    HDC keepDc = windowFont.dc;
    windowFont = *this;
    windowFont.dc = keepDc;
    SendMessageA(window->handle, WM_SETFONT, reinterpret_cast<WPARAM>(getHandle()), TRUE);
    window->autoSize();
}

bool Font::readFromWindow()
{
    if (!window || !window->exists())
        return true;
    HGDIOBJ current = reinterpret_cast<HGDIOBJ>(SendMessageA(window->handle, WM_GETFONT, 0, 0));
    if (!current)
        return true;
    borrowHandle(current);
    GetObjectA(current, sizeof(logFont), &logFont);
    return false;
}

}  // namespace fenlo
