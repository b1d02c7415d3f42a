// Fuzz target: loading a view file into the view.
//
// A view file can come from anywhere (a double-click in the shell hands
// any file to the program), so whatever it holds must leave a view the
// renderer can draw: either the load raises one of the library's errors,
// or it succeeds partly or wholly. In every case the view keeps its
// invariants and a small picture can be counted and coloured from it
// without reading outside the colour tables.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "explorer/picture/color_context.h"
#include "explorer/kernel/escape_time.h"
#include "explorer/colour/palette.h"
#include "explorer/view/deep_region.h"
#include "explorer/view/region.h"
#include "explorer/view/view.h"
#include "explorer/viewfile/view_document.h"
#include "explorer/viewfile/view_load.h"
#include "orvel/core/exceptions.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/view_check.h"

namespace {

// A 4 x 4 picture. The counts use a small limit so that a file asking for
// millions of iterations costs no time here; the colouring sees the real one.
void colourPicture(MandelbrotView &view) {
    constexpr int size = 4;
    view.updateMapping(size, size);
    ColorContext colors;
    colors.prepare(view);
    int limit = std::min(view.maxIterations, 64);
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            int count = escapeTime(view.xMap(column), view.yMap(row), limit);
            FUZZ_CHECK(count >= 0 && count <= view.maxIterations);
            colors.pixelColor(count);
        }
    }
    colors.pixelColor(view.maxIterations);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::istringstream stream(std::string(reinterpret_cast<const char *>(data), size));
    MandelbrotView view;
    try {
        loadViewStream(view, stream);
    } catch (const orvel::LibraryException &) {
        // Unreadable numbers and malformed references stop the load; what
        // was applied before must still be safe to draw.
    }
    fuzz::checkView(view);
    // A deep view saved again reads back as the very same region.
    if (view.preciseRegion) {
        std::istringstream saved(generateViewText(view).c_str());
        MandelbrotView again;
        FUZZ_CHECK(loadViewStream(again, saved));
        FUZZ_CHECK(fuzz::sameRegion(again, view));
    }
    colourPicture(view);
    return 0;
}
