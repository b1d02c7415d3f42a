// The pixels of each pass and the block fill between passes.
#include "explorer/picture/progressive_passes.h"

#include <algorithm>
#include <cstddef>

// Works out which columns a pass counts in a row and spreads the counts over the row's block.
// Where a row already lies on the previous grid, only the odd multiples of the step are new: in
// pass 1, row 8 gives columns 4, 12, 20, but row 4 gives 0, 4, 8. The other two functions take
// step 0 as nothing to do.
PassColumns passColumns(int pass, int row) {
    if (pass < 0 || pass >= kPassCount || row < 0)
        return {};
    const int step = passStep(pass);
    if (row % step != 0)
        return {};
    if (pass == 0)
        return {0, step};
    // Rows on the previous pass's grid have its columns already.
    if (row % (2 * step) == 0)
        return {step, 2 * step};
    return {0, step};
}

int passColumnCount(int pass, int row, int width) {
    const PassColumns columns = passColumns(pass, row);
    if (columns.step == 0 || columns.first >= width)
        return 0;
    return (width - 1 - columns.first) / columns.step + 1;
}

void fillPassBlock(int pass, int row, int width, int height, const int *source, int *target) {
    if (passColumns(pass, row).step == 0 || row >= height || width <= 0)
        return;
    const int step = passStep(pass);
    const std::size_t w = static_cast<std::size_t>(width);
    const int *counted = source + static_cast<std::size_t>(row) * w;
    int *first = target + static_cast<std::size_t>(row) * w;
    // Visits the whole grid of the pass, not just its new columns: source holds the others from
    // earlier passes.
    for (int column = 0; column < width; column += step) {
        const int span = std::min(step, width - column);
        std::fill_n(first + column, span, counted[column]);
    }
    const int last = std::min(row + step, height);
    for (int below = row + 1; below < last; ++below)
        std::copy_n(first, w, target + static_cast<std::size_t>(below) * w);
}
