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

void countDeepRow(const DeepPicture &p, int row, int width, int *counts, std::complex<double> *escapes) {
    countDeepRowWith(activeRowKernel(), p, row, width, counts, escapes);
}

void countDeepRowWith(RowKernel kernel, const DeepPicture &p, int row, int width, int *counts,
                      std::complex<double> *escapes) {
    countDeepColumnsWith(kernel, p, row, 0, 1, width, counts, nullptr, escapes);
}

bool countDeepColumns(const DeepPicture &p, int row, int first, int step, int width, int *counts,
                      const std::atomic<bool> *stop, std::complex<double> *escapes) {
    return countDeepColumnsWith(activeRowKernel(), p, row, first, step, width, counts, stop, escapes);
}

bool countDeepColumnsWith(RowKernel kernel, const DeepPicture &p, int row, int first, int step, int width,
                          int *counts, const std::atomic<bool> *stop, std::complex<double> *escapes) {
    using namespace deep_kernel_detail;
    if (step < 1)
        step = 1;
#if APFEL_X86_KERNELS
    if (p.limit > 0 && kernel == RowKernel::avx512)
        return countDeepColumnsAvx512(p, row, first, step, width, counts, stop, escapes);
    if (p.limit > 0 && kernel == RowKernel::avx2)
        return countDeepColumnsAvx2(p, row, first, step, width, counts, stop, escapes);
#else
    (void)kernel;
#endif
    const FloatExp rowOffset = p.rowOffset(row);
    for (int column = first; column < width; column += step) {
        if (stop && stop->load(std::memory_order_relaxed))
            return false;
        DeepPixel pixel;
        startDeepPixel(pixel, ComplexExp(p.columnOffset(column), rowOffset));
        runDeepPixel(p, pixel, false);
        counts[column] = pixel.count;
        if (escapes && pixel.count < p.limit)
            escapes[column] = {pixel.escapeR, pixel.escapeI};
    }
    return true;
}
