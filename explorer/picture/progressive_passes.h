// The order in which a picture that takes long is counted, so that a coarse
// version of all of it is there soon and grows finer in place: pass 0 counts
// every 8th pixel of every 8th row, pass 1 adds the pixels on the grid of 4,
// pass 2 those on the grid of 2, pass 3 the rest. Every pixel is counted in
// exactly one pass; nothing is counted twice.
//
// Between passes the picture is shown in blocks: after pass p each pixel
// takes the count of the nearest counted pixel above and to its left on the
// pass's grid. A row of a pass together with the rows below it up to the next
// row of the pass is a block; the blocks of one pass never overlap, and a
// block of a later pass lies inside one of the earlier pass.
#pragma once

inline constexpr int kPassCount = 4;

// The grid spacing of a pass: 8, 4, 2, 1.
inline constexpr int passStep(int pass) { return 8 >> pass; }

// The columns of a row that a pass counts: first, first + step, ... below
// the width; step 0 when the pass counts nothing in that row.
struct PassColumns {
    int first = 0;
    int step = 0;
};
PassColumns passColumns(int pass, int row);

// How many pixels of a row of the given width the pass counts.
int passColumnCount(int pass, int row, int width);

// After a pass has counted a row (and every earlier pass all of theirs):
// writes that row's block into target, each pixel from source at its block's
// counted pixel. Both are width x height counts, row-major; rows of the block
// beyond the height are left out.
void fillPassBlock(int pass, int row, int width, int height, const int *source, int *target);
