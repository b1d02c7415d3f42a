// Helpers for comparing the row kernels with the plain loop.
#include "row_comparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "explorer/kernel/escape_extras.h"

std::vector<RowKernel> supportedKernels() {
    std::vector<RowKernel> kernels;
    for (int index = 0; index < kRowKernelCount; ++index) {
        const RowKernel kernel = static_cast<RowKernel>(index);
        if (rowKernelSupported(kernel))
            kernels.push_back(kernel);
    }
    return kernels;
}

namespace {

// The extras a kernel hands out must be the second pass's, bit for bit (both
// NaN counts as equal: a NaN's bits may differ between vector and scalar
// arithmetic).
bool same(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// Per-pixel arrays with a guard cell on either side.
struct GuardedExtras {
    explicit GuardedExtras(int width)
        : smooth(static_cast<std::size_t>(width) + 2, kGuard), distance(smooth), slope(smooth) {}
    static constexpr float kGuard = -7.5f;
    std::vector<float> smooth, distance, slope;
    ExtrasRow row(bool derivative) {
        return ExtrasRow{smooth.data() + 1, derivative ? distance.data() + 1 : nullptr,
                         derivative ? slope.data() + 1 : nullptr};
    }
};

} // namespace

int compareRow(RowKernel kernel, const LinearMap &xMap, double ci, int width, int limit,
               const std::vector<int> &expected, const std::string &where) {
    int differences = 0;
    // Counting alone, then with the smooth values, then with the derivative
    // carried too: the counts are the same in each.
    enum class Extras { none, smooth, all };
    for (Extras extras : {Extras::none, Extras::smooth, Extras::all}) {
        const char *mode = extras == Extras::none ? "" : extras == Extras::smooth ? " with smooth" : " with all extras";
        // Guard cells on both sides catch writes outside the row.
        std::vector<int> counts(static_cast<std::size_t>(width) + 2, -7);
        GuardedExtras got(width);
        if (extras == Extras::none)
            countRowWith(kernel, xMap, ci, width, limit, counts.data() + 1);
        else
            countRowWithExtras(kernel, xMap, ci, width, limit, counts.data() + 1, got.row(extras == Extras::all));
        if (counts.front() != -7 || counts.back() != -7) {
            ADD_FAILURE() << rowKernelName(kernel) << mode << " wrote outside the row: " << where;
            ++differences;
        }
        int wrong = 0;
        for (int column = 0; column < width; ++column) {
            if (counts[column + 1] == expected[column])
                continue;
            ++differences;
            if (++wrong <= 3)
                ADD_FAILURE() << rowKernelName(kernel) << mode << ", " << where << ", column " << column
                              << " (c = " << xMap.map(column) << " + " << ci << "i): " << counts[column + 1]
                              << " instead of " << expected[column];
        }
        if (extras == Extras::none || wrong > 0)
            continue;
        GuardedExtras want(width);
        extrasRow(xMap, ci, width, limit, expected.data(), want.row(extras == Extras::all));
        wrong = 0;
        for (int column = 0; column < width + 2; ++column) {
            const bool equal = same(got.smooth[column], want.smooth[column]) &&
                               same(got.distance[column], want.distance[column]) &&
                               same(got.slope[column], want.slope[column]);
            if (equal)
                continue;
            ++differences;
            if (++wrong <= 3)
                ADD_FAILURE() << rowKernelName(kernel) << mode << ", " << where << ", extras of column "
                              << column - 1 << " (count " << (column > 0 && column <= width ? expected[column - 1] : -1)
                              << "): smooth " << got.smooth[column] << " vs " << want.smooth[column] << ", distance "
                              << got.distance[column] << " vs " << want.distance[column] << ", slope "
                              << got.slope[column] << " vs " << want.slope[column];
        }
    }
    return differences;
}

