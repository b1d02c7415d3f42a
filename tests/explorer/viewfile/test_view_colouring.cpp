// The depth colouring in view files: written only when in use (a file of the
// count colourings keeps its exact bytes), read back as it was, a file
// without it gives the count colouring, and bad values are reported.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "explorer/viewfile/view_colouring_attributes.h"
#include "explorer/viewfile/view_document.h"
#include "explorer/viewfile/view_load.h"
#include "explorer/viewfile/view_png.h"
#include "orvel/core/exceptions.h"

namespace {

const char *const kNewNames[] = {kAttributeColourScale, kAttributeCycleDensity, kAttributeCyclePhase,
                                 kAttributeLogCount,    kAttributeSmooth,       kAttributeDistance,
                                 kAttributeSlope,       kAttributeLightAngle,   kAttributeLightHeight};

TEST(ViewColouring, CountColouringsWriteTheNineAttributesOnly) {
    MandelbrotView view;
    view.colorMode = 2;
    view.paletteIndex = 7;
    view.doGray = true;
    view.depth.density = 99.0; // a setting of a scale not in use changes nothing
    const std::string text = generateViewText(view).c_str();
    EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\n<mandelbrot>\n"
                    "<area xMin=\"-2\" xMax=\"0.5\" yMin=\"-1.25\" yMax=\"1.25\" maxInterations=\"128\" "
                    "paletteIndex=\"7\" colorMode=\"2\" doGray=\"true\" centerColor=\"0\" />\n</mandelbrot>");
}

TEST(ViewColouring, EveryChoiceReadsBackAsWritten) {
    DepthColouring cyclic;
    cyclic.scale = ColourScale::cyclic;
    cyclic.density = 24.5;
    cyclic.phase = 0.375;
    cyclic.logCount = true;
    DepthColouring lit = defaultDepthColouring();
    lit.distance = true;
    lit.slope = true;
    lit.lightAngle = -135.0;
    lit.lightHeight = 0.75;
    DepthColouring smoothOnly;
    smoothOnly.smooth = true;
    for (const DepthColouring &colouring : {cyclic, lit, smoothOnly}) {
        MandelbrotView view;
        view.maxIterations = 5000;
        view.depth = colouring;
        const std::string text = generateViewText(view).c_str();
        for (const char *name : kNewNames)
            EXPECT_NE(text.find(std::string(" ") + name + "=\""), std::string::npos) << name;
        MandelbrotView loaded;
        ASSERT_TRUE(applyViewText(loaded, text));
        EXPECT_TRUE(loaded.depth == colouring) << text;
        EXPECT_EQ(loaded.maxIterations, 5000);
    }
}

TEST(ViewColouring, AFileWithoutTheAttributesGivesTheCountColouring) {
    MandelbrotView view;
    view.depth = defaultDepthColouring();
    MandelbrotView plain;
    ASSERT_TRUE(applyViewText(view, generateViewText(plain).c_str()));
    EXPECT_FALSE(view.depth.inUse());
}

TEST(ViewColouring, UnknownScaleCountsAsTheDefaultAndBadNumbersAreReported) {
    const std::string start = "<mandelbrot><area xMin=\"-2\" xMax=\"0.5\" yMin=\"-1.25\" yMax=\"1.25\" "
                              "maxInterations=\"128\" paletteIndex=\"0\" colorMode=\"1\" doGray=\"false\" "
                              "centerColor=\"0\" ";
    MandelbrotView view;
    ASSERT_TRUE(applyViewText(view, start + "colourScale=\"spiral\" smooth=\"true\" cycleDensity=\"-3\" /></mandelbrot>"));
    EXPECT_EQ(view.depth.scale, ColourScale::limit);
    EXPECT_TRUE(view.depth.smooth);
    EXPECT_EQ(view.depth.density, DepthColouring().density);
    EXPECT_THROW(applyViewText(view, start + "lightAngle=\"north\" /></mandelbrot>"), orvel::LibraryException);
}

} // namespace
