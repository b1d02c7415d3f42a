// View files of deep views: the bounds come back exactly, the file opens deep,
// and a view of the double regime is written as it always was.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "explorer/view/deep_region.h"
#include "explorer/viewfile/view_document.h"
#include "explorer/viewfile/view_load.h"
#include "orvel/core/numbers.h"

namespace {

// Builds a square of side width around a fixed centre: the offsets w/3 and 2w/3 add up to w, as do
// w/7 and 6w/7. The centre is parsed from text because a double would keep only about 16 of its 33
// digits.
PreciseRegion deepRegion(const char *width) {
    const DeepReal cx("-0.743643887037158704752191506114774"), cy("0.131825904205311970493132056385139");
    const DeepReal w(width);
    PreciseRegion r;
    // A third of the width off centre, so that the bounds have long expansions.
    r.xMin = cx - w / 3;
    r.xMax = cx + w * 2 / 3;
    r.yMin = cy - w / 7;
    r.yMax = cy + w * 6 / 7;
    return r;
}

MandelbrotView reload(const MandelbrotView &view) {
    std::istringstream stream(generateViewText(view).c_str());
    MandelbrotView loaded;
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot stand in a
    // function that returns a view.
    EXPECT_TRUE(loadViewStream(loaded, stream));
    return loaded;
}

TEST(DeepViewFile, RoundTripAt1e300IsExact) {
    // From a width doubles near 0.74 can still resolve (their spacing is about 1.1e-16) to
    // 1e-1000, which is below the smallest double, so no step of the round trip may pass through
    // one.
    for (const char *width : {"1e-12", "1e-60", "1e-300", "1e-1000"}) {
        SCOPED_TRACE(width);
        MandelbrotView view;
        // Neither 50000 nor palette 4 is the initial value (128 and 0), so finding them after the
        // reload shows that they came from the file.
        view.setMaxIterations(50000);
        view.paletteIndex = 4;
        ASSERT_TRUE(setPreciseRegion(view, deepRegion(width)));
        const MandelbrotView loaded = reload(view);
        // ASSERT, because the comparisons below dereference preciseRegion.
        ASSERT_TRUE(loaded.preciseRegion);
        EXPECT_EQ(loaded.preciseRegion->xMin, view.preciseRegion->xMin);
        EXPECT_EQ(loaded.preciseRegion->xMax, view.preciseRegion->xMax);
        EXPECT_EQ(loaded.preciseRegion->yMin, view.preciseRegion->yMin);
        EXPECT_EQ(loaded.preciseRegion->yMax, view.preciseRegion->yMax);
        EXPECT_EQ(loaded.maxIterations, 50000);
        EXPECT_EQ(loaded.paletteIndex, 4u);
        // Saved again, byte for byte the same file.
        EXPECT_EQ(std::string(generateViewText(loaded).c_str()), std::string(generateViewText(view).c_str()));
    }
}

TEST(DeepViewFile, DeepBoundsStayInTheSameAttributesAsPlainDecimals) {
    MandelbrotView view;
    ASSERT_TRUE(setPreciseRegion(view, deepRegion("1e-300")));
    const std::string text = generateViewText(view).c_str();
    // These are the leading digits of the centre; an offset of a third of 1e-300 changes nothing
    // until about the 300th decimal.
    EXPECT_NE(text.find("<area xMin=\"-0.7436438870371587047521915061147"), std::string::npos) << text;
    EXPECT_EQ(text.find("e-"), std::string::npos) << "no exponents";
}

TEST(DeepViewFile, DoubleRegimeFilesAreUnchanged) {
    MandelbrotView view;
    // The comparison is exact, so attribute order, line breaks and the spelling maxInterations are
    // all held fixed.
    EXPECT_EQ(std::string(generateViewText(view).c_str()),
              "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\n<mandelbrot>\n<area xMin=\"-2\" xMax=\"0.5\" "
              "yMin=\"-1.25\" yMax=\"1.25\" maxInterations=\"128\" paletteIndex=\"0\" colorMode=\"1\" "
              "doGray=\"false\" centerColor=\"0\" />\n</mandelbrot>");
    // A shallow file with many digits still opens in the double regime, with
    // the number reader's doubles.
    std::istringstream stream(
        "<mandelbrot><area xMin=\"-0.7436438870371587047521915061147\" xMax=\"-0.74\" yMin=\"0.1\" "
        "yMax=\"0.2\" maxInterations=\"100\" paletteIndex=\"0\" colorMode=\"1\" doGray=\"false\" "
        "centerColor=\"0\" /></mandelbrot>");
    MandelbrotView loaded;
    ASSERT_TRUE(loadViewStream(loaded, stream));
    // The region is about 0.0036 wide: many digits in a bound do not by themselves make a view
    // deep.
    EXPECT_FALSE(loaded.preciseRegion);
    EXPECT_EQ(loaded.xMin, orvel::getDoubleValue("-0.7436438870371587047521915061147"));
}

TEST(DeepViewFile, DeepFileThatIsUnorderedChangesNothing) {
    MandelbrotView view;
    ASSERT_TRUE(setPreciseRegion(view, deepRegion("1e-40")));
    std::string text = generateViewText(view).c_str();
    // Swap xMin and xMax.
    const auto quote = [&](const std::string &name) {
        // Skips the name, the equals sign and the opening quote: for xMin, 4 + 2 characters. The
        // pair holds the value's offset and length.
        const std::size_t at = text.find(name + "=\"") + name.size() + 2;
        return std::make_pair(at, text.find('"', at) - at);
    };
    const auto a = quote("xMin"), b = quote("xMax");
    const std::string xMin = text.substr(a.first, a.second), xMax = text.substr(b.first, b.second);
    // xMax stands later in the text, so it is replaced first; a value of another length there
    // leaves the offsets of xMin valid.
    text.replace(b.first, b.second, xMin);
    text.replace(a.first, a.second, xMax);
    std::istringstream stream(text);
    MandelbrotView loaded;
    EXPECT_FALSE(loadViewStream(loaded, stream));
    EXPECT_FALSE(loaded.preciseRegion);
    // A refused load returns false instead of throwing, and the view keeps its home bounds.
    EXPECT_EQ(loaded.xMin, homeRegion.xMin);
}

} // namespace
