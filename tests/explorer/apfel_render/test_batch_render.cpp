// Movies and tiles through the command line: frames equal their views rendered
// alone, do not depend on threads or on how the frames were shared out, runs
// skip complete files and leave no partial ones, and the new options refuse
// combinations that make no sense.
#include "explorer/apfel_render/batch_render.h"
#include "explorer/apfel_render/movie_path.h"
#include "explorer/apfel_render/options.h"
#include "explorer/apfel_render/render_tool.h"
#include "explorer/deep/reference_orbit.h"
#include "explorer/view/deep_region.h"
#include "explorer/view/view.h"
#include "explorer/viewfile/view_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

const char kTarget[] = "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\n<mandelbrot>\n"
                       "<area xMin=\"-0.7436\" xMax=\"-0.7426\" yMin=\"0.1314\" yMax=\"0.1321\" maxInterations=\"600\" "
                       "paletteIndex=\"3\" colorMode=\"1\" doGray=\"false\" centerColor=\"1\" />\n</mandelbrot>";

std::string readAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> namesIn(const std::string &folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class MovieRun : public testing::Test {
protected:
    void SetUp() override { rendertest::writeText(target, kTarget); }

    int tool(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return runRenderTool(args, out, err, false);
    }

    int movie(const std::string &dir, std::vector<std::string> more) {
        std::vector<std::string> args = {"--movie", target, "--frames", "7", "--size", "48x27", "-o", dir};
        args.insert(args.end(), more.begin(), more.end());
        return tool(args);
    }

    rendertest::ScratchFolder folder;
    const std::string target = folder.file("target.Apfel");
    std::ostringstream out, err;
};

TEST_F(MovieRun, FramesAreTheirViewsRendered) {
    const std::string dir = folder.file("movie");
    ASSERT_EQ(movie(dir, {"--counts"}), kRenderOk) << err.str();
    const MoviePath path(MandelbrotView(), loadBatchView(target), 7);
    for (const int k : {0, 3, 6}) {
        const Picture reference = rendertest::referencePicture(path.frame(k), 48, 27);
        EXPECT_EQ(rendertest::readPng(dir + "/" + frameFileName(k, ".png")).pixels, reference.pixels) << k;
        const std::string npy = readAll(dir + "/" + frameFileName(k, ".npy"));
        ASSERT_EQ(npy.size(), 128u + 48 * 27 * 4);
        EXPECT_EQ(npy.compare(128, std::string::npos,
                              reinterpret_cast<const char *>(reference.counts.data()), 48 * 27 * 4),
                  0)
            << "counts of frame " << k << " (little-endian host)";
    }
    EXPECT_EQ(namesIn(dir).size(), 14u); // seven pictures, seven count files, nothing else
}

TEST_F(MovieRun, SharesAndThreadsGiveTheSameBytes) {
    const std::string whole = folder.file("whole"), shared = folder.file("shared");
    ASSERT_EQ(movie(whole, {"--supersample", "2", "--counts", "--threads", "1"}), kRenderOk) << err.str();
    ASSERT_EQ(movie(shared, {"--supersample", "2", "--counts", "--threads", "3", "--frame-range", "share:1/3"}),
              kRenderOk);
    ASSERT_EQ(movie(shared, {"--supersample", "2", "--counts", "--threads", "0", "--frame-range", "4-6"}), kRenderOk);
    ASSERT_EQ(movie(shared, {"--supersample", "2", "--counts", "--frame-range", "0-3"}), kRenderOk);
    const std::vector<std::string> names = namesIn(whole);
    ASSERT_EQ(names, namesIn(shared));
    for (const std::string &name : names)
        EXPECT_EQ(readAll(whole + "/" + name), readAll(shared + "/" + name)) << name;
}

TEST_F(MovieRun, CompleteFramesAreSkippedAndNoPartsRemain) {
    const std::string dir = folder.file("movie");
    ASSERT_EQ(movie(dir, {"--frame-range", "0-2", "--counts"}), kRenderOk) << err.str();
    // An old modification time proves that a complete frame is not written
    // again; frame 5 is not a frame at all, and frame 2 has lost its counts,
    // so both are rendered.
    const std::string kept = dir + "/frame-000001.png";
    const fs::file_time_type old = fs::last_write_time(kept) - std::chrono::hours(24 * 365);
    fs::last_write_time(kept, old);
    const std::string frame1 = readAll(kept);
    rendertest::writeText(dir + "/frame-000005.png", "replaced");
    fs::remove(dir + "/frame-000002.npy");
    ASSERT_EQ(movie(dir, {"--counts"}), kRenderOk) << err.str();
    EXPECT_EQ(fs::last_write_time(kept), old);
    EXPECT_EQ(readAll(kept), frame1);
    EXPECT_NE(out.str().find("frame-000001.png: already complete"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("frame-000005.png: rendered"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("replaced 2 frames"), std::string::npos) << out.str();
    EXPECT_EQ(rendertest::readPng(dir + "/frame-000005.png").width, 48);
    ASSERT_EQ(movie(dir, {}), kRenderOk);
    EXPECT_EQ(out.str().find("rendered"), std::string::npos) << out.str();
    for (const std::string &name : namesIn(dir))
        EXPECT_EQ(name.find(".part"), std::string::npos) << name;
}

// A folder holding the frames of another render ends up as if the movie had
// been rendered into an empty one: every frame whose picture differs is
// rendered again and counted.
TEST_F(MovieRun, FramesOfAnotherRenderAreReplaced) {
    const struct {
        std::vector<std::string> change;
        const char *replaced; // what the rerun reports
    } cases[] = {
        {{"--size", "40x27"}, "replaced 7 frames"},
        {{"--palette", "5"}, "replaced 7 frames"},
        // The limit moves from the start's to the target's: frame 0 keeps the start's.
        {{"--limit", "300"}, "replaced 6 frames"},
        {{"--supersample", "2"}, "replaced 7 frames"},
        // Frame 0 is the start either way and stays; the others move.
        {{"--frames", "9"}, "replaced 6 frames"},
    };
    for (const auto &c : cases) {
        const std::string dir = folder.file("movie-" + c.change[0].substr(2)), fresh = dir + "-fresh";
        ASSERT_EQ(movie(dir, {"--counts"}), kRenderOk) << err.str();
        ASSERT_EQ(movie(dir, c.change), kRenderOk) << err.str();
        EXPECT_NE(out.str().find(c.replaced), std::string::npos) << c.change[0] << ": " << out.str();
        ASSERT_EQ(movie(fresh, c.change), kRenderOk) << err.str();
        for (const std::string &name : namesIn(fresh)) {
            const rendertest::DecodedPng got = rendertest::readPng(dir + "/" + name),
                                         expected = rendertest::readPng(fresh + "/" + name);
            EXPECT_EQ(got.width, expected.width) << c.change[0] << " " << name;
            EXPECT_TRUE(got.pixels == expected.pixels) << c.change[0] << " " << name;
        }
    }
}

// The counts of a frame belong to its picture: a run that wants them does not
// take the counts of an older render beside a picture rendered without them.
TEST_F(MovieRun, CountsOfAnotherRenderAreReplaced) {
    const std::string dir = folder.file("movie"), fresh = folder.file("fresh");
    ASSERT_EQ(movie(dir, {"--counts", "--palette", "5", "--limit", "100"}), kRenderOk) << err.str();
    ASSERT_EQ(movie(dir, {}), kRenderOk) << err.str(); // new pictures, the old counts stay
    ASSERT_EQ(movie(dir, {"--counts"}), kRenderOk) << err.str();
    ASSERT_EQ(movie(fresh, {"--counts"}), kRenderOk) << err.str();
    for (int k = 0; k < 7; ++k)
        EXPECT_TRUE(readAll(dir + "/" + frameFileName(k, ".npy")) == readAll(fresh + "/" + frameFileName(k, ".npy")))
            << k;
}

TEST_F(MovieRun, ARangeWithoutFramesIsAnError) {
    EXPECT_EQ(movie(folder.file("movie"), {"--frame-range", "20-30"}), kRenderFailed);
    EXPECT_NE(err.str().find("the frame range 20-30 holds no frame of a movie of 7 frames"), std::string::npos)
        << err.str();
    // A share of a job array with more tasks than frames has nothing to do.
    EXPECT_EQ(movie(folder.file("movie"), {"--frame-range", "share:8/9"}), kRenderOk) << err.str();
}

TEST_F(MovieRun, PicturesCarryTheirViewsIntoTheNextMovie) {
    const std::string first = folder.file("first"), second = folder.file("second");
    ASSERT_EQ(movie(first, {}), kRenderOk) << err.str();
    // The last frame is the target, exactly: as TARGET it gives the same movie,
    // and a middle frame as START gives a movie that starts with that frame.
    ASSERT_EQ(tool({"--movie", first + "/frame-000006.png", "--frames", "7", "--size", "48x27", "-o", second}),
              kRenderOk)
        << err.str();
    for (const std::string &name : namesIn(first))
        EXPECT_EQ(readAll(first + "/" + name), readAll(second + "/" + name)) << name;
    const std::string third = folder.file("third");
    ASSERT_EQ(tool({"--movie", first + "/frame-000003.png", target, "--frames", "4", "--size", "48x27", "-o", third}),
              kRenderOk)
        << err.str();
    EXPECT_EQ(rendertest::readPng(third + "/frame-000000.png").pixels,
              rendertest::readPng(first + "/frame-000003.png").pixels);
}

TEST_F(MovieRun, StartViewAndFailuresOfTheFiles) {
    const std::string dir = folder.file("movie");
    // Start and target the same view: every frame is that view.
    ASSERT_EQ(tool({"--movie", target, target, "--frames", "3", "--size", "20x10", "-o", dir}), kRenderOk)
        << err.str();
    EXPECT_EQ(readAll(dir + "/frame-000000.png"), readAll(dir + "/frame-000002.png"));

    EXPECT_EQ(tool({"--movie", folder.file("none.Apfel"), "--frames", "3", "-o", dir}), kRenderFailed);
    EXPECT_NE(err.str().find("none.Apfel"), std::string::npos) << err.str();
    rendertest::writeText(folder.file("file"), "x");
    EXPECT_EQ(tool({"--movie", target, "--frames", "3", "-o", folder.file("file")}), kRenderFailed);
    EXPECT_NE(err.str().find("output folder"), std::string::npos) << err.str();
}

// A zoom from the home view to a target 1e-30 wide beside c = i, whose
// neighbourhood turns in a spiral at every depth: frames 0 and 1 are in the
// double regime, the rest deep.
class DeepMovieRun : public MovieRun {
protected:
    void SetUp() override {
        MandelbrotView view;
        PreciseRegion region;
        region.xMin = DeepReal("-0.7e-30");
        region.xMax = DeepReal("0.9e-30");
        region.yMin = DeepReal(1) - DeepReal("0.2e-30");
        region.yMax = DeepReal(1) + DeepReal("0.7e-30");
        view.setMaxIterations(3000);
        ASSERT_TRUE(setPreciseRegion(view, region));
        rendertest::writeText(target, generateViewText(view).c_str());
    }

    int deepMovie(const std::string &dir, std::vector<std::string> more) {
        std::vector<std::string> args = {"--movie", target, "--frames", "6", "--size", "32x18", "--counts", "-o", dir};
        args.insert(args.end(), more.begin(), more.end());
        return tool(args);
    }

    // The counts of a frame file.
    static std::vector<int> counts(const std::string &npy) {
        const std::string bytes = readAll(npy);
        std::vector<int> result;
        for (std::size_t i = 128; i + 3 < bytes.size(); i += 4) {
            const auto *p = reinterpret_cast<const unsigned char *>(bytes.data() + i);
            result.push_back(static_cast<int>(p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24));
        }
        return result;
    }
};

// The first task computes the movie's one reference orbit and stores it in
// the folder, the others load it, so a frame is the same whichever task
// renders it; a run with nothing to render needs no orbit at all.
TEST_F(DeepMovieRun, FramesDoNotDependOnSharesOrThreads) {
    const std::string whole = folder.file("whole"), shared = folder.file("shared");
    ASSERT_EQ(deepMovie(whole, {"--supersample", "2", "--threads", "1"}), kRenderOk) << err.str();
    EXPECT_NE(out.str().find("reference orbit: "), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(" computed in "), std::string::npos) << out.str();
    for (const char *share : {"share:0/3", "share:1/3", "share:2/3"}) {
        ASSERT_EQ(deepMovie(shared, {"--supersample", "2", "--threads", "2", "--frame-range", share}), kRenderOk)
            << err.str();
        EXPECT_NE(out.str().find(std::string(share) == "share:0/3" ? " computed in " : " loaded from "),
                  std::string::npos)
            << share << ": " << out.str();
    }
    const std::vector<std::string> names = namesIn(whole);
    ASSERT_EQ(names.size(), 13u); // 6 pictures, 6 count files and the orbit file
    ASSERT_EQ(names, namesIn(shared));
    for (const std::string &name : names)
        EXPECT_EQ(readAll(whole + "/" + name), readAll(shared + "/" + name)) << name;
    ASSERT_EQ(deepMovie(whole, {"--supersample", "2"}), kRenderOk) << err.str();
    EXPECT_EQ(out.str().find("rendered"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("reference orbit"), std::string::npos) << out.str();
}

// A task that finds a broken or foreign orbit file in the folder says so,
// computes the orbit itself and renders the same frames, and leaves a good
// file for the tasks after it.
TEST_F(DeepMovieRun, ABadOrbitFileIsComputedAgainWithTheSameFrames) {
    const std::string good = folder.file("good"), other = folder.file("other");
    ASSERT_EQ(deepMovie(good, {}), kRenderOk) << err.str();
    const std::string orbitFile = readAll(good + "/reference-orbit.bin");
    ASSERT_GT(orbitFile.size(), 1000u);
    // Another movie: the same point, to a lower limit.
    ASSERT_EQ(deepMovie(other, {"--limit", "2000", "--frame-range", "5-5"}), kRenderOk) << err.str();
    const std::string foreign = readAll(other + "/reference-orbit.bin");
    std::string flipped = orbitFile;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 1);
    const struct {
        const char *what;
        std::string bytes;
        const char *why;
    } cases[] = {
        {"truncated", orbitFile.substr(0, orbitFile.size() - 100), "cut short"},
        {"damaged", flipped, "checksum"},
        {"another movie's", foreign, "another precision or limit"},
        {"a view file", kTarget, "not an orbit file"},
    };
    int folderIndex = 0;
    for (const auto &c : cases) {
        const std::string dir = folder.file("bad" + std::to_string(folderIndex++));
        fs::create_directory(dir);
        std::ofstream(dir + "/reference-orbit.bin", std::ios::binary) << c.bytes;
        ASSERT_EQ(deepMovie(dir, {}), kRenderOk) << err.str();
        EXPECT_NE(out.str().find(c.why), std::string::npos) << c.what << ": " << out.str();
        EXPECT_NE(out.str().find(" computed in "), std::string::npos) << c.what << ": " << out.str();
        EXPECT_EQ(namesIn(dir), namesIn(good)) << c.what;
        for (const std::string &name : namesIn(good))
            EXPECT_EQ(readAll(dir + "/" + name), readAll(good + "/" + name)) << c.what << ": " << name;
    }
}

TEST_F(DeepMovieRun, SampledCountsEqualDirectIteration) {
    const std::string dir = folder.file("movie");
    ASSERT_EQ(deepMovie(dir, {"--frame-range", "3-5"}), kRenderOk) << err.str();
    const MoviePath path(MandelbrotView(), loadBatchView(target), 6);
    for (const int k : {3, 5}) {
        const MandelbrotView frame = path.frame(k);
        ASSERT_TRUE(frame.preciseRegion) << k;
        const PreciseRegion &region = *frame.preciseRegion;
        const std::vector<int> got = counts(dir + "/" + frameFileName(k, ".npy"));
        ASSERT_EQ(got.size(), 32u * 18u);
        EXPECT_GT(std::set<int>(got.begin(), got.end()).size(), 10u) << "a plain frame proves little";
        int samples = 0, equal = 0;
        for (int row = 1; row < 18; row += 4) {
            for (int column = 2; column < 32; column += 5) {
                const int direct = preciseEscapeTime(region.xMin + column * (region.xMax - region.xMin) / 32,
                                                     region.yMax - row * (region.yMax - region.yMin) / 18,
                                                     frame.maxIterations, gridBits(region) + 64);
                const int count = got[static_cast<std::size_t>(row) * 32 + column];
                ++samples;
                equal += count == direct;
                EXPECT_NEAR(count, direct, std::max(3, direct / 50)) << k << ": " << column << "," << row;
            }
        }
        EXPECT_GE(equal * 100, samples * 95) << k;
    }
}

TEST(BatchOptions, MovieTileAndStitchFields) {
    RenderRequest request = parseRenderArguments({"--movie", "a.Apfel", "b.png", "--frames", "120",
                                                  "--frame-range", "share:2/5", "-o", "dir", "--counts",
                                                  "--supersample", "3"});
    ASSERT_TRUE(request.movie.has_value());
    EXPECT_EQ(request.movie->startFile, "a.Apfel");
    EXPECT_EQ(request.movie->targetFile, "b.png");
    EXPECT_EQ(request.frames, 120);
    EXPECT_EQ(request.frameRange.kind, FrameSelection::Kind::share);
    EXPECT_EQ(request.frameRange.share, 2);
    EXPECT_TRUE(request.counts);
    EXPECT_EQ(request.supersample, 3);

    request = parseRenderArguments({"--movie", "b.Apfel", "--frames", "2", "-o", "dir"});
    EXPECT_EQ(request.movie->startFile, "");
    EXPECT_EQ(request.movie->targetFile, "b.Apfel");

    // The limit on pixels applies to the tile held in memory, not the poster.
    request = parseRenderArguments({"--tile", "4", "4", "15", "--size", "40000x40000", "-o", "dir"});
    ASSERT_TRUE(request.tileGrid.has_value());
    EXPECT_EQ(request.tileGrid->columns, 4);
    EXPECT_EQ(request.tileIndex, 15);

    request = parseRenderArguments({"--stitch", "dir", "-o", "poster.png"});
    EXPECT_EQ(request.stitchFolder, "dir");
    request = parseRenderArguments({"-o", "a.png", "--counts", "a.npy"});
    EXPECT_EQ(request.countsFile, "a.npy");
}

TEST(BatchOptions, RefusalsNameTheProblem) {
    const struct {
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {{"--movie", "t.Apfel", "-o", "d"}, "--movie needs --frames"},
        {{"--frames", "3", "-o", "a.png"}, "need --movie"},
        {{"--frame-range", "1-2", "-o", "a.png"}, "need --movie"},
        {{"--movie", "t.Apfel", "--frames", "0", "-o", "d"}, "between 1 and 1000000"},
        {{"--movie", "t.Apfel", "--frames", "3", "--frame-range", "3-1", "-o", "d"}, "ends before it begins"},
        {{"--movie", "t.Apfel", "--frames", "3", "--frame-range", "share:3/3", "-o", "d"}, "0 <= K < M"},
        {{"--movie", "t.Apfel", "--frames", "3", "--view", "-1", "0", "0", "1", "-o", "d"}, "START and TARGET"},
        {{"v.Apfel", "--movie", "t.Apfel", "--frames", "3", "-o", "d"}, "START and TARGET"},
        {{"--movie", "t.Apfel", "--frames", "3", "--overlay", "-o", "d"}, "--overlay"},
        {{"--movie", "t.Apfel", "--frames", "3", "--counts", "c.npy", "-o", "d"}, "takes no file name"},
        {{"--movie", "t.Apfel", "--frames", "3"}, "no output folder"},
        {{"--movie", "t.Apfel", "--frames", "3", "--tile", "2", "2", "0", "-o", "d"}, "cannot be combined"},
        {{"--tile", "2", "2", "4", "-o", "d"}, "between 0 and 3"},
        {{"--tile", "2", "2", "-o", "d"}, "needs an integer"},
        {{"--tile", "5", "1", "0", "--size", "10x4", "-o", "d"}, "empty tiles"},
        {{"--tile", "2", "2", "0", "--size", "40000x40000", "-o", "d"}, "tile size 20000x20000 is too large"},
        {{"--size", "40000x40000", "-o", "a.png"}, "picture size 40000x40000 is too large"},
        {{"--counts", "-o", "a.png"}, "needs a file name"},
        {{"--supersample", "17", "-o", "a.png"}, "between 1 and 16"},
        {{"--stitch", "d", "--supersample", "2", "-o", "p.png"}, "only joins tiles"},
    };
    for (const auto &c : cases) {
        try {
            parseRenderArguments(c.args);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const UsageError &e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

} // namespace
