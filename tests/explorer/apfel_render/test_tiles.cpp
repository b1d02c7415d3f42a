// Posters from tiles: tile geometry and names, tiles rendered with the whole
// picture's mapping (so they equal the one-piece picture pixel for pixel, with
// or without supersampling), the averaging of supersampled pixels, and the
// stitcher that joins tile files into one PNG.
#include "explorer/apfel_render/area_render.h"
#include "explorer/apfel_render/png_file.h"
#include "explorer/apfel_render/png_stitch.h"
#include "explorer/apfel_render/render_tool.h"
#include "explorer/apfel_render/tile_grid.h"
#include "explorer/view/deep_region.h"
#include "explorer/view/view.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/scratch.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

// Checks tiles in three stages: tileArea() and the file names alone, renderArea() in memory, and
// finally tool runs that write tile files for stitchTiles() to join. The pictures are held against
// one drawn in one piece, because a tile mapped by its own size would not fit its neighbours. In
// the Stitching fixture the tests fill the tiles folder, spoil or swap files in it and read the
// message from stitchError(). Order matters there, since a tile that is already complete is left
// alone by a later run.
std::string readAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The supersampling test needs a view with many edges and checks that through its counter mixed,
// so a calmer region here would make it fail.
MandelbrotView seahorses() {
    MandelbrotView view;
    view.setRegion(-0.7502, -0.7402, 0.0965, 0.1035);
    view.maxIterations = 400;
    view.paletteIndex = 4;
    return view;
}

// The pixels of area cut out of a whole picture.
std::vector<std::uint32_t> crop(const Picture &whole, const PictureArea &area) {
    std::vector<std::uint32_t> pixels;
    // Goes row by row, the order in which a tile's own pixels are stored, so the two vectors can
    // be compared directly. The stride is the whole picture's width, not the area's: in a picture
    // 37 wide, an area starting at x 12, y 7 begins at index 7 * 37 + 12 = 271.
    for (int y = area.top; y < area.top + area.height; ++y)
        for (int x = area.left; x < area.left + area.width; ++x)
            pixels.push_back(whole.pixels[static_cast<std::size_t>(y) * whole.width + x]);
    return pixels;
}

TEST(TileGrid, TilesCoverThePictureOnceInNearlyEqualParts) {
    const struct {
        int rows, columns, width, height;
    } cases[] = {{3, 3, 37, 23}, {2, 5, 10, 7}, {1, 1, 5, 4}, {4, 4, 40000, 40000}, {1, 7, 7, 3}};
    for (const auto &c : cases) {
        const TileGrid grid{c.rows, c.columns};
        // Pixel by pixel only for the small pictures.
        std::vector<int> covered;
        // For 40000x40000 the counters would take 1.6 billion ints. There covered stays empty,
        // which also turns off the counting loop and the final check, so that case tests just the
        // sizes and positions.
        if (c.width * static_cast<long long>(c.height) <= 1000000)
            covered.assign(static_cast<std::size_t>(c.width) * c.height, 0);
        for (int index = 0; index < grid.count(); ++index) {
            const PictureArea area = tileArea(grid, index, c.width, c.height);
            EXPECT_EQ(area.wholeWidth, c.width);
            EXPECT_EQ(area.wholeHeight, c.height);
            // The quotient is rounded down: 37 pixels over 3 columns gives 12, so widths from 11
            // to 13 pass. Whether they add up without gaps or overlaps is decided by the counters.
            EXPECT_LE(std::abs(area.width - c.width / c.columns), 1);
            EXPECT_LE(std::abs(area.height - c.height / c.rows), 1);
            // Tiles are numbered row by row, so in a grid of 3 columns the indices 0, 3 and 6
            // touch the left edge and no others may.
            EXPECT_EQ(area.left == 0, index % c.columns == 0);
            for (int y = area.top; !covered.empty() && y < area.top + area.height; ++y)
                for (int x = area.left; x < area.left + area.width; ++x)
                    ++covered[static_cast<std::size_t>(y) * c.width + x];
        }
        for (const int count : covered)
            ASSERT_EQ(count, 1) << c.rows << "x" << c.columns;
    }
    // A 3x3 grid has the indices 0 to 8, so 9 is the first one out of range.
    EXPECT_THROW(tileArea(TileGrid{3, 3}, 9, 30, 30), std::invalid_argument);
    EXPECT_THROW(tileArea(TileGrid{4, 1}, 0, 30, 3), std::invalid_argument); // an empty row of tiles
}

TEST(TileGrid, FileNamesCarryGridAndIndex) {
    EXPECT_EQ(tileFileName(TileGrid{3, 4}, 11), "tile-3x4-000011.png");
    EXPECT_EQ(tileFileName(TileGrid{3, 4}, 2, ".npy"), "tile-3x4-000002.npy");
    const std::optional<TileName> parsed = parseTileFileName("tile-3x4-000011.png");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->grid.rows, 3);
    EXPECT_EQ(parsed->grid.columns, 4);
    EXPECT_EQ(parsed->index, 11);
    // Index 12 is one past the last tile of a 3x4 grid, "11" lacks the leading zeros, and a grid
    // of 0 rows has no tiles. The names of temporary and backup files must not pass either, as
    // they can lie in the same folder as the tiles.
    for (const char *other : {"tile-3x4-000012.png", "tile-3x4-11.png", "tile-0x4-000000.png", "tile-3x4-000001.npy",
                              ".tile-3x4-000001.png.part-1-2-3", "frame-000001.png", "tile-3x4-000001.png~"})
        EXPECT_FALSE(parseTileFileName(other).has_value()) << other;
}

TEST(AreaRendering, WholeAreaEqualsTheOnePiecePicture) {
    const MandelbrotView view = seahorses();
    Picture picture;
    renderArea(view, wholePicture(61, 40), 1, 2, picture);
    const Picture reference = rendertest::referencePicture(view, 61, 40);
    EXPECT_EQ(picture.pixels, reference.pixels);
    EXPECT_EQ(picture.counts, reference.counts);
}

TEST(AreaRendering, TilesEqualTheirPartOfTheWholePicture) {
    const MandelbrotView view = seahorses();
    // Neither 37 nor 23 can be divided evenly by 2, 3 or 5, so both grids have tiles of unequal
    // size and a wrong offset or rounding shows up as a shifted tile.
    const int width = 37, height = 23;
    for (const int samples : {1, 2, 3}) {
        Picture whole;
        renderArea(view, wholePicture(width, height), samples, 0, whole);
        for (const TileGrid grid : {TileGrid{3, 3}, TileGrid{2, 5}}) {
            for (int index = 0; index < grid.count(); ++index) {
                const PictureArea area = tileArea(grid, index, width, height);
                Picture tile;
                // The tile is drawn with another thread argument than the whole picture, so this
                // also requires that the number of workers does not affect the pixels.
                renderArea(view, area, samples, 3, tile);
                ASSERT_EQ(tile.width, area.width);
                ASSERT_EQ(tile.height, area.height);
                EXPECT_EQ(tile.pixels, crop(whole, area))
                    << "samples " << samples << ", grid " << grid.rows << "x" << grid.columns << ", tile " << index;
            }
        }
    }
}

// 1e-24 wide in the seahorse valley: the tiles share the whole picture's
// reference orbit and table, so their counts are the one-piece picture's.
const char *const kDeepView[4] = {"-0.743643887037158704752192006114774", "-0.743643887037158704752191006114774",
                                  "0.131825904205311970493131556385139", "0.131825904205311970493132556385139"};

MandelbrotView deepSeahorse() {
    MandelbrotView view;
    PreciseRegion region;
    // The bounds are passed on as text because a double cannot tell them apart: xMin and xMax
    // differ by 1 in the 24th decimal, while doubles near 0.74 are about 1e-16 apart. Both would
    // become the same number and the region would have no width.
    region.xMin = DeepReal(kDeepView[0]);
    region.xMax = DeepReal(kDeepView[1]);
    region.yMin = DeepReal(kDeepView[2]);
    region.yMax = DeepReal(kDeepView[3]);
    view.setMaxIterations(4000);
    // An ASSERT cannot be used here, since it returns without a value and this function returns a
    // view.
    EXPECT_TRUE(setPreciseRegion(view, region));
    return view;
}

TEST(AreaRendering, DeepTilesEqualTheirPartOfTheWholePicture) {
    const MandelbrotView view = deepSeahorse();
    // Without a precise region the view would be an ordinary one, and the comparisons below would
    // say nothing about deep tiles.
    ASSERT_TRUE(view.preciseRegion);
    const int width = 31, height = 20;
    for (const int samples : {1, 2}) {
        Picture whole;
        // renderPicture() takes no number of samples, so it can serve as the independent reference
        // just for one sample per pixel. It draws into the size the picture already has, hence the
        // resize() first; renderArea() sets the size itself.
        if (samples == 1) {
            whole.resize(width, height);
            renderPicture(view, computeCount, 2, whole);
        } else {
            renderArea(view, wholePicture(width, height), samples, 2, whole);
        }
        const TileGrid grid{3, 3};
        for (int index = 0; index < grid.count(); ++index) {
            const PictureArea area = tileArea(grid, index, width, height);
            Picture tile;
            renderArea(view, area, samples, 2, tile);
            std::vector<int> counts;
            for (int y = area.top; y < area.top + area.height; ++y)
                for (int x = area.left; x < area.left + area.width; ++x)
                    counts.push_back(whole.counts[static_cast<std::size_t>(y) * width + x]);
            EXPECT_EQ(tile.counts, counts) << "samples " << samples << ", tile " << index;
            EXPECT_EQ(tile.pixels, crop(whole, area)) << "samples " << samples << ", tile " << index;
        }
    }
}

TEST(AreaRendering, SupersampledPixelIsTheRoundedAverageOfItsSamples) {
    const MandelbrotView view = seahorses();
    // The 4 and the 9 used for averaging below belong to n = 3, that is 9 samples per pixel, and
    // have to change along with it.
    const int width = 9, height = 7, n = 3;
    Picture picture;
    renderArea(view, wholePicture(width, height), n, 2, picture);
    const Picture samples = rendertest::referencePicture(view, width * n, height * n);
    int mixed = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned sum[3] = {0, 0, 0};
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    // Finds sample i, j in the block that belongs to pixel x, y. For pixel 2, 1
                    // the block starts at column 6 and row 3 of the picture that is 27 wide, at
                    // index 3 * 27 + 6 = 87.
                    const std::uint32_t pixel =
                        samples.pixels[static_cast<std::size_t>(y * n + j) * samples.width + x * n + i];
                    for (int channel = 0; channel < 3; ++channel)
                        sum[channel] += (pixel >> (16 - 8 * channel)) & 0xFF;
                }
            // Starts with full alpha and adds the three channels. Adding 4 before dividing by 9
            // rounds to the nearest value: a sum of 13 gives 17 / 9 = 1 and a sum of 14 gives 18 /
            // 9 = 2. With nine samples no sum lies exactly halfway.
            std::uint32_t expected = 0xFF000000;
            for (int channel = 0; channel < 3; ++channel)
                expected |= ((sum[channel] + 4) / 9) << (16 - 8 * channel);
            const std::size_t at = static_cast<std::size_t>(y) * width + x;
            EXPECT_EQ(picture.pixels[at], expected) << x << "," << y;
            // The count is that of the pixel's top-left sample.
            EXPECT_EQ(picture.counts[at], samples.counts[static_cast<std::size_t>(y * n) * samples.width + x * n]);
            // A sum that is not a multiple of 9 means that the samples differ and that rounding
            // took part in the result.
            if (sum[0] % 9 != 0 || sum[1] % 9 != 0 || sum[2] % 9 != 0)
                ++mixed;
        }
    }
    EXPECT_GT(mixed, 10); // the view has enough edges for averaging to matter
}

TEST(AreaRendering, RefusesAreasOutsideThePicture) {
    Picture picture;
    const MandelbrotView view;
    // The first area starts at 5 and is 6 long, so it would end at 11 in a picture of 10. The
    // second starts at -1.
    EXPECT_THROW(renderArea(view, PictureArea{10, 10, 5, 0, 6, 10}, 1, 0, picture), std::invalid_argument);
    EXPECT_THROW(renderArea(view, PictureArea{10, 10, 0, -1, 10, 10}, 1, 0, picture), std::invalid_argument);
    EXPECT_THROW(renderArea(view, wholePicture(10, 10), 0, 0, picture), std::invalid_argument);
    EXPECT_THROW(renderArea(view, wholePicture(10, 10), kMaxSamples + 1, 0, picture), std::invalid_argument);
}

class Stitching : public testing::Test {
protected:
    void SetUp() override {
#ifdef _WIN32
        // Skipping in SetUp() keeps the test body from running, so the tests of this fixture need
        // no check of their own.
        GTEST_SKIP() << "the stitcher is native only";
#endif
    }

    int tool(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return runRenderTool(args, out, err, false);
    }

    // Runs the tool once per tile, as separate tasks would. Because tool() clears the streams, out
    // holds the report of the last tile alone afterwards.
    void renderTiles(const std::string &rows, const std::string &columns, const std::string &size,
                     const std::string &folder = "", std::vector<std::string> more = {}) {
        const int count = std::stoi(rows) * std::stoi(columns);
        for (int index = 0; index < count; ++index)
            renderTile(rows, columns, index, size, folder, more);
    }

    void renderTile(const std::string &rows, const std::string &columns, int index, const std::string &size,
                    const std::string &folder = "", std::vector<std::string> more = {}) {
        // An empty folder name stands for the fixture's tiles folder. The arguments in more are
        // appended last, so that an option given twice takes the later value: {"--supersample",
        // "1"} overrides the 2 set here.
        std::vector<std::string> args = {"--tile", rows, columns, std::to_string(index), "--size", size,
                                         "--limit", "300", "--view", "-0.7502", "-0.7402", "0.0965", "0.1035",
                                         "--supersample", "2", "-o", folder.empty() ? tiles : folder};
        args.insert(args.end(), more.begin(), more.end());
        ASSERT_EQ(tool(args), kRenderOk) << err.str();
    }

    // Stitches the tiles folder and returns the message of the failure, or an empty string on
    // success, in which case the poster has been written. Used after << in a check, it runs a
    // second time only if that check fails. Exceptions other than runtime_error are not caught and
    // fail the test.
    std::string stitchError() {
        try {
            std::ostringstream log;
            stitchTiles(tiles, poster, log);
        } catch (const std::runtime_error &e) {
            return e.what();
        }
        return "";
    }

    rendertest::ScratchFolder folder;
    // Both paths are built from folder, which has to stay declared above them because members are
    // initialised in the order of their declaration.
    const std::string tiles = folder.file("tiles");
    const std::string poster = folder.file("poster.png");
    std::ostringstream out, err;
};

TEST_F(Stitching, PosterEqualsTheOnePiecePicture) {
    renderTiles("3", "3", "50x31");
    // The second run finds every tile complete and leaves them alone.
    renderTiles("3", "3", "50x31");
    EXPECT_NE(out.str().find("tile-3x3-000008.png: already complete"), std::string::npos) << out.str();
    ASSERT_EQ(tool({"--stitch", tiles, "-o", poster}), kRenderOk) << err.str();
    const std::string whole = folder.file("whole.png");
    // These options repeat the view, limit and samples that renderTile() passes; a change there
    // has to be made here too, or the two pictures no longer show the same thing.
    ASSERT_EQ(tool({"--size", "50x31", "--limit", "300", "--view", "-0.7502", "-0.7402", "0.0965", "0.1035",
                    "--supersample", "2", "-o", whole}),
              kRenderOk)
        << err.str();
    const rendertest::DecodedPng stitched = rendertest::readPng(poster), reference = rendertest::readPng(whole);
    ASSERT_EQ(stitched.width, 50);
    ASSERT_EQ(stitched.height, 31);
    EXPECT_EQ(stitched.pixels, reference.pixels);
}

TEST_F(Stitching, DeepPosterEqualsTheOnePieceDeepPicture) {
    const std::vector<std::string> view = {"--limit", "3000", "--view", kDeepView[0], kDeepView[1], kDeepView[2],
                                           kDeepView[3], "--size", "40x26"};
    // renderTile() passes a view of its own, so the deep tiles get their own arguments. The loop
    // has to start with tile 0 in an empty folder for the check on computed and loaded orbits to
    // hold.
    for (int index = 0; index < 9; ++index) {
        std::vector<std::string> args = {"--tile", "3", "3", std::to_string(index), "-o", tiles};
        args.insert(args.end(), view.begin(), view.end());
        ASSERT_EQ(tool(args), kRenderOk) << err.str();
        // The first tile's task stores the poster's orbit, the others load it.
        EXPECT_NE(out.str().find(index == 0 ? " computed in " : " loaded from "), std::string::npos)
            << index << ": " << out.str();
    }
    ASSERT_EQ(tool({"--stitch", tiles, "-o", poster}), kRenderOk) << err.str();
    std::vector<std::string> args = {"-o", folder.file("whole.png")};
    args.insert(args.end(), view.begin(), view.end());
    ASSERT_EQ(tool(args), kRenderOk) << err.str();
    const rendertest::DecodedPng stitched = rendertest::readPng(poster),
                                 reference = rendertest::readPng(folder.file("whole.png"));
    ASSERT_EQ(stitched.width, 40);
    EXPECT_EQ(stitched.pixels, reference.pixels);
}

TEST_F(Stitching, IncompleteOrMixedTileSetsAreRefused) {
    EXPECT_NE(stitchError().find("cannot read the tile folder"), std::string::npos);
    renderTiles("2", "2", "20x10");
    std::remove((tiles + "/tile-2x2-000002.png").c_str());
    EXPECT_NE(stitchError().find("1 of the 4 tiles are missing"), std::string::npos) << stitchError();
    // Fills the gap left by the removed tile, while the three that are still complete are skipped.
    renderTiles("2", "2", "20x10");
    // The grid is taken from the file name, so text in place of a picture is enough to bring up
    // this error.
    rendertest::writeText(tiles + "/tile-1x2-000000.png", "not a picture");
    EXPECT_NE(stitchError().find("two grids"), std::string::npos) << stitchError();
    std::remove((tiles + "/tile-1x2-000000.png").c_str());

    // A tile of another size in place of tile 3.
    Picture wrong;
    // Tiles of a 2x2 grid over 20x10 are 10x5, so this valid picture is one column too narrow.
    wrong.resize(9, 5);
    std::string error;
    ASSERT_TRUE(writePngFile(tiles + "/tile-2x2-000003.png", wrong, error)) << error;
    EXPECT_NE(stitchError().find("tile-2x2-000003.png\": is 9 pixels wide"), std::string::npos) << stitchError();
    rendertest::writeText(tiles + "/tile-2x2-000003.png", "not a picture");
    EXPECT_NE(stitchError().find("tile-2x2-000003.png"), std::string::npos) << stitchError();
    // Nothing is left behind by a failed stitch.
    EXPECT_FALSE(rendertest::readPng(poster).width);
}

// Tiles that are whole pictures but not of this poster: each is refused by
// name, whatever the folder's order.
TEST_F(Stitching, TilesOfAnotherPosterAreRefused) {
    const std::string other = folder.file("other");
    renderTiles("2", "2", "20x10", other, {"--palette", "5"});
    // A tile of this poster is 30 / 3 = 10 by 15 / 3 = 5 pixels, as large as one of the 2x2 poster
    // of 20x10, so its size alone cannot give it away.
    renderTile("3", "3", 4, "30x15", other);
    // Takes the place of the tile 1 rendered just before with palette 5. Further down it is moved
    // aside and the palette 5 tile is rendered again, so that both are available to the cases.
    renderTile("2", "2", 1, "20x11", other);
    renderTile("2", "2", 0, "20x10", other, {"--supersample", "1"});
    const std::string tile1 = tiles + "/tile-2x2-000001.png";
    const struct {
        const char *name;
        std::string from; // the file that takes tile 1's place
        const char *message;
    } cases[] = {
        {"swapped", tiles + "/tile-2x2-000002.png", "was rendered as tile 2 of a 2x2 grid, not as tile 1"},
        {"another colouring", other + "/tile-2x2-000001.png", "shows another view"},
        {"another grid", other + "/tile-3x3-000004.png", "was rendered as tile 4 of a 3x3 grid"},
        {"another height", other + "/tile-2x2-000001.png.h", "belongs to a poster of 20x11 pixels"},
        {"other samples", other + "/tile-2x2-000000.png", "was rendered as tile 0"},
    };
    renderTiles("2", "2", "20x10");
    // The poster of 20x11 has the same first row of tiles as that of 20x10.
    fs::rename(other + "/tile-2x2-000001.png", other + "/tile-2x2-000001.png.h");
    renderTile("2", "2", 1, "20x10", other, {"--palette", "5"});
    const std::string good = readAll(tile1);
    for (const auto &c : cases) {
        fs::copy_file(c.from, tile1, fs::copy_options::overwrite_existing);
        const std::string error = stitchError();
        EXPECT_NE(error.find("tile-2x2-000001.png\": "), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        EXPECT_FALSE(fs::exists(poster)) << c.name;
    }
    // A tile of the poster with other samples in tile 0's place.
    rendertest::writeText(tile1, good);
    // Grid, index, poster size and view all fit this time, and the number of samples is the one
    // difference from the other three tiles.
    fs::copy_file(other + "/tile-2x2-000000.png", tiles + "/tile-2x2-000000.png", fs::copy_options::overwrite_existing);
    EXPECT_NE(stitchError().find("with 2 samples per pixel, tile 0 to one of 20x10 pixels with 1"),
              std::string::npos)
        << stitchError();
}

TEST_F(Stitching, OneFileNamePerTileAndOnlyRegularFiles) {
    renderTiles("2", "2", "20x10");
    // Seven digits still give index 3, so both names stand for the same tile and the stitcher
    // cannot know which one to use.
    fs::copy_file(tiles + "/tile-2x2-000003.png", tiles + "/tile-2x2-0000003.png");
    const std::string error = stitchError();
    EXPECT_NE(error.find("holds two files for tile 3"), std::string::npos) << error;
    EXPECT_NE(error.find("tile-2x2-0000003.png"), std::string::npos) << error;
    fs::remove(tiles + "/tile-2x2-0000003.png");
    // Success after removing the copy shows that the copy alone caused the error.
    ASSERT_EQ(stitchError(), "");
#ifndef _WIN32
    // A pipe in a tile's place must not block the stitch.
    fs::remove(tiles + "/tile-2x2-000002.png");
    // Opening a pipe for reading normally waits until something opens it for writing, which nobody
    // does here, so a plain open would hang the test.
    ASSERT_EQ(mkfifo((tiles + "/tile-2x2-000002.png").c_str(), 0600), 0);
    EXPECT_NE(stitchError().find("tile-2x2-000002.png\": not a regular file"), std::string::npos) << stitchError();
    // Rendering that tile again does not replace the pipe either.
    EXPECT_EQ(tool({"--tile", "2", "2", "2", "--size", "20x10", "-o", tiles}), kRenderFailed);
    EXPECT_NE(err.str().find("not a regular file"), std::string::npos) << err.str();
    EXPECT_TRUE(fs::is_fifo(tiles + "/tile-2x2-000002.png"));
#endif
}

// A rerun renders a tile again when the one there is of another poster, and
// skips it when it is this poster's.
TEST_F(Stitching, RerunReplacesTilesOfAnotherPoster) {
    renderTiles("2", "2", "20x10");
    // Name, grid and size match the tile that is already there and only the palette differs, so
    // finding a file of that name must not be enough to skip the work.
    renderTile("2", "2", 3, "20x10", "", {"--palette", "7"});
    EXPECT_NE(out.str().find("tile-2x2-000003.png: rendered in"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("replaced 1 tile"), std::string::npos) << out.str();
    EXPECT_NE(stitchError().find("tile-2x2-000003.png\": shows another view"), std::string::npos) << stitchError();
    renderTile("2", "2", 3, "20x10");
    EXPECT_NE(out.str().find("replaced 1 tile"), std::string::npos) << out.str();
    renderTile("2", "2", 3, "20x10");
    EXPECT_NE(out.str().find("tile-2x2-000003.png: already complete"), std::string::npos) << out.str();
    // Tile 0 of a poster one pixel wider is as large as this one's tile 0.
    renderTile("2", "2", 0, "21x10");
    EXPECT_NE(out.str().find("replaced 1 tile"), std::string::npos) << out.str();
}

} // namespace
