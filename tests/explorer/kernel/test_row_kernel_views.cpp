// The row kernels against the plain loop over whole pictures. The vector
// kernels run many pixels per instruction, hand finished lanes new pixels and
// stop orbits that repeat bit for bit; none of that may change a single count.
// So every kernel this processor runs is compared, pixel by pixel, with the plain
// loop over pictures of several views (home, seahorse valley, a deep zoom near
// 1e-13, the cusp, the antenna tip and the neck, where orbits settle slowly or
// sit on |z|^2 == 4) at limits from 1 to 100000.
#include "explorer/kernel/row_kernel.h"
#include "explorer/view/view.h"

#include <gtest/gtest.h>

#include "support/plain_escape_time.h"
#include "support/row_comparison.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

struct ViewCase {
    const char *name;
    Region region;
    int width, height;
    std::vector<int> limits;
};

void PrintTo(const ViewCase &c, std::ostream *os) {
    *os << c.name;
}

class KernelsMatchPlainLoop : public testing::TestWithParam<ViewCase> {};

TEST_P(KernelsMatchPlainLoop, OnEveryPixel) {
    const ViewCase &c = GetParam();
    MandelbrotView view;
    view.updateMapping(c.width, c.height);
    ASSERT_TRUE(view.setRegion(c.region));
    const std::vector<RowKernel> kernels = supportedKernels();
    std::vector<int> expected(static_cast<std::size_t>(c.width));
    for (int limit : c.limits) {
        int differences = 0;
        for (int row = 0; row < c.height && differences < 10; ++row) {
            const double ci = view.yMap(row);
            for (int column = 0; column < c.width; ++column)
                expected[column] = plainEscapeTime(view.xMap(column), ci, limit);
            const std::string where = std::string(c.name) + ", limit " + std::to_string(limit) + ", row " +
                                      std::to_string(row);
            for (RowKernel kernel : kernels)
                differences += compareRow(kernel, view.xMap, ci, c.width, limit, expected, where);
        }
        EXPECT_EQ(differences, 0) << c.name << " at limit " << limit;
    }
}

// Grid sizes are odd so that rows end inside a vector; they are kept small
// enough for the plain loop to finish quickly under the sanitizers.
INSTANTIATE_TEST_SUITE_P(
    Views, KernelsMatchPlainLoop,
    testing::Values(
        // Every limit around the sweep length, the check interval and the vector
        // widths, then the usual ones.
        ViewCase{"home", homeRegion, 61, 41, {1, 2, 3, 7, 8, 9, 16, 17, 31, 32, 33, 64, 65, 128, 1000}},
        ViewCase{"home at 100000", homeRegion, 23, 15, {100000}},
        // Long chaotic orbits next to slowly settling ones.
        ViewCase{"seahorse valley", {-0.7485, -0.7435, 0.098, 0.103}, 27, 19, {1000, 10000}},
        // Neighbouring pixels differ in the last bits of their coordinates; every
        // count is in the thousands.
        ViewCase{"deep zoom", {-0.74364388703723, -0.74364388703707, 0.13182590420528, 0.13182590420538}, 17, 11,
                 {5000, 100000}},
        // Near the cusp at 0.25 and the tip at -2 orbits settle very slowly or sit
        // on |z|^2 == 4; the real axis (row 0 maps to ci = 0 exactly here) gives
        // orbits with y == 0 throughout.
        ViewCase{"cusp", {0.2495, 0.2505, -0.0005, 0.0005}, 17, 11, {30000}},
        ViewCase{"antenna tip", {-2.0, -1.995, -0.0025, 0.0}, 33, 17, {1000, 20000}},
        // The period-2 disc and the cardioid touch here: period-1 and period-2
        // cycles side by side.
        ViewCase{"neck", {-0.7525, -0.7475, -0.0025, 0.0025}, 21, 15, {5000}}));

} // namespace
