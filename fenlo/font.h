// Font holder: a shared GDI font plus the LOGFONTA it was built from.
//
// A font may belong to a window (every BasicWindow has one); creating or
// replacing such a font hands it to the window with WM_SETFONT and lets the
// window re-measure a size that was derived from its text.
#pragma once

#include "fenlo/gdi_object.h"

namespace fenlo {

class BasicWindow;

class Font : public GdiObject {
public:
    Font() = default;
    explicit Font(BasicWindow *owningWindow) : window(owningWindow) {}
    Font(const Font &other);
    Font &operator=(const Font &other);

    // Height in pixels: |lfHeight| without a point size, else the point size
    // scaled to the vertical resolution of dc (or of the screen).
    int getPixelHeight() const;
    // Builds a font from logFont (rotated fonts get a TrueType face and a
    // usable height) and applies it to the window; true if a font resulted.
    bool create();
    // The stock ANSI_VAR_FONT, applied to the window.
    void setDefaultGuiFont();
    // Makes this font the window's font (WM_SETFONT with redraw, autoSize).
    void applyToWindow();
    // Takes the font the window currently uses (WM_GETFONT) without owning it.
    // Returns true when the window reports none; the caller then clears logFont.
    bool readFromWindow();

    LOGFONTA logFont{};
    int pointSize = 0;  // 0: logFont.lfHeight is in pixels
    BasicWindow *window = nullptr;
};

}  // namespace fenlo
