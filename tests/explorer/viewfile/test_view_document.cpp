// The text of a view file: the exact bytes for the initial view, the way each
// kind of value is written, the line ends on the disk of each platform, and
// that a saved view reads back as the same view.
#include "explorer/viewfile/view_document.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "explorer/viewfile/view_load.h"
#include "explorer/viewfile/view_save.h"
#include "orvel/xml/any.h"
#include "orvel/xml/mark.h"
#include "explorer/viewfile/support/temp_folder.h"

namespace {

using orvel::STRING;

const std::string kInitialLines[] = {
    R"(<?xml version="1.0" encoding="iso-8859-1" ?>)",
    R"(<mandelbrot>)",
    R"(<area xMin="-2" xMax="0.5" yMin="-1.25" yMax="1.25" maxInterations="128" paletteIndex="0" colorMode="1" doGray="false" centerColor="0" />)",
    R"(</mandelbrot>)",
};

std::string joinLines(const std::string &separator) {
    return kInitialLines[0] + separator + kInitialLines[1] + separator + kInitialLines[2] + separator +
           kInitialLines[3];
}

TEST(ViewText, InitialViewGivesTheFourLines) {
    EXPECT_EQ(std::string(generateViewText(MandelbrotView()).c_str()), joinLines("\n"));
}

TEST(ViewText, DocumentHoldsDeclarationAndOneAreaInOneRoot) {
    auto document = buildViewDocument(MandelbrotView(), STRING("x.Apfel"));
    EXPECT_STREQ(document->fileName.c_str(), "x.Apfel");
    ASSERT_EQ(document->getNumObjects(), 2u);
    EXPECT_NE(dynamic_cast<orvel::xml::Declaration *>(document->getElement(std::size_t{0})), nullptr);
    const orvel::xml::Element *root = document->getRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->getTag().c_str(), "mandelbrot");
    EXPECT_EQ(root->getNumAttributes(), 0u);
    ASSERT_EQ(root->getNumObjects(), 1u);
    const orvel::xml::Element *area = root->getElement(std::size_t{0});
    EXPECT_STREQ(area->getTag().c_str(), "area");
    EXPECT_EQ(area->getNumObjects(), 0u);
    EXPECT_EQ(area->getNumAttributes(), 9u);
}

struct AreaCase {
    const char *what;
    MandelbrotView view;
    const char *areaLine;
};

MandelbrotView makeView(Region region, int limit, std::uint64_t palette, int mode, bool gray,
                        std::uint64_t center) {
    MandelbrotView view;
    view.xMin = region.xMin;
    view.xMax = region.xMax;
    view.yMin = region.yMin;
    view.yMax = region.yMax;
    view.maxIterations = limit;
    view.paletteIndex = palette;
    view.colorMode = mode;
    view.doGray = gray;
    view.centerColor = center;
    return view;
}

class AreaLine : public testing::TestWithParam<AreaCase> {};

TEST_P(AreaLine, WritesEachValueInItsForm) {
    std::string text = generateViewText(GetParam().view).c_str();
    std::string expected = kInitialLines[0] + "\n" + kInitialLines[1] + "\n" + GetParam().areaLine + "\n" +
                           kInitialLines[3];
    EXPECT_EQ(text, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Views, AreaLine,
    testing::Values(
        AreaCase{"every value changed", makeView({-0.75, -0.625, 0.125, 0.25}, 1000, 12, 2, true, 14),
                 R"(<area xMin="-0.75" xMax="-0.625" yMin="0.125" yMax="0.25" maxInterations="1000" paletteIndex="12" colorMode="2" doGray="true" centerColor="14" />)"},
        // Bounds show up to 15 fractional digits of the exact binary value.
        AreaCase{"bounds at full precision", makeView({-1.0 / 3.0, 0.1, -2.0 / 3.0, 1e-7}, 128, 0, 1, false, 0),
                 R"(<area xMin="-0.333333333333333" xMax="0.1" yMin="-0.666666666666667" yMax="0.0000001" maxInterations="128" paletteIndex="0" colorMode="1" doGray="false" centerColor="0" />)"},
        // Whatever the view holds is written as it is; the reader makes it safe.
        AreaCase{"values outside their tables", makeView({-2, 0.5, -1.25, 1.25}, -5, 18446744073709551615u, -7, false, 99),
                 R"(<area xMin="-2" xMax="0.5" yMin="-1.25" yMax="1.25" maxInterations="-5" paletteIndex="18446744073709551615" colorMode="-7" doGray="false" centerColor="99" />)"}),
    [](const testing::TestParamInfo<AreaCase> &info) {
        std::string name;
        for (const char *p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(ViewFileBytes, SavedFileHasThePlatformsLineEnds) {
    viewtest::TempFolder folder;
    std::string name = folder.file("initial.Apfel");
    saveViewFile(MandelbrotView(), STRING(name.c_str()));
#ifdef _WIN32
    // The text-mode stream writes CR LF, and nothing after the last line.
    EXPECT_EQ(viewtest::readBytes(name), joinLines("\r\n"));
#else
    EXPECT_EQ(viewtest::readBytes(name), joinLines("\n"));
#endif
}

class RoundTrip : public testing::TestWithParam<MandelbrotView> {};

TEST_P(RoundTrip, LoadingASavedViewGivesItBack) {
    const MandelbrotView &saved = GetParam();
    viewtest::TempFolder folder;
    std::string name = folder.file("round.Apfel");
    saveViewFile(saved, STRING(name.c_str()));

    MandelbrotView loaded;
    EXPECT_TRUE(loadViewFile(loaded, STRING(name.c_str())));
    // 15 fractional digits: equal to within half a unit of the last one.
    EXPECT_NEAR(loaded.xMin, saved.xMin, 6e-16);
    EXPECT_NEAR(loaded.xMax, saved.xMax, 6e-16);
    EXPECT_NEAR(loaded.yMin, saved.yMin, 6e-16);
    EXPECT_NEAR(loaded.yMax, saved.yMax, 6e-16);
    EXPECT_EQ(loaded.maxIterations, saved.maxIterations);
    EXPECT_EQ(loaded.paletteIndex, saved.paletteIndex);
    EXPECT_EQ(loaded.colorMode, saved.colorMode);
    EXPECT_EQ(loaded.doGray, saved.doGray);
    EXPECT_EQ(loaded.centerColor, saved.centerColor);
}

INSTANTIATE_TEST_SUITE_P(
    Views, RoundTrip,
    testing::Values(MandelbrotView(), makeView({-0.75, -0.625, 0.125, 0.25}, 1000, 12, 2, true, 14),
                    makeView({-1.0 / 3.0, 0.1, -2.0 / 3.0, 1e-7}, kMaxIterationsCap, 5, 0, true, 7),
                    // A deep zoom: the region is only 1e-13 wide.
                    makeView({-0.7436438870372, -0.7436438870371, 0.1318259042124, 0.1318259042125}, 5000, 3,
                             1, false, 2)));

}  // namespace
