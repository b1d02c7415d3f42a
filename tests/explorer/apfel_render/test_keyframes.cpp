// Keyframe movies: the plan the keyframes and the assembly share, the box
// filter that lays frames over keyframes, and the whole way through the
// command line: frames that fall on a keyframe are that keyframe halved,
// frames between change smoothly across keyframe changes, splits of the
// keyframe array give the same bytes, and a folder that cannot make the movie
// is refused with a message that names the problem.
#include "explorer/apfel_render/keyframe_assembly.h"
#include "explorer/apfel_render/keyframe_plan.h"
#include "explorer/apfel_render/keyframe_resample.h"
#include "explorer/apfel_render/options.h"
#include "explorer/apfel_render/render_tool.h"
#include "explorer/view/deep_region.h"
#include "explorer/view/view.h"
#include "explorer/viewfile/view_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

MandelbrotView viewOf(double xMin, double xMax, double yMin, double yMax, int limit) {
    MandelbrotView view;
    view.setRegion(xMin, xMax, yMin, yMax);
    view.maxIterations = limit;
    return view;
}

std::string readAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(KeyframePlan, OneKeyframePerFactorOfTwoAtMost) {
    const MandelbrotView start = viewOf(-2.0, 0.5, -1.25, 1.25, 100);
    const struct {
        double width, height; // the target's, about the fixed corner below
        int keyframes;
        double zoomX, zoomY;
    } cases[] = {
        {2.5 / 16, 2.5 / 16, 5, 2.0, 2.0},                                 // exactly 4 doublings
        {2.5 / 16 / std::sqrt(2.0), 2.5 / 16, 6, std::pow(2.0, 4.5 / 5), std::pow(2.0, 0.8)}, // 4.5 on x
        {2.0, 2.0, 2, 1.25, 1.25},                                         // less than one doubling
    };
    for (const auto &c : cases) {
        // Zoom about the point at a quarter of the width and a third of the height.
        const double fx = -2.0 + 0.25 * 2.5, fy = 1.25 - 2.5 / 3;
        const MandelbrotView target =
            viewOf(fx - 0.25 * c.width, fx + 0.75 * c.width, fy - 2.0 / 3 * c.height, fy + c.height / 3, 700);
        const KeyframePlan plan = planKeyframes(start, target, 64, 36);
        EXPECT_EQ(plan.keyframes, c.keyframes) << c.width;
        EXPECT_NEAR(plan.zoomX, c.zoomX, 1e-12) << c.width;
        EXPECT_NEAR(plan.zoomY, c.zoomY, 1e-12) << c.width;
        EXPECT_NEAR(plan.fixedX, 0.25, 1e-9) << c.width;
        EXPECT_NEAR(plan.fixedY, 1.0 / 3, 1e-9) << c.width;
        EXPECT_EQ(plan.keyframeWidth(), 128);
        EXPECT_EQ(plan.keyframeHeight(), 72);
        ASSERT_EQ(plan.limits.size(), static_cast<std::size_t>(c.keyframes));
        EXPECT_EQ(plan.limits.front(), 100);
        EXPECT_EQ(plan.limits.back(), 700);
    }
    // Keyframes only zoom in.
    EXPECT_THROW(planKeyframes(start, viewOf(-2.0, 0.5, -1.0, 1.0, 100), 64, 36), std::runtime_error);
    EXPECT_THROW(planKeyframes(viewOf(-1.0, -0.5, 0, 0.5, 100), start, 64, 36), std::runtime_error);
}

TEST(KeyframePlan, DeepZoomsPlanInFullPrecision) {
    MandelbrotView target;
    PreciseRegion region;
    region.xMin = DeepReal("-0.7e-40");
    region.xMax = DeepReal("0.9e-40");
    region.yMin = DeepReal(1) - DeepReal("0.2e-40");
    region.yMax = DeepReal(1) + DeepReal("0.7e-40");
    target.setMaxIterations(3000);
    ASSERT_TRUE(setPreciseRegion(target, region));
    const KeyframePlan plan = planKeyframes(MandelbrotView(), target, 32, 18);
    // 2.5 / 1.6e-40 is 2^133.5 on x, 2.5 / 0.9e-40 more on y.
    EXPECT_EQ(plan.keyframes, 136); // the height shrinks by 2^134.4
    EXPECT_LE(plan.zoomX, 2.0);
    EXPECT_NEAR(plan.doublings(), std::log2(2.5 / 1.6e-40), 1e-6);
    // The fixed point is c = i, at 0.8 of the start's width... and inside both.
    EXPECT_NEAR(plan.fixedX, 2.0 / 2.5, 1e-9);
    EXPECT_NEAR(plan.fixedY, 0.25 / 2.5, 1e-9);
}

TEST(KeyframePlan, TextReadsBackAndDamageIsNoticed) {
    const KeyframePlan plan = planKeyframes(viewOf(-2.0, 0.5, -1.25, 1.25, 100),
                                            viewOf(-0.75, -0.74, 0.1, 0.11, 500), 40, 30);
    const std::string text = plan.text();
    const std::optional<KeyframePlan> back = KeyframePlan::parse(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->text(), text);
    EXPECT_EQ(back->zoomX, plan.zoomX);
    EXPECT_EQ(back->fixedY, plan.fixedY);
    EXPECT_EQ(back->viewDigests, plan.viewDigests);

    const auto replaced = [&text](const std::string &from, const std::string &to) {
        std::string damaged = text;
        damaged.replace(damaged.find(from), from.size(), to);
        return damaged;
    };
    const std::string damaged[] = {
        text.substr(0, text.size() / 2),                // cut short
        text.substr(0, text.rfind("end")),              // the last line lost
        replaced("Apfel keyframes 1", "Apfel keyframes 2"),
        replaced("keyframe 2 ", "keyframe 3 "),
        replaced("zoom ", "zoom 4000000000000001 "), // a factor above 2
        replaced("frame 40x30", "frame 40y30"),
        "",
    };
    for (const std::string &bad : damaged)
        EXPECT_FALSE(KeyframePlan::parse(bad).has_value()) << bad;
}

TEST(KeyframeResample, FramePlacesAndCounts) {
    const struct {
        int n, frames, keyframes;
        int keyframe;
        double share;
    } cases[] = {
        {0, 17, 5, 0, 0.0}, {4, 17, 5, 1, 0.0}, {6, 17, 5, 1, 0.5}, {15, 17, 5, 3, 0.75},
        {16, 17, 5, 4, 0.0}, // the last frame is the last keyframe
        {0, 1, 5, 0, 0.0},
    };
    for (const auto &c : cases) {
        const FramePlace place = framePlace(c.n, c.frames, c.keyframes);
        EXPECT_EQ(place.keyframe, c.keyframe) << c.n;
        EXPECT_DOUBLE_EQ(place.share, c.share) << c.n;
    }
    KeyframePlan plan;
    plan.keyframes = 5;
    plan.zoomX = 2.0;
    plan.limits = {100, 200, 300, 400, 1000};
    EXPECT_EQ(assembledFrameCount(plan, 30, 1), 121);
    EXPECT_EQ(assembledFrameCount(plan, 25, 2), 201);
    EXPECT_EQ(limitAt(plan, {1, 0.0}), 200);
    EXPECT_EQ(limitAt(plan, {1, 0.25}), 225);
    EXPECT_EQ(limitAt(plan, {3, 0.5}), 700);
}

TEST(KeyframeResample, TapsCoverEachFootprintExactly) {
    // A frame zoomed 1.6 times about the middle: each pixel covers 1.25 source pixels.
    const AxisSpan span = spanAt(0.5, 16, 1.6, 2.0);
    EXPECT_DOUBLE_EQ(span.origin, 3.0);
    EXPECT_DOUBLE_EQ(span.step, 1.25);
    const AxisTaps taps(span, 8, 16);
    for (int i = 0; i < 8; ++i) {
        double sum = 0;
        for (int j = 0; j < taps.count(i); ++j)
            sum += taps.weights(i)[j];
        EXPECT_NEAR(sum, 1.25, 1e-12) << i;
        EXPECT_TRUE(taps.inside(i)) << i;
    }
    EXPECT_EQ(taps.first(1), 4);
    EXPECT_EQ(taps.count(1), 2); // 4.25 .. 5.5
    EXPECT_DOUBLE_EQ(taps.weights(1)[0], 0.75);
    EXPECT_DOUBLE_EQ(taps.weights(1)[1], 0.5);

    // Zoomed out from a deeper keyframe (zoom below 1): the edge pixels fall
    // outside it and must come from the shallower one.
    const AxisTaps deeper(spanAt(0.5, 16, 0.8, 2.0), 8, 16);
    EXPECT_FALSE(deeper.inside(0));
    EXPECT_TRUE(deeper.inside(3));
    EXPECT_FALSE(deeper.inside(7));

    // On whole pixels the average is the plain 2 x 2 mean, rounded to nearest.
    const std::uint32_t source[] = {0x000000, 0x030201, 0xFFFFFF, 0xFFFFFF,
                                    0x010101, 0x000000, 0xFFFFFF, 0xFF00FF};
    const AxisTaps x(spanAt(0, 4, 1.0, 2.0), 2, 4), y(spanAt(0, 2, 1.0, 2.0), 1, 2);
    EXPECT_EQ(boxAverage(source, 4, x, 0, y, 0), 0xFF010101u); // (1, 3, 2) / 4 -> 0.25 1 0.75
    EXPECT_EQ(boxAverage(source, 4, x, 1, y, 0), 0xFFFFBFFFu);
}

// A zoom by exactly 16 from the home view, so that keyframes are a factor of
// 2 apart and frames at whole seconds fall on them.
const char kTarget[] = "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\n<mandelbrot>\n"
                       "<area xMin=\"-0.8\" xMax=\"-0.64375\" yMin=\"0.05\" yMax=\"0.20625\" maxInterations=\"3000\" "
                       "paletteIndex=\"2\" colorMode=\"0\" doGray=\"false\" centerColor=\"1\" />\n</mandelbrot>";

class KeyframeRun : public testing::Test {
protected:
    void SetUp() override { rendertest::writeText(target, kTarget); }

    int tool(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return runRenderTool(args, out, err, false);
    }
    int keyframes(const std::string &dir, std::vector<std::string> more = {}) {
        std::vector<std::string> args = {"--movie", target, "--keyframes", "--size", "40x40", "-o", dir};
        args.insert(args.end(), more.begin(), more.end());
        return tool(args);
    }
    int assemble(const std::string &dir, const std::string &frames, const char *fps) {
        return tool({"--assemble", dir, "--fps", fps, "--seconds-per-doubling", "1", "-o", frames});
    }

    rendertest::ScratchFolder folder;
    const std::string target = folder.file("target.Apfel");
    std::ostringstream out, err;
};

double meanAbsoluteDifference(const rendertest::DecodedPng &a, const rendertest::DecodedPng &b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) -
                            static_cast<int>((b.pixels[i] >> shift) & 0xFF));
    return sum / (3.0 * a.pixels.size());
}

TEST_F(KeyframeRun, FramesOnKeyframesAreTheKeyframesHalved) {
    const std::string dir = folder.file("keys"), frames = folder.file("frames");
    ASSERT_EQ(keyframes(dir), kRenderOk) << err.str();
    ASSERT_EQ(assemble(dir, frames, "4"), kRenderOk) << err.str();
    for (int k = 0; k <= 4; ++k) {
        char name[64];
        std::snprintf(name, sizeof name, "/keyframe-%06d.png", k);
        const rendertest::DecodedPng key = rendertest::readPng(dir + name);
        std::snprintf(name, sizeof name, "/frame-%06d.png", 4 * k);
        const rendertest::DecodedPng frame = rendertest::readPng(frames + name);
        ASSERT_EQ(key.width, 80);
        ASSERT_EQ(key.height, 80);
        ASSERT_EQ(frame.width, 40);
        ASSERT_EQ(frame.height, 40);
        int wrong = 0;
        for (int r = 0; r < 40; ++r)
            for (int c = 0; c < 40; ++c) {
                std::uint32_t expected = 0xFF000000u;
                for (int shift = 0; shift < 24; shift += 8) {
                    int sum = 0;
                    for (int d = 0; d < 4; ++d)
                        sum += (key.pixels[(2 * r + d / 2) * 80 + 2 * c + d % 2] >> shift) & 0xFF;
                    expected |= static_cast<std::uint32_t>((sum + 2) / 4) << shift;
                }
                wrong += (frame.pixels[r * 40 + c] | 0xFF000000u) != expected;
            }
        EXPECT_EQ(wrong, 0) << "keyframe " << k;
    }
    EXPECT_FALSE(fs::exists(frames + "/frame-000017.png"));
}

// A frame made from keyframes stands for the same region as the frame of
// the movie rendered frame by frame with 2 x 2 samples: on a keyframe it is
// that frame exactly, between keyframes it differs only by resampling.
TEST_F(KeyframeRun, FramesMatchTheMovieRenderedFrameByFrame) {
    const std::string dir = folder.file("keys"), frames = folder.file("frames"), plain = folder.file("plain");
    ASSERT_EQ(keyframes(dir), kRenderOk) << err.str();
    ASSERT_EQ(assemble(dir, frames, "4"), kRenderOk) << err.str();
    ASSERT_EQ(tool({"--movie", target, "--frames", "17", "--size", "40x40", "--supersample", "2", "-o", plain}),
              kRenderOk)
        << err.str();
    for (int n = 0; n <= 16; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "/frame-%06d.png", n);
        const rendertest::DecodedPng made = rendertest::readPng(frames + name);
        const rendertest::DecodedPng rendered = rendertest::readPng(plain + name);
        ASSERT_EQ(made.pixels.size(), rendered.pixels.size()) << n;
        const double difference = meanAbsoluteDifference(made, rendered);
        if (n % 4 == 0)
            EXPECT_EQ(difference, 0.0) << n;
        else
            EXPECT_LT(difference, 2.0) << n;
    }
}

// The limit moves along the zoom (from 128 to 3000, in the linear mode that
// shows every change of it), and each frame is coloured with its own: the
// frames around a keyframe change differ no more than their neighbours do.
TEST_F(KeyframeRun, FramesChangeSmoothlyAcrossKeyframes) {
    const std::string dir = folder.file("keys"), frames = folder.file("frames");
    ASSERT_EQ(keyframes(dir), kRenderOk) << err.str();
    ASSERT_EQ(assemble(dir, frames, "8"), kRenderOk) << err.str();
    std::vector<rendertest::DecodedPng> movie;
    for (int n = 0; n <= 32; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "/frame-%06d.png", n);
        movie.push_back(rendertest::readPng(frames + name));
        ASSERT_EQ(movie.back().width, 40) << n;
    }
    // steps[n]: from frame n - 1 to frame n. The zoom's own speed of change
    // varies along the path, so each keyframe change is measured against the
    // steps just around it: into and out of the frame on keyframe k (8k),
    // where the frames' source changes, against three steps on either side.
    std::vector<double> steps(33, 0.0);
    for (int n = 1; n <= 32; ++n)
        steps[n] = meanAbsoluteDifference(movie[n - 1], movie[n]);
    for (int k = 1; k <= 3; ++k) {
        const int b = 8 * k;
        const double across = std::max(steps[b], steps[b + 1]);
        const double around =
            (steps[b - 3] + steps[b - 2] + steps[b - 1] + steps[b + 2] + steps[b + 3] + steps[b + 4]) / 6;
        EXPECT_GT(around, 0.0) << k;
        EXPECT_LT(across, 1.5 * around) << "keyframe " << k;
    }
}

TEST_F(KeyframeRun, SplitsAndThreadsGiveTheSameBytes) {
    const std::string whole = folder.file("whole"), shared = folder.file("shared");
    ASSERT_EQ(keyframes(whole, {"--threads", "1"}), kRenderOk) << err.str();
    for (const char *share : {"share:0/2", "share:1/2"})
        ASSERT_EQ(keyframes(shared, {"--threads", "2", "--frame-range", share}), kRenderOk) << err.str();
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(whole))
        names.push_back(entry.path().filename().string());
    ASSERT_EQ(names.size(), 11u); // 5 keyframes, their counts, the plan
    for (const std::string &name : names)
        EXPECT_EQ(readAll(whole + "/" + name), readAll(shared + "/" + name)) << name;
    // A second run finds them complete.
    ASSERT_EQ(keyframes(shared), kRenderOk) << err.str();
    EXPECT_EQ(out.str().find("rendered"), std::string::npos) << out.str();

    ASSERT_EQ(assemble(whole, folder.file("a"), "3"), kRenderOk) << err.str();
    ASSERT_EQ(assemble(shared, folder.file("b"), "3"), kRenderOk) << err.str();
    for (int n = 0; n <= 12; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "/frame-%06d.png", n);
        EXPECT_EQ(readAll(folder.file("a") + name), readAll(folder.file("b") + name)) << n;
    }
}

TEST_F(KeyframeRun, FoldersThatCannotMakeTheMovieAreRefused) {
    const std::string good = folder.file("good");
    ASSERT_EQ(keyframes(good), kRenderOk) << err.str();
    // Keyframes of another zoom of the same size, for a foreign file.
    const std::string other = folder.file("other.Apfel");
    std::string otherText = kTarget;
    otherText.replace(otherText.find("-0.8\""), 5, "-0.81\"");
    rendertest::writeText(other, otherText);
    ASSERT_EQ(tool({"--movie", other, "--keyframes", "--size", "40x40", "-o", folder.file("foreign")}), kRenderOk);

    const struct {
        const char *what;
        void (*damage)(const std::string &dir, const std::string &foreign);
        const char *message;
    } cases[] = {
        {"no plan", [](const std::string &dir, const std::string &) { fs::remove(dir + "/keyframes.txt"); },
         "holds no keyframe movie"},
        {"damaged plan",
         [](const std::string &dir, const std::string &) { fs::resize_file(dir + "/keyframes.txt", 60); },
         "is damaged"},
        {"missing keyframe",
         [](const std::string &dir, const std::string &) { fs::remove(dir + "/keyframe-000002.png"); },
         "keyframe-000002.png is missing"},
        {"missing counts",
         [](const std::string &dir, const std::string &) { fs::remove(dir + "/keyframe-000003.npy"); },
         "keyframe-000003.npy is missing or incomplete"},
        {"truncated counts",
         [](const std::string &dir, const std::string &) { fs::resize_file(dir + "/keyframe-000001.npy", 1000); },
         "keyframe-000001.npy is missing or incomplete"},
        {"foreign keyframe",
         [](const std::string &dir, const std::string &foreign) {
             // Removed first: mingw's copy_file does not overwrite under Wine.
             fs::remove(dir + "/keyframe-000004.png");
             fs::copy_file(foreign + "/keyframe-000004.png", dir + "/keyframe-000004.png");
         },
         "keyframe-000004.png is not keyframe 4 of this movie"},
    };
    for (const auto &c : cases) {
        const std::string dir = folder.file(std::string("case-") + c.what);
        fs::copy(good, dir);
        c.damage(dir, folder.file("foreign"));
        const std::string frames = dir + "-frames";
        EXPECT_EQ(assemble(dir, frames, "2"), kRenderFailed) << c.what;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.what << ": " << err.str();
        EXPECT_FALSE(fs::exists(frames + "/frame-000000.png")) << c.what;
    }
    EXPECT_EQ(assemble(folder.file("nothing"), folder.file("f"), "2"), kRenderFailed);
    EXPECT_NE(err.str().find("holds no keyframe movie"), std::string::npos) << err.str();

    // Colourings that need more than counts cannot be made from keyframes.
    EXPECT_EQ(keyframes(folder.file("smooth"), {"--smooth"}), kRenderFailed);
    EXPECT_NE(err.str().find("smooth, distance"), std::string::npos) << err.str();
}

TEST(KeyframeOptions, RefusalsNameTheProblem) {
    const struct {
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {{"--keyframes", "-o", "d"}, "--keyframes needs --movie"},
        {{"--movie", "t.Apfel", "--keyframes", "--frames", "9", "-o", "d"}, "takes no --frames"},
        {{"--movie", "t.Apfel", "--keyframes", "--supersample", "2", "-o", "d"}, "no --supersample"},
        {{"--movie", "t.Apfel", "--keyframes", "--size", "8000x8000", "-o", "d"}, "too large"},
        {{"--movie", "t.Apfel", "--frames", "9", "--fps", "30", "-o", "d"}, "need --assemble"},
        {{"--assemble", "k", "--fps", "30", "-o", "d"}, "--seconds-per-doubling S"},
        {{"--assemble", "k", "--fps", "30", "--seconds-per-doubling", "1"}, "no output folder"},
        {{"--assemble", "k", "--movie", "t.Apfel", "--fps", "30", "--seconds-per-doubling", "1", "-o", "d"},
         "takes only"},
        {{"--assemble", "k", "--fps", "0", "--seconds-per-doubling", "1", "-o", "d"}, "between 0.01 and 10000"},
        {{"--assemble", "", "-o", "d"}, "needs a folder"},
    };
    for (const auto &c : cases) {
        try {
            parseRenderArguments(c.args);
            ADD_FAILURE() << c.message;
        } catch (const UsageError &e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    const RenderRequest request =
        parseRenderArguments({"--assemble", "k", "--fps", "29.97", "--seconds-per-doubling", "2.5", "-o", "d"});
    EXPECT_EQ(request.assembleFolder, "k");
    EXPECT_DOUBLE_EQ(request.fps, 29.97);
    EXPECT_DOUBLE_EQ(request.secondsPerDoubling, 2.5);
    EXPECT_TRUE(parseRenderArguments({"--movie", "t.Apfel", "--keyframes", "-o", "d"}).keyframes);
}

} // namespace
