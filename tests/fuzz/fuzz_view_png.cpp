// Fuzz target: the view a picture carries.
//
// A PNG handed to the program as a view source may come from anywhere, and
// so may the text of its view chunk. The first byte chooses what the rest
// is: a PNG whose chunks are walked for the view (0), or the chunk's text
// itself (anything else), applied as a picture's view is. Whatever happens,
// the view stays drawable; and a view that was applied, written into a
// picture's text again, reads back as the very same region, bit for bit, in
// either regime.
#include <cstdint>
#include <sstream>
#include <string>

#include "explorer/view/view.h"
#include "explorer/viewfile/view_png.h"
#include "orvel/core/exceptions.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/view_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::ByteSource source(data, size);
    const bool walkPng = source.byte() == 0;
    std::string text = source.restAsBytes();
    if (walkPng) {
        std::istringstream png(text);
        std::string found;
        if (findViewText(png, found) != PngViewSearch::found)
            return 0;
        text = found;
    }
    MandelbrotView view;
    bool applied = false;
    try {
        applied = applyViewText(view, text);
    } catch (const orvel::LibraryException &) {
        // Refused with a message; what was applied before stays drawable.
    }
    fuzz::checkView(view);
    if (!applied)
        return 0;
    MandelbrotView again;
    again.setMaxIterations(1);
    FUZZ_CHECK(applyViewText(again, exactViewText(view).c_str()));
    FUZZ_CHECK(fuzz::sameRegion(again, view));
    FUZZ_CHECK(again.maxIterations == view.maxIterations);
    return 0;
}
