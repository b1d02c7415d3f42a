// Creation of the 32-bit DIB sections the program draws into.
#include "fenlo/bitmap.h"

#include "orvel/core/exceptions.h"
#include "orvel/core/numbers.h"

namespace fenlo {

Bitmap::Bitmap(const Bitmap &other) : GdiObject(other)
{
    copyDescription(other);
}

Bitmap &Bitmap::operator=(const Bitmap &other)
{
    if (shareFrom(other))
        copyDescription(other);
    return *this;
}

void Bitmap::copyDescription(const Bitmap &other)
{
    info.reset(other.info ? new BITMAPINFO(*other.info) : nullptr);
    size = other.size;
    pixels = other.pixels;
}

void Bitmap::create(Size newSize)
{
    release();
    pixels = nullptr;
    size = Size{};
    info.reset(new BITMAPINFO{});
    BITMAPINFOHEADER &header = info->bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = newSize.width;
    header.biHeight = -newSize.height;  // negative: rows from the top down
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    if (newSize.width <= 0 || newSize.height <= 0)
        return;

    void *bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!section || !bits) {
        if (section)
            DeleteObject(section);
        info.reset();
        orvel::LibraryException error("Could not create bitmap");
        error.addCause(orvel::formatNumber(newSize.width) + " x " + orvel::formatNumber(newSize.height));
        throw error;
    }
    setHandle(section);
    pixels = static_cast<std::uint32_t *>(bits);
    size = newSize;
}

}  // namespace fenlo
