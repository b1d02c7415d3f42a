// Colouring: rounding, count scaling in the three modes, the segment values and
// the pixel colour rules, checked with hand-worked values for a limit of 128.
#include "explorer/picture/color_context.h"
#include "explorer/colour/color_scale.h"
#include "explorer/colour/palette.h"
#include "explorer/view/view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

TEST(Nearest, RoundsHalfAwayFromZero) {
    const struct {
        double v;
        std::int64_t expected;
    } cases[] = {{0.0, 0},     {0.49, 0},     {0.5, 1},       {1.5, 2},     {2.5, 3},      {-0.49, 0},
                 {-0.5, -1},   {-1.5, -2},    {-2.5, -3},     {254.5, 255}, {99.57, 100},  {255.0, 255},
                 {1e15, 1000000000000000}, {-7.9, -8}};
    for (const auto &c : cases)
        EXPECT_EQ(nearest(c.v), c.expected) << c.v;
}

TEST(Nearest, UnrepresentableValuesStayDefined) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(nearest(nan), 0);
    EXPECT_EQ(nearest(inf), INT64_MAX);
    EXPECT_EQ(nearest(-inf), INT64_MIN);
    EXPECT_EQ(nearest(1e300), INT64_MAX);
    EXPECT_EQ(nearest(-1e300), INT64_MIN);
    EXPECT_EQ(nearest(9223372036854775808.0), INT64_MAX);
    EXPECT_EQ(nearest(-9223372036854775808.0), INT64_MIN);
}

TEST(ColorByte, ClampsToAByte) {
    const struct {
        double v;
        unsigned expected;
    } cases[] = {{0.0, 0}, {12.5, 13}, {254.49, 254}, {254.5, 255}, {255.4, 255}, {300.0, 255}, {-0.4, 0},
                 {-3.0, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}, {-1e300, 0}, {1e300, 255}};
    for (const auto &c : cases)
        EXPECT_EQ(colorByte(c.v), c.expected) << c.v;
}

TEST(ColorModeValue, ScalesCountsOntoTheByteRange) {
    for (int mode : {0, 1, 2}) {
        EXPECT_EQ(colorModeValue(0, 128, mode), 0.0) << mode;
        EXPECT_EQ(colorModeValue(128, 128, mode), 255.0) << mode;
    }
    EXPECT_EQ(colorModeValue(64, 128, 0), 127.5);
    // Mode 1 is the fourth root: a sixteenth of the limit is half the range.
    EXPECT_EQ(colorModeValue(8, 128, 1), 127.5);
    EXPECT_NEAR(colorModeValue(1, 9, 2), 255.0 * std::log10(2.0), 1e-12);
}

TEST(ColorModeValue, EveryOtherModeIsLog) {
    for (int mode : {3, -1, 1000, INT32_MIN}) {
        for (int count : {1, 42, 86, 127})
            EXPECT_EQ(colorModeValue(count, 128, mode), colorModeValue(count, 128, 2)) << mode << " " << count;
        EXPECT_STREQ(colorModeName(mode), "Log");
    }
    EXPECT_STREQ(colorModeName(0), "Linear");
    EXPECT_STREQ(colorModeName(1), "Square Root");
    EXPECT_STREQ(colorModeName(2), "Log");
}

ColorContext prepared(int maxIterations, int colorMode, std::uint64_t palette = 0, bool gray = false,
                      std::uint64_t center = 0) {
    MandelbrotView view;
    view.maxIterations = maxIterations;
    view.colorMode = colorMode;
    view.paletteIndex = palette;
    view.doGray = gray;
    view.centerColor = center;
    ColorContext colors;
    colors.prepare(view);
    return colors;
}

struct SegmentCase {
    int colorMode;
    double lowValue, highValue, tolerance;
};

class Segments : public testing::TestWithParam<SegmentCase> {};

TEST_P(Segments, ThresholdsAtThirdsOfTheLimit) {
    const SegmentCase &c = GetParam();
    ColorContext colors = prepared(128, c.colorMode);
    EXPECT_EQ(colors.lowLimit, 43);
    EXPECT_EQ(colors.highLimit, 85);
    EXPECT_NEAR(colors.lowValue, c.lowValue, c.tolerance);
    EXPECT_NEAR(colors.highValue, c.highValue, c.tolerance);
    // Each segment map stretches its part of the scale onto the whole byte.
    EXPECT_EQ(colors.segmentMaps[0].map(0.0), 0.0);
    EXPECT_NEAR(colors.segmentMaps[0].map(colors.lowValue), 255.0, 1e-9);
    EXPECT_EQ(colors.segmentMaps[1].map(colors.lowValue), 0.0);
    EXPECT_NEAR(colors.segmentMaps[1].map(colors.highValue), 255.0, 1e-9);
    EXPECT_EQ(colors.segmentMaps[2].map(colors.highValue), 0.0);
    EXPECT_NEAR(colors.segmentMaps[2].map(255.0), 255.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Modes, Segments,
                         testing::Values(SegmentCase{0, 85.6640625, 169.3359375, 0.0},
                                         SegmentCase{1, 194.135, 230.193, 1e-3},
                                         SegmentCase{2, 154.172, 215.129, 1e-3}));

TEST(SegmentLimits, SmallAndLargeLimits) {
    const struct {
        int maxIterations, lowLimit, highLimit;
    } cases[] = {{3, 1, 2}, {1, 0, 1}, {2, 1, 1}, {4, 1, 3}, {5, 2, 3}, {0, 0, 0}, {-5, -2, -3},
                 // 2 * limit must not overflow 32 bits.
                 {INT32_MAX, 715827882, 1431655765}};
    for (const auto &c : cases) {
        ColorContext colors = prepared(c.maxIterations, 1);
        EXPECT_EQ(colors.lowLimit, c.lowLimit) << c.maxIterations;
        EXPECT_EQ(colors.highLimit, c.highLimit) << c.maxIterations;
    }
}

struct PixelCase {
    int maxIterations, colorMode;
    std::uint64_t palette;
    bool gray;
    std::uint64_t center;
    int count;
    std::uint32_t expected;
};

class PixelColors : public testing::TestWithParam<PixelCase> {};

TEST_P(PixelColors, FollowTheRules) {
    const PixelCase &c = GetParam();
    ColorContext colors = prepared(c.maxIterations, c.colorMode, c.palette, c.gray, c.center);
    EXPECT_EQ(colors.pixelColor(c.count), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Worked, PixelColors,
    testing::Values(
        // Mode 1, palette 0: red, green and blue ramps, yellow inside.
        PixelCase{128, 1, 0, false, 0, 1, 0xFF640000}, PixelCase{128, 1, 0, false, 0, 43, 0xFFFF0000},
        PixelCase{128, 1, 0, false, 0, 44, 0xFF000800}, PixelCase{128, 1, 0, false, 0, 50, 0xFF003500},
        PixelCase{128, 1, 0, false, 0, 85, 0xFF00FF00}, PixelCase{128, 1, 0, false, 0, 100, 0xFF000062},
        PixelCase{128, 1, 0, false, 0, 128, 0xFFFFFF00},
        // Grey: one continuous ramp; the inside keeps the centre colour.
        PixelCase{128, 0, 0, true, 0, 10, 0xFF141414}, PixelCase{128, 0, 0, true, 0, 127, 0xFFFDFDFD},
        PixelCase{128, 0, 0, true, 0, 128, 0xFFFFFF00}, PixelCase{128, 0, 5, true, 3, 43, 0xFF565656},
        PixelCase{128, 0, 0, true, 1, 128, 0xFF000000},
        // Mode 2, palette 0.
        PixelCase{128, 2, 0, false, 0, 42, 0xFFFC0000}, PixelCase{128, 2, 0, false, 0, 86, 0xFF000007},
        // Palette 12: three grey ramps, each up to white.
        PixelCase{128, 1, 12, false, 0, 43, 0xFFFFFFFF}, PixelCase{128, 1, 12, false, 0, 44, 0xFF080808},
        PixelCase{128, 1, 12, false, 0, 85, 0xFFFFFFFF},
        // Limit 3: counts 1 and 2 each fill a whole segment at full brightness.
        PixelCase{3, 0, 0, false, 0, 1, 0xFFFF0000}, PixelCase{3, 0, 0, false, 0, 2, 0xFF00FF00},
        PixelCase{3, 0, 0, false, 4, 3, 0xFF0000FF},
        // Indices past the tables wrap into them instead of reading beyond.
        PixelCase{128, 1, 13, false, 15, 128, 0xFFFFFF00}, PixelCase{128, 1, 13, false, 15, 43, 0xFFFF0000},
        PixelCase{128, 1, 14, false, 16, 128, 0xFF000000}, PixelCase{128, 1, 14, false, 16, 43, 0xFF0000FF},
        // Counts that do not fit the limit (stored counts of an older picture)
        // clamp to full brightness instead of wrapping round.
        PixelCase{10, 0, 0, true, 0, 1000, 0xFFFFFFFF}, PixelCase{10, 0, 0, false, 0, 1000, 0xFF0000FF},
        // Degenerate limits give defined colours.
        PixelCase{1, 1, 0, false, 0, 0, 0xFF000000}, PixelCase{0, 1, 0, true, 0, 5, 0xFFFFFFFF},
        PixelCase{0, 1, 0, false, 2, 0, 0xFF808080}));

TEST(PixelColors, LogModesAgree) {
    ColorContext log2 = prepared(128, 2), log3 = prepared(128, 3), logMinus = prepared(128, -1);
    for (int count = 1; count <= 128; ++count) {
        EXPECT_EQ(log3.pixelColor(count), log2.pixelColor(count)) << count;
        EXPECT_EQ(logMinus.pixelColor(count), log2.pixelColor(count)) << count;
    }
}

TEST(PixelColors, CenterColorsAtTheLimit) {
    const std::uint32_t expected[kCenterColorCount] = {0xFFFFFF00, 0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFF0000FF,
                                                       0xFFFF0000, 0xFF00FF00, 0xFFFF00FF, 0xFF00FFFF, 0xFF800000,
                                                       0xFF008000, 0xFF000080, 0xFF808000, 0xFF800080, 0xFF008080};
    for (std::uint64_t index = 0; index < kCenterColorCount; ++index) {
        EXPECT_EQ(prepared(128, 1, 0, false, index).pixelColor(128), expected[index]) << index;
        EXPECT_EQ(prepared(128, 1, 0, true, index).pixelColor(128), expected[index]) << index;
    }
}

TEST(PixelColors, PalettesGiveEachSegmentItsChannels) {
    enum : std::uint32_t { R = 0xFF0000, G = 0x00FF00, B = 0x0000FF };
    const std::uint32_t expected[kPaletteCount][3] = {
        {R, G, B},         {B, R, G},         {G, B, R},         {G | B, R | G, R | B}, {R | G, R | B, G | B},
        {R | B, G | B, R | G}, {R, B, G},     {G, R, B},         {B, G, R},             {G | B, R | B, R | G},
        {R | G, G | B, R | B}, {R | B, R | G, G | B}, {R | G | B, R | G | B, R | G | B}};
    for (std::uint64_t palette = 0; palette < kPaletteCount; ++palette) {
        // Linear mode at limit 300: the segment ends (100, 200) and count 299 are
        // at or near full brightness, so each shows the segment's channels.
        ColorContext colors = prepared(300, 0, palette);
        const int counts[3] = {100, 200, 299};
        for (int segment = 0; segment < 3; ++segment) {
            std::uint32_t pixel = colors.pixelColor(counts[segment]);
            std::uint32_t channelsOn = pixel & 0xFFFFFF;
            EXPECT_EQ(pixel >> 24, 0xFFu);
            std::uint32_t bright = 0;
            for (int shift = 0; shift < 24; shift += 8)
                if (((channelsOn >> shift) & 0xFF) >= 0xFC)
                    bright |= 0xFFu << shift;
            EXPECT_EQ(bright, expected[palette][segment]) << "palette " << palette << " segment " << segment;
            EXPECT_EQ(channelsOn & ~bright, 0u) << "palette " << palette << " segment " << segment;
        }
    }
}

TEST(PixelColors, RampsRiseWithinEachSegmentAndDropAtItsStart) {
    for (int mode : {0, 1, 2}) {
        ColorContext colors = prepared(128, mode, 12);
        for (int count = 1; count < 128; ++count) {
            unsigned level = colors.pixelColor(count) & 0xFF;
            if (count == 1 || count == colors.lowLimit + 1 || count == colors.highLimit + 1)
                continue;
            unsigned previous = colors.pixelColor(count - 1) & 0xFF;
            EXPECT_GE(level, previous) << "mode " << mode << " count " << count;
        }
        EXPECT_LT(colors.pixelColor(colors.lowLimit + 1) & 0xFF, colors.pixelColor(colors.lowLimit) & 0xFF);
        EXPECT_LT(colors.pixelColor(colors.highLimit + 1) & 0xFF, colors.pixelColor(colors.highLimit) & 0xFF);
    }
}

TEST(PixelColors, AlphaIsAlwaysOpaque) {
    for (int mode : {0, 1, 2})
        for (bool gray : {false, true})
            for (std::uint64_t palette = 0; palette < kPaletteCount; ++palette) {
                ColorContext colors = prepared(64, mode, palette, gray, 1);
                for (int count = 0; count <= 64; ++count)
                    ASSERT_EQ(colors.pixelColor(count) >> 24, 0xFFu) << mode << gray << palette << count;
            }
}

// prepare() colours every count up to the limit (up to a bound) into a table;
// pixelColor reads it and computes the rest. Both ways must agree everywhere.
TEST(ColorTable, AgreesWithTheRulesForEveryCount) {
    const int bound = static_cast<int>(ColorContext::kPixelTableLimit);
    const struct {
        int maxIterations;
        std::size_t tableSize;
    } limits[] = {{128, 129}, {3, 4}, {0, 1}, {-5, 0}, {bound - 1, ColorContext::kPixelTableLimit},
                  {bound + 1000, ColorContext::kPixelTableLimit}};
    for (const auto &limit : limits)
        for (int mode : {0, 1, 2})
            for (bool gray : {false, true}) {
                ColorContext colors = prepared(limit.maxIterations, mode, 7, gray, 9);
                ASSERT_EQ(colors.pixelTable.size(), limit.tableSize) << limit.maxIterations;
                const int counts[] = {-1, 0, 1, limit.maxIterations - 1, limit.maxIterations,
                                      limit.maxIterations + 1, bound - 1, bound, bound + 1, INT32_MAX, INT32_MIN};
                for (int count : counts)
                    EXPECT_EQ(colors.pixelColor(count), colors.computePixelColor(count))
                        << "limit " << limit.maxIterations << " mode " << mode << " gray " << gray
                        << " count " << count;
                for (std::size_t count = 0; count < colors.pixelTable.size(); count += 97)
                    ASSERT_EQ(colors.pixelTable[count], colors.computePixelColor(static_cast<int>(count)));
            }
}

TEST(ColorTable, PreparingAgainReplacesTheTable) {
    // A context reused for the next picture must not keep the old colours.
    MandelbrotView view;
    view.maxIterations = 128;
    ColorContext colors;
    colors.prepare(view);
    const std::uint32_t before = colors.pixelColor(100);
    view.maxIterations = 100;
    view.centerColor = 1;
    colors.prepare(view);
    EXPECT_EQ(colors.pixelTable.size(), 101u);
    EXPECT_EQ(colors.pixelColor(100), 0xFF000000u);
    EXPECT_NE(colors.pixelColor(100), before);
    EXPECT_EQ(colors.pixelColor(64), colors.computePixelColor(64));
}

} // namespace
