// Off-screen pictures on the thread pool: every worker count gives the picture
// that computing the rows one by one gives, recolouring keeps the counts, and
// the progress bar counts rows from any thread and only ever grows.
#include "explorer/apfel_render/picture.h"
#include "explorer/apfel_render/progress_bar.h"

#include "explorer/picture/color_context.h"
#include "explorer/kernel/count_function.h"
#include "explorer/view/view.h"

#include <gtest/gtest.h>

#include "support/scratch.h"

#include <atomic>
#include <sstream>
#include <string>

namespace {

// Renders small views into a Picture and compares its counts and pixels with values worked out
// separately, then drives ProgressBar by hand and as the RowListener of a real render.
// CountingListener takes the bar's place where just the number of finished rows matters; its
// counter is atomic because several workers can report rows at the same time. A Picture carries
// state between renders: recolouring with storedCount relies on the counts that an earlier
// computeCount run left in the same object.
class CountingListener : public RowListener {
public:
    void rowDone() override { rows.fetch_add(1); }
    std::atomic<int> rows{0};
};

TEST(OffscreenPicture, EveryWorkerCountGivesTheReferencePicture) {
    MandelbrotView view;
    view.maxIterations = 700;
    ASSERT_TRUE(view.setRegion(-1.9, 0.45, -1.1, 1.2));
    const Picture reference = rendertest::referencePicture(view, 123, 77);
    for (unsigned threads : {0u, 1u, 2u, 5u}) {
        Picture picture;
        picture.resize(123, 77);
        CountingListener listener;
        renderPicture(view, computeCount, threads, picture, &listener);
        EXPECT_EQ(picture.counts, reference.counts) << threads << " threads";
        EXPECT_EQ(picture.pixels, reference.pixels) << threads << " threads";
        EXPECT_EQ(listener.rows.load(), 77) << threads << " threads";
    }
}

TEST(OffscreenPicture, RecolouringKeepsTheCountsAndChangesTheColours) {
    MandelbrotView view;
    Picture picture;
    picture.resize(64, 48);
    renderPicture(view, computeCount, 2, picture);
    const std::vector<int> counts = picture.counts;
    view.paletteIndex = 5;
    view.doGray = true;
    view.centerColor = 3;
    renderPicture(view, storedCount, 2, picture);
    EXPECT_EQ(picture.counts, counts);
    // The expected colours come from a copy of the view, mapped for the same 64x48 pixels and
    // prepared only after the palette fields have changed. They are looked up from the counts
    // saved before recolouring, so a wrong count cannot hide behind a matching colour.
    MandelbrotView mapped = view;
    mapped.updateMapping(64, 48);
    ColorContext colors;
    colors.prepare(mapped);
    for (std::size_t i = 0; i < counts.size(); ++i)
        ASSERT_EQ(picture.pixels[i], colors.pixelColor(counts[i])) << i;
}

TEST(OffscreenPicture, ResizingDropsOldContents) {
    Picture picture;
    picture.resize(4, 3);
    EXPECT_EQ(picture.counts.size(), 12u);
    picture.counts[5] = 77;
    picture.resize(4, 3); // same size: kept, for recolouring
    EXPECT_EQ(picture.counts[5], 77);
    // 3x4 has 12 pixels just like 4x3, so comparing the number of pixels would not notice the
    // change; the 77 has to go because the shape differs.
    picture.resize(3, 4);
    EXPECT_EQ(picture.counts, std::vector<int>(12, 0));
    EXPECT_EQ(picture.pixels, std::vector<std::uint32_t>(12, 0xFF000000u));
    picture.resize(-2, 5);
    EXPECT_EQ(picture.width, 0);
    EXPECT_EQ(picture.height, 0);
    EXPECT_TRUE(picture.pixels.empty());
}

TEST(OffscreenPicture, EmptyPictureQueuesNothing) {
    Picture picture;
    CountingListener listener;
    renderPicture(MandelbrotView(), computeCount, 2, picture, &listener);
    EXPECT_EQ(listener.rows.load(), 0);
}

TEST(ProgressBar, GrowsWithTheRowsAndEndsItsLine) {
    std::ostringstream out;
    ProgressBar bar(out, 4);
    bar.rowDone();
    bar.rowDone();
    // Two of the four rows are reported, which gives 25% and 50%, so the 100% line and its newline
    // have to come from finish().
    bar.finish();
    const std::string text = out.str();
    const std::string quarterOf40(10, '#');
    EXPECT_NE(text.find("\r[" + quarterOf40 + std::string(30, '.') + "]  25%"), std::string::npos) << text;
    EXPECT_NE(text.find("]  50%"), std::string::npos) << text;
    EXPECT_NE(text.find("\r[" + std::string(40, '#') + "] 100%\n"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
}

TEST(ProgressBar, RedrawsOnlyWhenThePercentageGrows) {
    // 1000 rows: one redraw per percent, not per row, and none after 100%.
    std::ostringstream out;
    ProgressBar bar(out, 1000);
    for (int row = 0; row < 1000; ++row)
        bar.rowDone();
    bar.finish();
    const std::string text = out.str();
    std::size_t redraws = 0;
    for (char c : text)
        redraws += c == '\r';
    EXPECT_EQ(redraws, 101u); // 0% to 100%
}

TEST(ProgressBar, CountsRowsFromEveryWorker) {
    MandelbrotView view;
    Picture picture;
    picture.resize(40, 200);
    std::ostringstream out;
    ProgressBar bar(out, 200);
    renderPicture(view, computeCount, 3, picture, &bar);
    bar.finish();
    EXPECT_NE(out.str().find("] 100%\n"), std::string::npos);
    // Never a shorter bar after a longer one.
    int last = -1;
    // The number is padded to three columns before the percent sign, so the three characters from
    // at - 3 hold it, and stoi skips the blanks: " 25" gives 25. Being strictly greater also rules
    // out drawing the same percentage twice.
    for (std::size_t at = out.str().find('%'); at != std::string::npos; at = out.str().find('%', at + 1)) {
        const int percent = std::stoi(out.str().substr(at - 3, 3));
        EXPECT_GT(percent, last);
        last = percent;
    }
}

} // namespace
