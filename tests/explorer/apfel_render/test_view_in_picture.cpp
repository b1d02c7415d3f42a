// The renderer's pictures carry their view: a picture written by it opens as
// a view again (bounds exact), it renders from such a picture, and a picture
// without a view is refused with a clear message.
#include "explorer/apfel_render/png_file.h"
#include "explorer/apfel_render/render_tool.h"

#include "explorer/view/view.h"
#include "explorer/viewfile/view_any_file.h"

#include <gtest/gtest.h>

#include "support/scratch.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

class ViewInPicture : public testing::Test {
protected:
    int run(std::vector<std::string> args) {
        err.str("");
        return runRenderTool(args, out, err, false);
    }

    rendertest::ScratchFolder folder;
    std::ostringstream out, err;
};

TEST_F(ViewInPicture, ThePictureOpensAsItsViewBitForBit) {
    const std::string png = folder.file("deep.png");
    // More digits than a view file keeps.
    ASSERT_EQ(run({"--view", "-0.74364388703715874", "-0.74364388703715863", "0.13182590420531197",
                   "0.13182590420531208", "--limit", "3000", "--palette", "5", "--gray", "-s", "40x30", "-o", png}),
              kRenderOk)
        << err.str();
    MandelbrotView expected;
    ASSERT_TRUE(expected.setRegion(-0.74364388703715874, -0.74364388703715863, 0.13182590420531197,
                                   0.13182590420531208));
    MandelbrotView loaded;
    ASSERT_TRUE(loadViewFromAnyFile(loaded, orvel::STRING(png.c_str())));
    EXPECT_EQ(loaded.xMin, expected.xMin);
    EXPECT_EQ(loaded.xMax, expected.xMax);
    EXPECT_EQ(loaded.yMin, expected.yMin);
    EXPECT_EQ(loaded.yMax, expected.yMax);
    EXPECT_EQ(loaded.maxIterations, 3000);
    EXPECT_EQ(loaded.paletteIndex, 5u);
    EXPECT_TRUE(loaded.doGray);
}

TEST_F(ViewInPicture, RendersFromAPictureAsFromItsView) {
    const std::string first = folder.file("first.png"), again = folder.file("again.png");
    ASSERT_EQ(run({"--view", "-0.7600000000000001", "-0.73", "0.09", "0.115", "--limit", "700", "--mode", "2", "-s",
                   "64x48", "-o", first}),
              kRenderOk)
        << err.str();
    ASSERT_EQ(run({first, "-s", "64x48", "-o", again}), kRenderOk) << err.str();
    const rendertest::DecodedPng a = rendertest::readPng(first), b = rendertest::readPng(again);
    ASSERT_EQ(b.width, 64);
    EXPECT_EQ(a.pixels, b.pixels);
    // And the second picture carries the view once more.
    MandelbrotView loaded;
    ASSERT_TRUE(loadViewFromAnyFile(loaded, orvel::STRING(again.c_str())));
    EXPECT_EQ(loaded.xMin, -0.7600000000000001);
    EXPECT_EQ(loaded.colorMode, 2);
}

TEST_F(ViewInPicture, APictureWithoutViewIsRefused) {
    const std::string plain = folder.file("plain.png"), out = folder.file("out.png");
    Picture picture;
    picture.resize(4, 3);
    std::string error;
    ASSERT_TRUE(writePngFile(plain, picture, error)) << error;
    EXPECT_EQ(run({plain, "-o", out}), kRenderFailed);
    EXPECT_NE(err.str().find("plain.png"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("carries no view"), std::string::npos) << err.str();
}

} // namespace
