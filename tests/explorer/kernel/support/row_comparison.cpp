// Helpers for comparing the row kernels with the plain loop.
#include "row_comparison.h"

#include <gtest/gtest.h>

std::vector<RowKernel> supportedKernels() {
    std::vector<RowKernel> kernels;
    for (int index = 0; index < kRowKernelCount; ++index) {
        const RowKernel kernel = static_cast<RowKernel>(index);
        if (rowKernelSupported(kernel))
            kernels.push_back(kernel);
    }
    return kernels;
}

int compareRow(RowKernel kernel, const LinearMap &xMap, double ci, int width, int limit,
               const std::vector<int> &expected, const std::string &where) {
    // Guard cells on both sides catch writes outside the row.
    std::vector<int> counts(static_cast<std::size_t>(width) + 2, -7);
    countRowWith(kernel, xMap, ci, width, limit, counts.data() + 1);
    int differences = 0;
    if (counts.front() != -7 || counts.back() != -7) {
        ADD_FAILURE() << rowKernelName(kernel) << " wrote outside the row: " << where;
        ++differences;
    }
    for (int column = 0; column < width; ++column) {
        if (counts[column + 1] == expected[column])
            continue;
        if (++differences <= 3)
            ADD_FAILURE() << rowKernelName(kernel) << ", " << where << ", column " << column << " (c = "
                          << xMap.map(column) << " + " << ci << "i): " << counts[column + 1] << " instead of "
                          << expected[column];
    }
    return differences;
}

