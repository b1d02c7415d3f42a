// The renderer's command line: what each option sets, and the refusals, each
// with a message that names the problem.
#include "explorer/apfel_render/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

RenderRequest parse(std::vector<std::string> args) {
    return parseRenderArguments(args);
}

TEST(RenderOptions, DefaultsNeedOnlyAnOutput) {
    const RenderRequest request = parse({"-o", "out.png"});
    EXPECT_EQ(request.outputFile, "out.png");
    EXPECT_TRUE(request.viewFile.empty());
    EXPECT_EQ(request.width, 800);
    EXPECT_EQ(request.height, 600);
    EXPECT_FALSE(request.threads.has_value());
    EXPECT_FALSE(request.overlay);
    EXPECT_EQ(request.progress, ProgressMode::automatic);
    EXPECT_FALSE(request.kernel.has_value());
    EXPECT_FALSE(request.region.has_value());
    EXPECT_FALSE(request.maxIterations.has_value());
    EXPECT_FALSE(request.gray);
}

TEST(RenderOptions, EveryOptionSetsItsField) {
    const RenderRequest request =
        parse({"view.Apfel", "--output", "pic.png", "--size", "1920x1080", "--threads", "0", "--overlay",
               "--no-progress", "--kernel", "sse2", "--view", "-1", "-0.5", "0", "0.25", "--limit", "100000",
               "--mode", "-3", "--palette", "12", "--gray", "--center", "14"});
    EXPECT_EQ(request.viewFile, "view.Apfel");
    EXPECT_EQ(request.outputFile, "pic.png");
    EXPECT_EQ(request.width, 1920);
    EXPECT_EQ(request.height, 1080);
    EXPECT_EQ(request.threads, 0u);
    EXPECT_TRUE(request.overlay);
    EXPECT_EQ(request.progress, ProgressMode::off);
    EXPECT_EQ(request.kernel, RowKernel::sse2);
    ASSERT_TRUE(request.region.has_value());
    EXPECT_EQ(request.region->xMin, -1.0);
    EXPECT_EQ(request.region->xMax, -0.5);
    EXPECT_EQ(request.region->yMin, 0.0);
    EXPECT_EQ(request.region->yMax, 0.25);
    EXPECT_EQ(request.maxIterations, 100000);
    EXPECT_EQ(request.colorMode, -3);
    EXPECT_EQ(request.paletteIndex, 12u);
    EXPECT_TRUE(request.gray);
    EXPECT_EQ(request.centerColor, 14u);
    EXPECT_EQ(parse({"-o", "a.png", "--progress"}).progress, ProgressMode::on);
    EXPECT_EQ(parse({"-s", "1x1", "-t", "256", "-o", "a.png"}).threads, 256u);
}

TEST(RenderOptions, RegionBoundsAreTheNearestDoubles) {
    // Reference pictures depend on the last bit of every bound.
    const RenderRequest request = parse({"-o", "a.png", "--view", "-0.73", "0.3", "-0.7", "1e-1"});
    EXPECT_EQ(request.region->xMin, -0.73);
    EXPECT_EQ(request.region->xMax, 0.3);
    EXPECT_EQ(request.region->yMin, -0.7);
    EXPECT_EQ(request.region->yMax, 0.1);
}

TEST(RenderOptions, HelpNeedsNothingElse) {
    EXPECT_TRUE(parse({"--help"}).help);
    EXPECT_TRUE(parse({"-h", "--size", "3x3"}).help);
    EXPECT_NE(std::string(renderUsage()).find("--view XMIN XMAX YMIN YMAX"), std::string::npos);
}

struct Refusal {
    std::vector<std::string> args;
    const char *message; // a part of the expected message
};

class RenderOptionRefusals : public testing::TestWithParam<Refusal> {};

TEST_P(RenderOptionRefusals, NameTheProblem) {
    const Refusal &refusal = GetParam();
    try {
        parse(refusal.args);
        FAIL() << "accepted";
    } catch (const UsageError &e) {
        EXPECT_NE(std::string(e.what()).find(refusal.message), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderOptionRefusals,
    testing::Values(Refusal{{}, "no output file"}, Refusal{{"view.Apfel"}, "no output file"},
                    Refusal{{"-o"}, "-o needs a value"}, Refusal{{"-o", ""}, "needs a file name"},
                    Refusal{{"-o", "a.png", "--bogus"}, "unknown option --bogus"},
                    Refusal{{"-o", "a.png", "a.Apfel", "b.Apfel"}, "only one view file"},
                    Refusal{{"-o", "a.png", "--size", "800"}, "WIDTHxHEIGHT"},
                    Refusal{{"-o", "a.png", "--size", "x600"}, "WIDTHxHEIGHT"},
                    Refusal{{"-o", "a.png", "--size", "0x600"}, "between 1 and"},
                    Refusal{{"-o", "a.png", "--size", "800x-1"}, "between 1 and"},
                    Refusal{{"-o", "a.png", "--size", "8e2x600"}, "needs an integer"},
                    Refusal{{"-o", "a.png", "--size", "20000x20000"}, "too large"},
                    Refusal{{"-o", "a.png", "--threads", "-1"}, "between 0 and 256"},
                    Refusal{{"-o", "a.png", "--threads", "two"}, "needs an integer"},
                    Refusal{{"-o", "a.png", "--kernel", "avx1024"}, "unknown kernel"},
                    Refusal{{"-o", "a.png", "--view", "-1", "0", "1"}, "--view needs a value"},
                    Refusal{{"-o", "a.png", "--view", "0", "0", "-1", "1"}, "XMIN < XMAX"},
                    Refusal{{"-o", "a.png", "--view", "-1", "0", "1", "-1"}, "YMIN < YMAX"},
                    Refusal{{"-o", "a.png", "--view", "-1", "0", "nan", "1"}, "needs a finite number"},
                    Refusal{{"-o", "a.png", "--view", "-1", "0", "-inf", "1"}, "needs a finite number"},
                    Refusal{{"-o", "a.png", "--view", "-1", "0", " 0", "1"}, "needs a number"},
                    Refusal{{"-o", "a.png", "--view", "-1", "1e999", "0", "1"}, "--view"},
                    Refusal{{"-o", "a.png", "--view", "-1", "0,5", "0", "1"}, "needs a number"},
                    Refusal{{"-o", "a.png", "--limit", "16777217"}, "between 0 and 16777216"},
                    Refusal{{"-o", "a.png", "--limit", "-1"}, "between 0 and"},
                    Refusal{{"-o", "a.png", "--palette", "13"}, "between 0 and 12"},
                    Refusal{{"-o", "a.png", "--center", "15"}, "between 0 and 14"},
                    Refusal{{"-o", "a.png", "--mode", "1.5"}, "needs an integer"},
                    // Huge numbers are out of range, not "no number".
                    Refusal{{"-o", "a.png", "--view", "-1", "1e999", "0", "1"}, "\"1e999\" is out of range"},
                    Refusal{{"-o", "a.png", "--view", "-1e99999999", "0", "0", "1"}, "is out of range"},
                    Refusal{{"-o", "a.png", "--limit", "99999999999"}, "\"99999999999\" is out of range (between 0"},
                    Refusal{{"-o", "a.png", "--mode", "-99999999999"}, "is out of range"},
                    // Hostile text is cut and its non-printing bytes escaped.
                    Refusal{{"-o", "a.png", "--view", "-1", std::string(5000, '9') + "x", "0", "1"},
                            "needs a number, not \"999999999999999999999999999999999999999999999999... "
                            "(5001 characters)\""},
                    Refusal{{"-o", "a.png", "--threads", std::string("1\x1B[2J\n\xFF", 7)},
                            "not \"1\\x1B[2J\\x0A\\xFF\""},
                    Refusal{{"-o", "a.png", "--kernel", std::string(3000, 'k')}, "(3000 characters)"},
                    Refusal{{"-o", "a.png", std::string("--\x07") + std::string(100, 'z')},
                            "unknown option --\\x07zzz"}));

} // namespace
