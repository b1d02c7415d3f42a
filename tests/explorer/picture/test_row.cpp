// The row routine: which point each pixel stands for, that counting fills the
// count cells and colouring the pixels of exactly one row, and that recolouring
// from stored counts reproduces the same set with the new colours, and that a
// deep row's smooth values come with its counts.
#include "explorer/picture/color_context.h"
#include "explorer/kernel/count_function.h"
#include "explorer/kernel/escape_time.h"
#include "explorer/picture/row.h"
#include "explorer/view/view.h"
#include "explorer/deep/deep_picture.h"
#include "explorer/view/deep_region.h"
#include "explorer/view/support/deep_views.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

// A small picture rendered the way every renderer does it: one computeRow per row.
class Picture : public testing::Test {
protected:
    static constexpr int width = 250;
    static constexpr int height = 250;

    void SetUp() override {
        view.updateMapping(width, height);
        counts.assign(width * height, -1);
        pixels.assign(width * height, 0xDEADBEEF);
    }

    void render(CountFunction countFunction) {
        colors.prepare(view);
        for (int row = 0; row < height; ++row)
            computeRow(view, colors, countFunction, row, width, &counts[row * width], &pixels[row * width]);
    }

    int count(int column, int row) const { return counts[row * width + column]; }
    std::uint32_t pixel(int column, int row) const { return pixels[row * width + column]; }

    MandelbrotView view;
    ColorContext colors;
    std::vector<int> counts;
    std::vector<std::uint32_t> pixels;
};

TEST_F(Picture, EveryCellHoldsTheKernelsCountOfItsPoint) {
    render(computeCount);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            int expected = escapeTime(view.xMap(column), view.yMap(row), view.maxIterations);
            ASSERT_EQ(count(column, row), expected) << column << "," << row;
            ASSERT_EQ(pixel(column, row), colors.pixelColor(expected)) << column << "," << row;
        }
    // Column 100, row 125 is -1 + 0i, inside the set; the top-left corner -2 + 1.25i escapes at once.
    EXPECT_EQ(count(100, 125), 128);
    EXPECT_EQ(pixel(100, 125), 0xFFFFFF00u);
    EXPECT_EQ(count(0, 0), 1);
}

TEST_F(Picture, RecolouringKeepsTheCountsAndShowsTheSameSet) {
    render(computeCount);
    std::vector<int> before = counts;
    view.paletteIndex = 4;
    view.centerColor = 1;
    view.doGray = true;
    view.colorMode = 0;
    render(storedCount);
    EXPECT_EQ(counts, before);
    for (int i = 0; i < width * height; ++i) {
        ASSERT_EQ(pixels[i], colors.pixelColor(before[i])) << i;
        ASSERT_EQ(pixels[i] == 0xFF000000u, before[i] == 128) << i;
    }
}

TEST_F(Picture, StoredCountsSurviveALimitChangeUntilRecomputed) {
    render(computeCount);
    std::vector<int> before = counts;
    view.maxIterations = 64; // as after loading a view file whose region was rejected
    render(storedCount);
    EXPECT_EQ(counts, before);
    render(computeCount);
    EXPECT_NE(counts, before);
    EXPECT_EQ(count(100, 125), 64);
}

// Records the arguments of every call, to see which point each pixel stands for.
struct Call {
    double cr, ci;
    int maxIterations;
};
std::vector<Call> calls;

int recordingCount(int *cell, double cr, double ci, int maxIterations) {
    calls.push_back({cr, ci, maxIterations});
    return static_cast<int>(calls.size());
}

TEST_F(Picture, PixelsStandForTheirTopLeftCornersInColumnOrder) {
    ASSERT_TRUE(view.setRegion(-1.5, -0.5, -0.25, 0.75));
    view.maxIterations = 77;
    colors.prepare(view);
    calls.clear();
    computeRow(view, colors, recordingCount, 0, width, &counts[0], &pixels[0]);
    ASSERT_EQ(calls.size(), static_cast<std::size_t>(width));
    EXPECT_EQ(calls[0].cr, -1.5);
    EXPECT_EQ(calls[0].ci, 0.75);
    EXPECT_EQ(calls[0].maxIterations, 77);
    EXPECT_EQ(calls[125].cr, -1.0);
    for (int column = 1; column < width; ++column) {
        ASSERT_GT(calls[column].cr, calls[column - 1].cr);
        ASSERT_EQ(calls[column].ci, 0.75);
    }
    // The cell holds what the count function returned, and the pixel its colour.
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[width - 1], width);
    EXPECT_EQ(pixels[76], colors.pixelColor(77));

    calls.clear();
    computeRow(view, colors, recordingCount, height - 1, 1, &counts[(height - 1) * width], &pixels[(height - 1) * width]);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].ci, view.yMap(height - 1));
    EXPECT_GT(calls[0].ci, -0.25);
}

TEST_F(Picture, RowTouchesOnlyItsOwnCellsAndPixels) {
    colors.prepare(view);
    computeRow(view, colors, computeCount, 7, width, &counts[7 * width], &pixels[7 * width]);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            bool own = row == 7;
            ASSERT_EQ(count(column, row) != -1, own) << column << "," << row;
            ASSERT_EQ(pixel(column, row) != 0xDEADBEEF, own) << column << "," << row;
        }
}

TEST_F(Picture, EmptyRowWritesNothing) {
    colors.prepare(view);
    computeRow(view, colors, computeCount, 0, 0, &counts[0], &pixels[0]);
    EXPECT_EQ(counts[0], -1);
    EXPECT_EQ(pixels[0], 0xDEADBEEF);
}

int throwingCount(int *, double, double, int) {
    throw std::runtime_error("row failed");
}

TEST_F(Picture, RowWhoseCountingThrowsKeepsItsPixels) {
    colors.prepare(view);
    EXPECT_THROW(computeRow(view, colors, throwingCount, 3, width, &counts[3 * width], &pixels[3 * width]),
                 std::runtime_error);
    EXPECT_EQ(pixel(0, 3), 0xDEADBEEF);
    EXPECT_EQ(pixel(width - 1, 3), 0xDEADBEEF);
}

TEST(SinglePixelPicture, OneRowOneColumn) {
    MandelbrotView view;
    view.updateMapping(1, 1);
    ColorContext colors;
    colors.prepare(view);
    int cell = 0;
    std::uint32_t pixel = 0;
    computeRow(view, colors, computeCount, 0, 1, &cell, &pixel);
    EXPECT_EQ(cell, escapeTime(-2.0, 1.25, 128));
    EXPECT_EQ(pixel, colors.pixelColor(cell));
}

TEST(ColorRow, CountsOutsideTheColourTableFollowTheRules) {
    // Stored counts of an older picture may lie beyond the current limit, and
    // far beyond the table at high limits.
    MandelbrotView view;
    view.maxIterations = 128;
    ColorContext colors;
    colors.prepare(view);
    const std::vector<int> counts = {-3, 0, 5, 127, 128, 129, 70000, 2147483647};
    std::vector<std::uint32_t> pixels(counts.size(), 0);
    colorRow(colors, static_cast<int>(counts.size()), counts.data(), pixels.data());
    for (std::size_t i = 0; i < counts.size(); ++i)
        EXPECT_EQ(pixels[i], colors.computePixelColor(counts[i])) << counts[i];
}

} // namespace

namespace {

// A deep picture asked for its smooth values alone takes them from where the
// counting saw each orbit escape: its counts are a plain count's and its
// values those of the second pass over the counted row (within a float step).
TEST(DeepPictureRow, SmoothValuesAloneComeWithTheCounts) {
    constexpr int width = 41, height = 4, limit = 50000;
    MandelbrotView view;
    view.maxIterations = limit;
    view.updateMapping(width, height);
    ASSERT_TRUE(setPreciseRegion(view, squareAround(seahorseX(), seahorseY(), DeepReal("1e-30"))));
    prepareDeepPicture(view);
    ASSERT_TRUE(view.deepPicture);
    ColorContext colors;
    colors.prepare(view);
    int escaped = 0;
    for (int row = 0; row < height; ++row) {
        std::vector<int> counts(width, -1), plain(width, -1);
        std::vector<float> smooth(width, -1.0f), second(width, -1.0f);
        std::vector<std::uint32_t> pixels(width, 0);
        computeRow(view, colors, computeCount, row, width, counts.data(), ExtrasRow{smooth.data(), nullptr, nullptr},
                   pixels.data());
        countRow(view, computeCount, row, width, plain.data());
        ASSERT_EQ(counts, plain) << "row " << row;
        extrasOfRow(view, row, width, plain.data(), ExtrasRow{second.data(), nullptr, nullptr});
        for (int column = 0; column < width; ++column) {
            const float step = std::nextafter(std::fabs(second[column]), INFINITY) - std::fabs(second[column]);
            EXPECT_NEAR(smooth[column], second[column], step) << "pixel " << column << "," << row;
            escaped += counts[column] < limit;
        }
    }
    EXPECT_GT(escaped, 0);
}

} // namespace
