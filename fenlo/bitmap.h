// Bitmap holder: a 32-bit top-down DIB section whose pixels the program writes
// directly (one 0x00RRGGBB value per pixel, row 0 at the top) and then copies
// to the screen with Device::drawBitmap.
#pragma once

#include <cstdint>
#include <memory>

#include "fenlo/gdi_object.h"
#include "fenlo/process_status.h"

namespace fenlo {

class Bitmap : public GdiObject {
public:
    Bitmap() = default;
    Bitmap(const Bitmap &other);
    Bitmap &operator=(const Bitmap &other);

    // Replaces the bitmap with a new DIB section of that size. A size with no
    // pixels leaves the holder empty with size 0 x 0; a DIB section that cannot
    // be allocated (a huge window) throws LibraryException and leaves it empty
    // as well.
    void create(Size newSize);

    // Pixel (x, y) of a created bitmap; no range check.
    std::uint32_t &pixel(int x, int y) { return pixels[static_cast<std::size_t>(y) * size.width + x]; }

    std::unique_ptr<BITMAPINFO> info;  // the header the section was made from
    Size size;
    std::uint32_t *pixels = nullptr;  // owned by the bitmap handle

private:
    void copyDescription(const Bitmap &other);
};

}  // namespace fenlo
