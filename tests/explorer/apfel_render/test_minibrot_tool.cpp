// apfel-render's minibrot modes: what they print, the view they write (which
// opens again framing the minibrot) and the command lines they refuse.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "explorer/apfel_render/render_tool.h"
#include "explorer/apfel_render/support/scratch.h"
#include "explorer/view/deep_region.h"
#include "explorer/view/view.h"
#include "explorer/viewfile/view_load.h"

namespace {

// Outcome of one in-process call of the tool: its exit code, and the text of both streams kept
// apart so that a test can match either one.
struct ToolRun {
    int code;
    std::string out, err;
};

// Fresh streams for each call, so the texts hold what this command line alone produced.
ToolRun run(const std::vector<std::string> &args) {
    std::ostringstream out, err;
    const int code = runRenderTool(args, out, err, false);
    return ToolRun{code, out.str(), err.str()};
}

TEST(MinibrotTool, FindsPrintsAndWritesTheFramedView) {
    rendertest::ScratchFolder folder;
    const std::string file = folder.file("period3.Apfel");
    // The view is centred on x = -1.76, not on the nucleus near -1.75488, so a written view that
    // merely kept the old centre would fail below.
    const ToolRun r = run({"--find-minibrot", "--view", "-1.785", "-1.735", "-0.025", "0.025", "--write-view", file});
    ASSERT_EQ(r.code, kRenderOk) << r.err;
    EXPECT_NE(r.out.find("period 3\n"), std::string::npos) << r.out;
    // More digits than a double can hold. No line end is matched, so further digits may follow.
    EXPECT_NE(r.out.find("nucleus x -1.7548776662466927600495088963"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("size 1.90e-02\n"), std::string::npos) << r.out;

    MandelbrotView view;
    ASSERT_TRUE(loadViewFile(view, orvel::STRING(file.c_str())));
    // Square like the --view given, 4 sizes high, centred on the nucleus.
    EXPECT_NEAR(view.yMax - view.yMin, 4 * 0.019035, 1e-4);
    EXPECT_NEAR(view.xMax - view.xMin, view.yMax - view.yMin, 1e-12);
    // The centre has to survive being written and read back, to the accuracy of a double view.
    EXPECT_NEAR((view.xMin + view.xMax) / 2, -1.7548776662466927, 1e-12);
    EXPECT_EQ(view.maxIterations, 128);
}

TEST(MinibrotTool, DiveWritesATargetOfTheDepth) {
    rendertest::ScratchFolder folder;
    const std::string file = folder.file("dive.Apfel");
    // Two steps: the period-39 copy, then one of period 112 beside it.
    const ToolRun r = run({"--dive", "2e-9", "--view", "-0.7441434", "-0.7431434", "0.1313283", "0.1323283",
                           "--write-view", file});
    ASSERT_EQ(r.code, kRenderOk) << r.err;
    // One string across the line break, so step 2 must follow step 1 directly; its size is left
    // open.
    EXPECT_NE(r.out.find("step 1: period 39, size 2.17e-06\nstep 2: period 112, "), std::string::npos) << r.out;
    MandelbrotView view;
    ASSERT_TRUE(loadViewFile(view, orvel::STRING(file.c_str())));
    // The width is the --dive value itself. Doubles near 0.74 lie about 1.1e-16 apart, so the
    // difference of two bounds cannot be held to much less than 1e-15.
    EXPECT_NEAR(view.xMax - view.xMin, 2e-9, 1e-15);
    EXPECT_NEAR(view.yMax - view.yMin, 2e-9, 1e-15);
    // Ten times the last period, 112.
    EXPECT_EQ(view.maxIterations, 1120);
}

TEST(MinibrotTool, ReportsAViewWithoutMinibrot) {
    const ToolRun r = run({"--find-minibrot", "--view", "0.44", "0.46", "1.09", "1.11"});
    // The command line is well formed, so this is a failed render and not a usage error.
    EXPECT_EQ(r.code, kRenderFailed);
    EXPECT_EQ(r.err, "apfel-render: no minibrot: the whole view escapes\n");
}

TEST(MinibrotTool, RefusesCommandLinesThatDoNotFit) {
    // Each row needs at least two arguments, because the failure message below reads args[1].
    const std::vector<std::vector<std::string>> refused = {
        {"--dive", "0"},
        {"--dive", "2"},
        {"--dive", "deep"},
        {"--find-minibrot", "--dive", "1e-5"},
        {"--find-minibrot", "-o", "picture.png"},
        {"--find-minibrot", "--tile", "2", "2", "0"},
        {"--write-view", "target.Apfel", "-o", "picture.png"},
        {"--find-minibrot", "--frame", "0.5"},
    };
    for (const auto &args : refused) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.code, kRenderUsage) << args[0] << " " << args[1];
    }
}

} // namespace
