// Pictures in the depth colourings: the counts are those of the plain
// colouring whatever the colouring; the plain colouring's pixels are what
// they always were; the set keeps the centre colour; the cyclic scale repeats;
// a deep view that the count scale paints nearly flat uses most of the
// palette; supersampled areas and tiles share one range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "explorer/apfel_render/area_render.h"
#include "explorer/apfel_render/picture.h"
#include "explorer/apfel_render/preview_range.h"
#include "explorer/colour/palette.h"
#include "explorer/picture/color_context.h"
#include "explorer/picture/row.h"
#include "explorer/view/deep_region.h"
#include "explorer/view/support/deep_views.h"
#include "explorer/view/view.h"

namespace {

// Renders small pictures under a list of colourings and compares their counts and pixels, and also
// asks ColorContext directly for single colours. A view carries its colouring in the depth member;
// rendered draws the whole view, while a ColorContext has to be prepared again after the view
// changes for its colours to follow. Checks on single colours feed in hand-picked smooth values,
// distances and slope angles, so they need no picture. The last tests measure how widely a deep
// picture spreads over the palette and whether a tile matches its place in the whole picture.
struct NamedColouring {
    const char *name;
    DepthColouring colouring;
};

// One object is changed step by step, so an entry keeps what was set before it until c is reset:
// "cyclic log smooth" still has density 7.5 and phase 0.25, while "slope only" has lost the light
// angle 200.
std::vector<NamedColouring> everyColouring() {
    std::vector<NamedColouring> all;
    DepthColouring c;
    all.push_back({"plain", c});
    c.smooth = true;
    all.push_back({"smooth", c});
    c.scale = ColourScale::cyclic;
    c.density = 7.5;
    c.phase = 0.25;
    all.push_back({"cyclic smooth", c});
    c.logCount = true;
    all.push_back({"cyclic log smooth", c});
    c = DepthColouring();
    c.scale = ColourScale::automatic;
    all.push_back({"auto", c});
    c.smooth = true;
    c.distance = true;
    all.push_back({"auto smooth distance", c});
    c.slope = true;
    c.lightAngle = 200.0;
    all.push_back({"auto smooth distance slope", c});
    c = DepthColouring();
    c.slope = true;
    all.push_back({"slope only", c});
    return all;
}

MandelbrotView homeView(int limit) {
    MandelbrotView view;
    view.maxIterations = limit;
    return view;
}

MandelbrotView seahorseView(const char *width, int limit) {
    MandelbrotView view;
    view.maxIterations = limit;
    const PreciseRegion region = squareAround(seahorseX(), seahorseY(), DeepReal(width));
    EXPECT_TRUE(setPreciseRegion(view, region));
    return view;
}

Picture rendered(const MandelbrotView &view, int width, int height) {
    Picture picture;
    picture.resize(width, height);
    renderPicture(view, computeCount, 2, picture);
    return picture;
}

TEST(DepthColouring, CountsAreTheSameWithEveryColouringInBothRegimes) {
    for (const MandelbrotView &base : {homeView(300), seahorseView("1e-20", 12000)}) {
        const Picture plain = rendered(base, 64, 48);
        for (const NamedColouring &c : everyColouring()) {
            SCOPED_TRACE(c.name);
            MandelbrotView view = base;
            view.depth = c.colouring;
            const Picture picture = rendered(view, 64, 48);
            EXPECT_EQ(picture.counts, plain.counts);
            // The plain entry is in the list too and has the same pixels as the reference, so it
            // is left out of this check.
            if (c.colouring.inUse())
                EXPECT_NE(picture.pixels, plain.pixels);
        }
    }
}

TEST(DepthColouring, PlainColouringKeepsEveryPixelAndNoExtras) {
    for (int mode : {0, 1, 2, 7})
        for (std::uint64_t palette : {0u, 5u, 12u})
            for (bool gray : {false, true}) {
                MandelbrotView view = homeView(200);
                view.colorMode = mode;
                view.paletteIndex = palette;
                view.doGray = gray;
                ColorContext colors;
                colors.prepare(view);
                // Counts from 0 to the limit 200 need 201 cells, so the row also covers the count
                // of a pixel that never escaped.
                std::vector<int> counts(201);
                for (int n = 0; n <= 200; ++n)
                    counts[n] = n;
                std::vector<std::uint32_t> plain(201), depth(201);
                colorRow(colors, 201, counts.data(), plain.data());
                // An empty ExtrasRow carries no smooth values, distances or slopes; the plain
                // colouring has to manage without them.
                colorDepthRow(colors, 201, counts.data(), ExtrasRow{}, depth.data());
                EXPECT_EQ(depth, plain) << "mode " << mode << " palette " << palette << " grey " << gray;
            }
    const Picture picture = rendered(homeView(100), 40, 30);
    EXPECT_TRUE(picture.smooth.empty() && picture.distance.empty() && picture.slope.empty());
}

TEST(DepthColouring, TheSetKeepsTheCentreColourUnderEveryColouring) {
    for (const NamedColouring &c : everyColouring()) {
        MandelbrotView view = homeView(100);
        view.depth = c.colouring;
        view.centerColor = 4;
        const Picture picture = rendered(view, 60, 40);
        int inside = 0;
        for (std::size_t i = 0; i < picture.counts.size(); ++i)
            if (picture.counts[i] == 100) {
                ++inside;
                EXPECT_EQ(picture.pixels[i], centerColors[4]) << c.name;
            }
        // With too few inside pixels the comparison above would pass without having tested much;
        // the picture has 2400 pixels in total.
        EXPECT_GT(inside, 100) << c.name;
    }
}

TEST(DepthColouring, CyclicScaleRepeatsEveryDensityAndShiftsByThePhase) {
    MandelbrotView view = homeView(1000);
    view.colorMode = 0;
    view.depth.scale = ColourScale::cyclic;
    view.depth.smooth = true;
    // With density 40, v + 40 is one turn of the palette further and v + 400 ten turns, both back
    // at the same colour. A phase of 0.25 is a quarter turn, as far as v + 10.
    view.depth.density = 40.0;
    ColorContext colors;
    colors.prepare(view);
    ColorContext shifted;
    view.depth.phase = 0.25;
    // colors was prepared before the phase changed and keeps the old one, which lets the two be
    // compared.
    shifted.prepare(view);
    for (float v : {1.5f, 17.25f, 39.0f, 123.5f}) {
        SCOPED_TRACE(v);
        // The count stays 3 throughout: with smooth on, the colour has to follow v.
        EXPECT_EQ(colors.depthPixelColor(3, v, 0.0f, 0.0f), colors.depthPixelColor(3, v + 40.0f, 0.0f, 0.0f));
        EXPECT_EQ(colors.depthPixelColor(3, v, 0.0f, 0.0f), colors.depthPixelColor(3, v + 400.0f, 0.0f, 0.0f));
        EXPECT_EQ(shifted.depthPixelColor(3, v, 0.0f, 0.0f), colors.depthPixelColor(3, v + 10.0f, 0.0f, 0.0f));
    }
}

TEST(DepthColouring, DistanceDarkensTheFilamentsAndSlopeFollowsTheLight) {
    MandelbrotView view = homeView(100);
    view.depth.distance = true;
    ColorContext colors;
    colors.prepare(view);
    const auto brightness = [](std::uint32_t p) { return (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF); };
    EXPECT_EQ(brightness(colors.depthPixelColor(60, 0.0f, 0.0f, 0.0f)), 0u);
    EXPECT_LT(brightness(colors.depthPixelColor(60, 0.0f, 0.2f, 0.0f)),
              brightness(colors.depthPixelColor(60, 0.0f, 0.8f, 0.0f)));
    // The effect of the distance levels off, so 5 and 50 give one colour.
    EXPECT_EQ(colors.depthPixelColor(60, 0.0f, 5.0f, 0.0f), colors.depthPixelColor(60, 0.0f, 50.0f, 0.0f));

    // Distance is switched off first, since the zero distance passed below would otherwise turn
    // both colours black.
    view.depth = DepthColouring();
    view.depth.slope = true;
    view.depth.lightAngle = 90.0;
    colors.prepare(view);
    // acos(0) is pi / 2. The slope angle is in radians and the light angle in degrees, so this one
    // faces the light at 90 and its negative faces away.
    const double up = std::acos(0.0);
    EXPECT_GT(brightness(colors.depthPixelColor(60, 0.0f, 0.0f, static_cast<float>(up))),
              brightness(colors.depthPixelColor(60, 0.0f, 0.0f, static_cast<float>(-up))));
}

// The share of the palette's colours (3 segments of 256 brightnesses) that a
// picture's escaped pixels use, and the largest share of them in one colour.
struct PaletteUse {
    double entriesUsed = 0.0;
    double largestShare = 0.0;
};

PaletteUse paletteUse(const Picture &picture, int limit) {
    std::map<std::uint32_t, int> colours;
    int escaped = 0;
    for (std::size_t i = 0; i < picture.counts.size(); ++i)
        if (picture.counts[i] < limit) {
            ++colours[picture.pixels[i]];
            ++escaped;
        }
    PaletteUse use;
    int largest = 0;
    for (const auto &entry : colours)
        largest = std::max(largest, entry.second);
    // The palette counts as 768 entries, so the bound of 0.8 in the test below asks for at least
    // 615 different colours.
    use.entriesUsed = static_cast<double>(colours.size()) / (3 * 256);
    // With no escaped pixel the share takes its worst value, which avoids a division by zero and
    // fails an upper bound on it.
    use.largestShare = escaped ? static_cast<double>(largest) / escaped : 1.0;
    return use;
}

// A deep view in seahorse valley: its counts lie in a narrow band far from 0
// and from the limit, which count / limit paints nearly in one colour.
TEST(DepthColouring, DefaultColouringUsesMostOfThePaletteDeepInSeahorseValley) {
    MandelbrotView view = seahorseView("1e-30", 50000);
    const Picture plain = rendered(view, 160, 120);
    const PaletteUse before = paletteUse(plain, 50000);
    view.depth = defaultDepthColouring();
    const Picture picture = rendered(view, 160, 120);
    const PaletteUse after = paletteUse(picture, 50000);
    RecordProperty("plain_entries_used", std::to_string(before.entriesUsed));
    RecordProperty("plain_largest_share", std::to_string(before.largestShare));
    RecordProperty("default_entries_used", std::to_string(after.entriesUsed));
    RecordProperty("default_largest_share", std::to_string(after.largestShare));
    std::printf("plain: %.3f of the entries, largest share %.3f; default: %.3f, %.4f\n", before.entriesUsed,
                before.largestShare, after.entriesUsed, after.largestShare);
    // This guards the premise: were the plain picture not nearly flat, the other two checks would
    // prove little. If all 19200 pixels escape, one colour covers more than 3840 of them here, but
    // fewer than 192 with the default colouring.
    EXPECT_GT(before.largestShare, 0.2);
    EXPECT_GT(after.entriesUsed, 0.8);
    EXPECT_LT(after.largestShare, 0.01);
}

// Supersampled pictures and tiles take the automatic range from a preview of
// the whole picture, never from their own pixels: a tile equals its part of
// the picture rendered in one piece.
TEST(DepthColouring, TilesShareTheWholePicturesRange) {
    MandelbrotView view = homeView(400);
    ASSERT_TRUE(view.setRegion(-0.8, -0.7, 0.05, 0.15));
    view.depth = defaultDepthColouring();
    Picture whole;
    renderArea(view, wholePicture(90, 60), 1, 2, whole);
    Picture tile;
    // This is the part of the 90 by 60 picture that starts at column 30, row 20, and is 40 wide
    // and 25 high. Its first pixel is number 20 * 90 + 30 = 1830 of the whole picture.
    renderArea(view, PictureArea{90, 60, 30, 20, 40, 25}, 1, 2, tile);
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 40; ++column)
            ASSERT_EQ(tile.pixels[row * 40 + column], whole.pixels[(row + 20) * 90 + column + 30])
                << column << "," << row;
    // The range is the preview's, which the picture does not see beyond.
    const std::vector<double> range = previewRange({view}, 90, 60, 2);
    Picture fixed;
    // Handing over the preview's range explicitly has to change nothing compared with the first
    // call, which was given no range.
    renderArea(view, wholePicture(90, 60), 1, 2, fixed, nullptr, &range);
    EXPECT_EQ(fixed.pixels, whole.pixels);
}

} // namespace
