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
    countDeepColumnsWith(kernel, p, row, 0, 1, width, counts);
}

bool countDeepColumns(const DeepPicture &p, int row, int first, int step, int width, int *counts,
                      const std::atomic<bool> *stop) {
    return countDeepColumnsWith(activeRowKernel(), p, row, first, step, width, counts, stop);
}

bool countDeepColumnsWith(RowKernel kernel, const DeepPicture &p, int row, int first, int step, int width,
                          int *counts, const std::atomic<bool> *stop) {
    using namespace deep_kernel_detail;
    if (step < 1)
        step = 1;
#if APFEL_X86_KERNELS
    if (p.limit > 0 && kernel == RowKernel::avx512)
        return countDeepColumnsAvx512(p, row, first, step, width, counts, stop);
    if (p.limit > 0 && kernel == RowKernel::avx2)
        return countDeepColumnsAvx2(p, row, first, step, width, counts, stop);
#else
    (void)kernel;
#endif
    for (int column = first; column < width; column += step) {
        if (stop && stop->load(std::memory_order_relaxed))
            return false;
        counts[column] = deepEscapeTime(p, p.pixelOffset(column, row));
    }
    return true;
}
