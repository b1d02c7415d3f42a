// What the renderer writes: the PNG file (read back pixel for pixel, and the
// failures to create or write it) and the information overlay (its texts, and
// that drawing stays inside pictures of any size).
#include "explorer/apfel_render/overlay.h"
#include "explorer/apfel_render/png_file.h"

#include "explorer/view/view.h"

#include <gtest/gtest.h>

#include "support/scratch.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

Picture gradient(int width, int height) {
    Picture picture;
    picture.resize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.pixels[static_cast<std::size_t>(y) * width + x] =
                0xFF000000u | static_cast<std::uint32_t>(x * 7 % 256) << 16 |
                static_cast<std::uint32_t>(y * 13 % 256) << 8 | static_cast<std::uint32_t>((x + y) % 256);
    return picture;
}

TEST(PngFile, ReadsBackPixelForPixel) {
    rendertest::ScratchFolder folder;
    const Picture picture = gradient(37, 23);
    std::string error;
    ASSERT_TRUE(writePngFile(folder.file("gradient.png"), picture, error)) << error;
    const rendertest::DecodedPng png = rendertest::readPng(folder.file("gradient.png"));
    EXPECT_EQ(png.width, 37);
    EXPECT_EQ(png.height, 23);
    EXPECT_EQ(png.channels, 3); // opaque: no alpha channel stored
    EXPECT_EQ(png.pixels, picture.pixels);
}

TEST(PngFile, ReplacesAnExistingFile) {
    rendertest::ScratchFolder folder;
    const std::string name = folder.file("picture.png");
    rendertest::writeText(name, std::string(100000, 'x'));
    std::string error;
    ASSERT_TRUE(writePngFile(name, gradient(2, 2), error)) << error;
    EXPECT_EQ(rendertest::readPng(name).pixels, gradient(2, 2).pixels);
}

TEST(PngFile, FailuresNameTheFile) {
    rendertest::ScratchFolder folder;
    std::string error;
    const std::string missingFolder = folder.file("no-such-folder/picture.png");
    EXPECT_FALSE(writePngFile(missingFolder, gradient(3, 3), error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    EXPECT_NE(error.find(missingFolder), std::string::npos) << error;

    error.clear();
    Picture empty;
    EXPECT_FALSE(writePngFile(folder.file("empty.png"), empty, error));
    EXPECT_NE(error.find("empty picture"), std::string::npos) << error;
    EXPECT_FALSE(std::ifstream(folder.file("empty.png")).good());
}

#ifndef _WIN32
TEST(PngFile, WriteErrorIsReported) {
    // /dev/full opens, and every write to it fails. Some sandboxes replace it
    // with a plain file, which must not be overwritten.
    if (!std::filesystem::is_character_file("/dev/full"))
        GTEST_SKIP() << "/dev/full is not the device here";
    std::string error;
    EXPECT_FALSE(writePngFile("/dev/full", gradient(64, 64), error));
    EXPECT_NE(error.find("cannot write \"/dev/full\""), std::string::npos) << error;
}
#endif

TEST(OverlayTexts, InitialView) {
    const OverlayTexts texts = makeOverlayTexts(MandelbrotView(), 42);
    EXPECT_EQ(texts.lines[0], "42ms Hello world");
    EXPECT_EQ(texts.lines[1], "128");
    EXPECT_EQ(texts.lines[2], "Square Root");
    EXPECT_EQ(texts.lines[3], "0");
    EXPECT_EQ(texts.lines[4], "0");
    EXPECT_EQ(texts.xMin, "-2.000000000000");
    EXPECT_EQ(texts.xMax, "0.500000000000");
    EXPECT_EQ(texts.yMin, "-1.250000000000");
    EXPECT_EQ(texts.yMax, "1.250000000000");
}

TEST(OverlayTexts, GreyScaleAndOtherSettings) {
    MandelbrotView view;
    view.maxIterations = 5000;
    view.colorMode = 7;
    view.paletteIndex = 11;
    view.centerColor = 14;
    EXPECT_EQ(makeOverlayTexts(view, -3).lines[0], "-3ms Hello world");
    EXPECT_EQ(makeOverlayTexts(view, 0).lines[1], "5000");
    EXPECT_EQ(makeOverlayTexts(view, 0).lines[2], "Log");
    EXPECT_EQ(makeOverlayTexts(view, 0).lines[3], "11");
    EXPECT_EQ(makeOverlayTexts(view, 0).lines[4], "14");
    view.doGray = true;
    EXPECT_EQ(makeOverlayTexts(view, 0).lines[3], "Graustufen");
}

TEST(OverlayDrawing, PutsBlackTextOnWhiteFieldsAtTheCornerAndTheEdges) {
    Picture picture = gradient(400, 300);
    const Picture before = picture;
    drawOverlay(picture, makeOverlayTexts(MandelbrotView(), 12));
    auto inkAndField = [&](int x0, int y0, int x1, int y1) {
        int ink = 0, field = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t pixel = picture.pixels[static_cast<std::size_t>(y) * 400 + x];
                ink += pixel == 0xFF000000u;
                field += pixel == 0xFFFFFFFFu;
            }
        return std::make_pair(ink, field);
    };
    // The five lines at the top left; each bound at the middle of its edge.
    const std::pair<int, int> regions[] = {inkAndField(5, 5, 100, 80),  inkAndField(0, 100, 14, 200),
                                           inkAndField(386, 100, 400, 200), inkAndField(150, 0, 250, 14),
                                           inkAndField(150, 286, 250, 300)};
    for (const auto &counts : regions) {
        EXPECT_GT(counts.first, 20);
        EXPECT_GT(counts.second, counts.first);
    }
    // The middle of the picture is untouched.
    for (int y = 100; y < 200; ++y)
        for (int x = 100; x < 300; ++x)
            ASSERT_EQ(picture.pixels[static_cast<std::size_t>(y) * 400 + x],
                      before.pixels[static_cast<std::size_t>(y) * 400 + x]);
}

TEST(OverlayDrawing, StaysInsideTinyPictures) {
    // Texts larger than the picture are clipped, never written past it.
    for (int size : {1, 2, 7, 20}) {
        Picture picture = gradient(size, size);
        drawOverlay(picture, makeOverlayTexts(MandelbrotView(), 123456));
        EXPECT_EQ(picture.pixels.size(), static_cast<std::size_t>(size) * size);
    }
    Picture empty;
    drawOverlay(empty, makeOverlayTexts(MandelbrotView(), 0));
    EXPECT_TRUE(empty.pixels.empty());
}

} // namespace
