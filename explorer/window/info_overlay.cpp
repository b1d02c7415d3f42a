// Texts and drawing of the information overlay.
#include "explorer/window/info_overlay.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

#include "explorer/colour/color_scale.h"
#include "explorer/view/deep_text.h"
#include "explorer/view/view.h"
#include "fenlo/basic_window.h"
#include "fenlo/bitmap.h"
#include "fenlo/device.h"
#include "orvel/core/numbers.h"

namespace {

using orvel::NumberBuffer;
using orvel::STRING;

// appendNumber writes magnitudes; the sign is ours. Formed in 64 bits so that
// the most negative int has a magnitude too.
void appendSigned(NumberBuffer &buffer, std::int64_t value)
{
    if (value < 0) {
        buffer.text[buffer.length++] = '-';
        value = -value;
    }
    orvel::appendNumber(buffer, static_cast<std::uint64_t>(value));
}

STRING signedText(std::int64_t value, const char *suffix = "")
{
    NumberBuffer buffer;
    appendSigned(buffer, value);
    return STRING(buffer.terminate()) + suffix;
}

STRING boundText(double value)
{
    NumberBuffer buffer;
    orvel::appendFloat(buffer, value, 0, 12, 0, '.');
    return STRING(buffer.terminate());
}

void textOut(fenlo::Device &device, int x, int y, const STRING &text)
{
    device.textOut(x, y, text.c_str(), static_cast<int>(text.length()));
}

}  // namespace

OverlayTexts makeOverlayTexts(const MandelbrotView &view, int elapsedMs)
{
    OverlayTexts texts;
    texts.lines[0] = signedText(elapsedMs, "ms Hello world");
    texts.lines[1] = signedText(view.maxIterations);
    texts.lines[2] = colorModeName(view.colorMode);
    // The depth colouring, when one is in use, after the mode it curves.
    if (view.depth.inUse())
        texts.lines[2] = texts.lines[2] + ", " + depthColouringName(view.depth).c_str();
    texts.lines[3] = view.doGray ? STRING("Graustufen") : signedText(static_cast<std::int64_t>(view.paletteIndex));
    texts.lines[4] = signedText(static_cast<std::int64_t>(view.centerColor));
    texts.xMin = boundText(view.xMin);
    texts.xMax = boundText(view.xMax);
    texts.yMin = boundText(view.yMin);
    texts.yMax = boundText(view.yMax);
    if (view.preciseRegion) {
        const DeepBoundTexts deep = overlayBoundTexts(*view.preciseRegion);
        texts.xMin = STRING(deep.xMin.c_str());
        texts.xMax = STRING(deep.xMax.c_str());
        texts.yMin = STRING(deep.yMin.c_str());
        texts.yMax = STRING(deep.yMax.c_str());
    }
    return texts;
}

void drawInfoOverlay(fenlo::BasicWindow &window, fenlo::Bitmap &picture, const OverlayTexts &texts, int width,
                     int height)
{
    fenlo::WindowDevice windowDevice(window);
    fenlo::MemoryDevice memory(windowDevice);
    fenlo::Bitmap selected(picture);
    selected.dc = nullptr;
    selected.selectInto(memory);

    HGDIOBJ fixedFont = GetStockObject(ANSI_FIXED_FONT);
    SelectObject(memory.hdc, fixedFont);
    for (int line = 0; line < 5; ++line)
        textOut(memory, 5, 5 + 15 * line, texts.lines[line]);

    struct Bound {
        const STRING &text;
        LONG escapement;
        int x;
        int y;
        UINT align;
    };
    const Bound bounds[] = {
        {texts.xMin, 900, 0, height / 2, TA_CENTER | TA_UPDATECP},
        {texts.xMax, 2700, width, height / 2, TA_CENTER | TA_UPDATECP},
        {texts.yMax, 0, width / 2, 0, TA_CENTER | TA_UPDATECP},
        {texts.yMin, 0, width / 2, height, TA_BOTTOM | TA_CENTER | TA_UPDATECP},
    };
    fenlo::Font &font = memory.font;
    font.logFont = LOGFONTA{};
    std::strcpy(font.logFont.lfFaceName, "Courier New");
    font.logFont.lfQuality = CLEARTYPE_QUALITY;
    for (const Bound &bound : bounds) {
        // The font that create() replaces is deleted at once, which GDI
        // refuses while it is selected: select the stock font back first.
        SelectObject(memory.hdc, fixedFont);
        font.logFont.lfEscapement = bound.escapement;
        font.logFont.lfOrientation = bound.escapement;
        font.create();
        SetTextAlign(memory.hdc, bound.align);
        textOut(memory, bound.x, bound.y, bound.text);
    }

    SelectObject(memory.hdc, fixedFont);
    font.release();
    selected.release();
}

void drawOverlayNote(fenlo::BasicWindow &window, fenlo::Bitmap &picture, const STRING &note)
{
    fenlo::WindowDevice windowDevice(window);
    fenlo::MemoryDevice memory(windowDevice);
    fenlo::Bitmap selected(picture);
    selected.dc = nullptr;
    selected.selectInto(memory);
    SelectObject(memory.hdc, GetStockObject(ANSI_FIXED_FONT));
    textOut(memory, 5, 5 + 15 * 5, note);
}
