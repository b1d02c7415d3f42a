// The renderer's counts file and deep views: --counts writes exactly the
// picture's counts as .npy, in both regimes, and a deep view given by --view
// or by a view file is rendered with the perturbation kernel.
#include "explorer/apfel_render/render_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "explorer/view/deep_region.h"
#include "explorer/deep/reference_orbit.h"
#include "explorer/view/view.h"
#include "explorer/viewfile/view_document.h"
#include "support/scratch.h"

namespace {

// Runs the render tool inside the test process and checks the counts it writes. The fixture's run
// captures the tool's messages and returns its exit code, readNpy turns the written file back into
// numbers, and renderBothWays does this twice for one deep view so that two routes to the same
// picture can be compared. Expected counts come from elsewhere: a reference picture for the double
// regime, and preciseEscapeTime at sampled pixels for a deep one. Deep bounds travel as decimal
// text and DeepReal, because a double can't hold their digits.
struct Npy {
    std::string dict;
    int width = 0, height = 0;
    std::vector<std::int32_t> counts;
    std::size_t headerBytes = 0;
};

// A minimal reader of the files --counts writes; fails the test on anything else.
Npy readNpy(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Npy npy;
    EXPECT_GE(bytes.size(), 10u);
    // EXPECT does not end the function, so a short file has to return here before its bytes are
    // indexed.
    if (bytes.size() < 10)
        return npy;
    // The length 8 is given because the text holds a zero byte, where a string built from the bare
    // literal would end.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x93NUMPY\x01\x00", 8));
    const std::size_t length = static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
    npy.headerBytes = 10 + length;
    npy.dict = bytes.substr(10, length);
    EXPECT_EQ(npy.dict.back(), '\n');
    const std::size_t shape = npy.dict.find("'shape': (");
    EXPECT_NE(shape, std::string::npos);
    // The searched text is 10 characters long, so reading starts at the first number: "30, 40)"
    // gives height 30, then width 40.
    std::istringstream dims(npy.dict.substr(shape + 10));
    char comma = 0;
    dims >> npy.height >> comma >> npy.width;
    const std::size_t cells = static_cast<std::size_t>(npy.width) * static_cast<std::size_t>(npy.height);
    EXPECT_EQ(bytes.size(), npy.headerBytes + 4 * cells);
    // The second condition stops at the last complete value when the file is shorter than its
    // shape promises.
    for (std::size_t i = 0; i < cells && npy.headerBytes + 4 * i + 3 < bytes.size(); ++i) {
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.data() + npy.headerBytes + 4 * i);
        // Low byte first: 2C 01 00 00 gives 44 + 256 = 300. The top byte is widened to unsigned,
        // since shifting it as an int could overflow.
        npy.counts.push_back(static_cast<std::int32_t>(p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24));
    }
    return npy;
}

class DeepRender : public testing::Test {
protected:
    int run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return runRenderTool(args, out, err, false);
    }

    // The counts of a 24x18 picture of the deep view with these bounds, from
    // the command line and from a view file written for it.
    std::pair<Npy, Npy> renderBothWays(const std::array<std::string, 4> &bounds, int limit) {
        const std::string fromLine = folder.file("line.npy"), fromFile = folder.file("file.npy");
        EXPECT_EQ(run({"--counts", fromLine, "--size", "24x18", "--limit", std::to_string(limit), "--view",
                       bounds[0], bounds[1], bounds[2], bounds[3]}),
                  kRenderOk)
            << err.str();
        MandelbrotView view;
        // The limit goes into the view file, as the second run gets neither --limit nor --view.
        view.setMaxIterations(limit);
        PreciseRegion region;
        region.xMin = DeepReal(bounds[0]);
        region.xMax = DeepReal(bounds[1]);
        region.yMin = DeepReal(bounds[2]);
        region.yMax = DeepReal(bounds[3]);
        EXPECT_TRUE(setPreciseRegion(view, region));
        const std::string file = folder.file("deep.Apfel");
        rendertest::writeText(file, generateViewText(view).c_str());
        EXPECT_EQ(run({file, "--counts", fromFile, "--size", "24x18"}), kRenderOk) << err.str();
        return {readNpy(fromLine), readNpy(fromFile)};
    }

    rendertest::ScratchFolder folder;
    std::ostringstream out, err;
};

TEST_F(DeepRender, CountsFileHoldsThePictureCountsInTheDoubleRegime) {
    const std::string npy = folder.file("home.npy");
    // --counts alone is enough output.
    ASSERT_EQ(run({"--counts", npy, "--size", "40x30", "--limit", "300"}), kRenderOk) << err.str();
    const Npy read = readNpy(npy);
    EXPECT_NE(read.dict.find("'descr': '<i4'"), std::string::npos) << read.dict;
    EXPECT_NE(read.dict.find("'fortran_order': False"), std::string::npos);
    EXPECT_EQ(read.headerBytes % 64, 0u);
    ASSERT_EQ(read.width, 40);
    ASSERT_EQ(read.height, 30);
    MandelbrotView view;
    view.setMaxIterations(300);
    const std::vector<int> expected = rendertest::referencePicture(view, 40, 30).counts;
    EXPECT_EQ(read.counts, std::vector<std::int32_t>(expected.begin(), expected.end()));
}

TEST_F(DeepRender, UnwritableCountsFileFails) {
    ASSERT_EQ(run({"--counts", folder.file("missing/dir/c.npy"), "--size", "8x8"}), kRenderFailed);
    EXPECT_NE(err.str().find("c.npy"), std::string::npos) << err.str();
}

// In the order --view takes them: both x bounds, then both y bounds. Each pair first differs at
// the 24th decimal.
const char *const kDeepView[4] = {
    "-0.743643887037158704752192006114774", "-0.743643887037158704752191006114774",
    "0.131825904205311970493131556385139", "0.131825904205311970493132556385139"};

TEST_F(DeepRender, DeepViewFromTheCommandLineMatchesDirectIteration) {
    // 1e-24 wide: the doubles of each pair of bounds are equal.
    const std::string npy = folder.file("deep.npy");
    ASSERT_EQ(run({"--counts", npy, "--size", "24x18", "--limit", "20000", "--view", kDeepView[0], kDeepView[1],
                   kDeepView[2], kDeepView[3]}),
              kRenderOk)
        << err.str();
    const Npy read = readNpy(npy);
    ASSERT_EQ(read.counts.size(), 24u * 18u);
    PreciseRegion region;
    region.xMin = DeepReal(kDeepView[0]);
    region.xMax = DeepReal(kDeepView[1]);
    region.yMin = DeepReal(kDeepView[2]);
    region.yMax = DeepReal(kDeepView[3]);
    std::set<int> distinct(read.counts.begin(), read.counts.end());
    EXPECT_GE(distinct.size(), 20u) << "a plain picture proves little";
    int equal = 0, samples = 0;
    // Rows 1, 5, 9, 13, 17 and columns 2, 7, 12, 17, 22 give 25 samples.
    for (int row = 1; row < 18; row += 4) {
        for (int column = 2; column < 24; column += 5) {
            const DeepReal cx = region.xMin + column * (region.xMax - region.xMin) / 24;
            const DeepReal cy = region.yMax - row * (region.yMax - region.yMin) / 18;
            const int direct = preciseEscapeTime(cx, cy, 20000, gridBits(region) + 64);
            const int got = read.counts[static_cast<std::size_t>(row) * 24 + column];
            ++samples;
            equal += got == direct;
            // The tolerance is 2% of the direct count but at least 3: a count of 150 allows 3, one
            // of 1000 allows 20.
            EXPECT_NEAR(got, direct, std::max(3, direct / 50)) << column << "," << row;
        }
    }
    // With 25 samples, 95% means at least 24 exact matches, so a single pixel may differ.
    EXPECT_GE(equal * 100, samples * 95);
}

TEST_F(DeepRender, DeepViewFileRendersLikeTheCommandLine) {
    const auto both = renderBothWays({kDeepView[0], kDeepView[1], kDeepView[2], kDeepView[3]}, 20000);
    EXPECT_EQ(both.first.counts, both.second.counts);
}

// 1e-1000 round c = i: the real bounds lie below the smallest double, which
// the command line must take as numbers all the same.
TEST_F(DeepRender, BoundsBelowTheDoublesAreNumbersToo) {
    // In y the bounds are 1 - 6e-1001 and 1 + 4e-1001, which puts i off centre, 7.2 columns from
    // the left and 7.2 rows from the top. The point i itself never escapes, so a sample exactly on
    // it would reach the limit and break the check of the maximum below.
    const auto both = renderBothWays({"-3e-1001", "7e-1001", "0." + std::string(1000, '9') + "4",
                                      "1." + std::string(1000, '0') + "4"},
                                     3000);
    const Npy &line = both.first;
    // On an empty list max_element returns the end iterator, which must not be dereferenced.
    ASSERT_FALSE(line.counts.empty());
    EXPECT_EQ(line.counts, both.second.counts);
    // The spiral round i: every pixel escapes, after different counts.
    EXPECT_LT(*std::max_element(line.counts.begin(), line.counts.end()), 3000);
    EXPECT_GT(std::set<std::int32_t>(line.counts.begin(), line.counts.end()).size(), 5u);
}

TEST_F(DeepRender, DeepViewMustStillBeOrdered) {
    // The x bounds are swapped. As doubles they are equal, so this refusal and the accepted order
    // in the tests above together show that the bounds are compared at their full precision.
    EXPECT_EQ(run({"--counts", folder.file("x.npy"), "--view", kDeepView[1], kDeepView[0], kDeepView[2],
                   kDeepView[3]}),
              kRenderUsage);
    EXPECT_NE(err.str().find("XMIN < XMAX"), std::string::npos);
}

} // namespace
