// Choosing how a deep row is counted.
#include "explorer/deep/deep_kernel.h"

#include "explorer/deep/deep_kernel_entries.h"
#include "explorer/deep/deep_picture.h"
#include "explorer/deep/deep_pixel.h"

int deepEscapeTime(const DeepPicture &p, const ComplexExp &dc) {
    DeepPixel pixel;
    startDeepPixel(pixel, dc);
    runDeepPixel(p, pixel, false);
    return pixel.count;
}

void countDeepRow(const DeepPicture &p, int row, int width, int *counts) {
    countDeepRowWith(activeRowKernel(), p, row, width, counts);
}

void countDeepRowWith(RowKernel kernel, const DeepPicture &p, int row, int width, int *counts) {
    using namespace deep_kernel_detail;
#if APFEL_X86_KERNELS
    if (p.limit > 0 && kernel == RowKernel::avx512) {
        countDeepRowAvx512(p, row, width, counts);
        return;
    }
    if (p.limit > 0 && kernel == RowKernel::avx2) {
        countDeepRowAvx2(p, row, width, counts);
        return;
    }
#else
    (void)kernel;
#endif
    for (int column = 0; column < width; ++column)
        counts[column] = deepEscapeTime(p, p.pixelOffset(column, row));
}
