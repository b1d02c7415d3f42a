// The headless renderer from command line to PNG file, run in-process: the
// picture equals the explorer's for the view given by file and options, and
// every failure ends with a message and the right exit code.
#include "explorer/apfel_render/render_tool.h"

#include "explorer/kernel/row_kernel.h"
#include "explorer/view/view.h"

#include <gtest/gtest.h>

#include "support/scratch.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

// Calls runRenderTool with the arguments a user would type, catches its output and messages in
// string streams, and reads the PNG files back to compare them with pictures computed from a
// MandelbrotView filled in by hand. The fixture's run() clears both streams first, so out and err
// hold the text of the latest call and have to be checked before the next one. Files go into the
// fixture's scratch folder. Since the tool runs inside the test program, settings it changes for
// the whole process outlive a call.
class RenderTool : public testing::Test {
protected:
    int run(std::vector<std::string> args, bool errIsTerminal = false) {
        out.str("");
        err.str("");
        return runRenderTool(args, out, err, errIsTerminal);
    }

    rendertest::ScratchFolder folder;
    std::ostringstream out, err;
};

TEST_F(RenderTool, InitialViewByDefault) {
    const std::string png = folder.file("home.png");
    ASSERT_EQ(run({"-o", png, "--size", "96x64"}), kRenderOk) << err.str();
    // Without a terminal a successful run is silent on both streams; a new status message in the
    // tool would fail here.
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str(), "");
    const rendertest::DecodedPng decoded = rendertest::readPng(png);
    ASSERT_EQ(decoded.width, 96);
    ASSERT_EQ(decoded.height, 64);
    EXPECT_EQ(decoded.pixels, rendertest::referencePicture(MandelbrotView(), 96, 64).pixels);
}

TEST_F(RenderTool, ViewFromTheCommandLine) {
    const std::string png = folder.file("seahorse.png");
    // The region's numbers start with a minus sign, so the parser has to take them as values of
    // --view and not as options. Their order is xMin, xMax, yMin, yMax, as in setRegion() below.
    ASSERT_EQ(run({"--view", "-0.76", "-0.73", "0.09", "0.115", "--limit", "2000", "--mode", "0", "--palette", "3",
                   "--center", "1", "-s", "80x60", "-o", png, "--threads", "3"}),
              kRenderOk)
        << err.str();
    MandelbrotView view;
    ASSERT_TRUE(view.setRegion(-0.76, -0.73, 0.09, 0.115));
    view.maxIterations = 2000;
    view.colorMode = 0;
    view.paletteIndex = 3;
    view.centerColor = 1;
    EXPECT_EQ(rendertest::readPng(png).pixels, rendertest::referencePicture(view, 80, 60).pixels);
}

TEST_F(RenderTool, RegionIsClampedToTheHomeRegion) {
    const std::string clamped = folder.file("clamped.png"), home = folder.file("home.png");
    // The region asked for reaches past the home region, and what remains after clamping is
    // expected to be the home region itself, so the picture must match one drawn without --view.
    ASSERT_EQ(run({"--view", "-3", "1", "-2", "2", "-s", "40x30", "-o", clamped}), kRenderOk) << err.str();
    ASSERT_EQ(run({"-s", "40x30", "-o", home}), kRenderOk) << err.str();
    EXPECT_EQ(rendertest::readPng(clamped).pixels, rendertest::readPng(home).pixels);
}

TEST_F(RenderTool, ViewFileWithOptionsOnTop) {
    const std::string view = folder.file("zoom.Apfel");
    // The attribute name maxInterations has to keep this spelling: its 300 is expected to arrive
    // in view.maxIterations below.
    rendertest::writeText(view, "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\r\n<mandelbrot>\r\n"
                                "<area xMin=\"-1.5\" xMax=\"-1\" yMin=\"-0.2\" yMax=\"0.2\" maxInterations=\"300\" "
                                "paletteIndex=\"6\" colorMode=\"2\" doGray=\"false\" centerColor=\"4\" />\r\n"
                                "</mandelbrot>");
    const std::string fromFile = folder.file("file.png"), withOptions = folder.file("options.png");
    ASSERT_EQ(run({view, "-s", "50x40", "-o", fromFile}), kRenderOk) << err.str();
    // Options replace just the fields they name. The limit goes from the file's 300 to 40 and gray
    // is switched on, while the region, palette 6, colour mode 2 and centre colour 4 still come
    // from the file.
    ASSERT_EQ(run({view, "-s", "50x40", "-o", withOptions, "--limit", "40", "--gray"}), kRenderOk) << err.str();

    MandelbrotView expected;
    ASSERT_TRUE(expected.setRegion(-1.5, -1.0, -0.2, 0.2));
    expected.maxIterations = 300;
    expected.paletteIndex = 6;
    expected.colorMode = 2;
    expected.centerColor = 4;
    EXPECT_EQ(rendertest::readPng(fromFile).pixels, rendertest::referencePicture(expected, 50, 40).pixels);
    expected.maxIterations = 40;
    expected.doGray = true;
    EXPECT_EQ(rendertest::readPng(withOptions).pixels, rendertest::referencePicture(expected, 50, 40).pixels);
}

TEST_F(RenderTool, EveryKernelAndWorkerCountGivesTheSamePicture) {
    const std::string first = folder.file("first.png");
    ASSERT_EQ(run({"-s", "70x50", "--limit", "500", "-o", first}), kRenderOk) << err.str();
    const std::vector<std::uint32_t> expected = rendertest::readPng(first).pixels;
    for (int index = 0; index < kRowKernelCount; ++index) {
        const RowKernel kernel = static_cast<RowKernel>(index);
        // A kernel reported as unsupported is skipped and not counted as a failure, so how much
        // this test covers depends on where it runs.
        if (!rowKernelSupported(kernel))
            continue;
        for (const char *threads : {"0", "4"}) {
            const std::string png = folder.file("other.png");
            ASSERT_EQ(run({"-s", "70x50", "--limit", "500", "-o", png, "--kernel", rowKernelName(kernel), "-t",
                           threads}),
                      kRenderOk)
                << err.str();
            EXPECT_EQ(rendertest::readPng(png).pixels, expected) << rowKernelName(kernel) << ", " << threads;
        }
    }
    // The kernel chosen by --kernel stays selected in this process after the tool returns, so the
    // fastest one is put back for the tests that follow.
    selectRowKernel(fastestRowKernel());
}

TEST_F(RenderTool, OverlayOnlyWhenAsked) {
    const std::string plain = folder.file("plain.png"), overlay = folder.file("overlay.png");
    ASSERT_EQ(run({"-s", "300x200", "-o", plain}), kRenderOk) << err.str();
    ASSERT_EQ(run({"-s", "300x200", "-o", overlay, "--overlay"}), kRenderOk) << err.str();
    const std::vector<std::uint32_t> withText = rendertest::readPng(overlay).pixels;
    const std::vector<std::uint32_t> without = rendertest::readPng(plain).pixels;
    EXPECT_EQ(without, rendertest::referencePicture(MandelbrotView(), 300, 200).pixels);
    ASSERT_EQ(withText.size(), without.size());
    // The top-left corner holds the texts: white fields with black letters.
    int white = 0;
    // The window is 35 pixels wide and 15 high, 525 in all, of which more than 100 must be opaque
    // white. The 300 in the index is the picture's width and has to change with the --size given
    // above.
    for (int y = 5; y < 20; ++y)
        for (int x = 5; x < 40; ++x)
            white += withText[static_cast<std::size_t>(y) * 300 + x] == 0xFFFFFFFFu;
    EXPECT_GT(white, 100);
    EXPECT_NE(withText, without);
}

TEST_F(RenderTool, ProgressBarOnTerminalsOrWhenAsked) {
    const std::string png = folder.file("progress.png");
    ASSERT_EQ(run({"-s", "20x20", "-o", png}, true), kRenderOk);
    EXPECT_NE(err.str().find("] 100%\n"), std::string::npos) << err.str();
    ASSERT_EQ(run({"-s", "20x20", "-o", png}, false), kRenderOk);
    EXPECT_EQ(err.str(), "");
    // The options win over the terminal flag in both directions: --progress draws the bar although
    // the flag is false, and --no-progress keeps err empty although it is true.
    ASSERT_EQ(run({"-s", "20x20", "-o", png, "--progress"}, false), kRenderOk);
    EXPECT_NE(err.str().find("] 100%\n"), std::string::npos) << err.str();
    ASSERT_EQ(run({"-s", "20x20", "-o", png, "--no-progress"}, true), kRenderOk);
    EXPECT_EQ(err.str(), "");
}

TEST_F(RenderTool, HelpGoesToStandardOutput) {
    EXPECT_EQ(run({"--help"}), kRenderOk);
    EXPECT_NE(out.str().find("Usage: apfel-render"), std::string::npos);
    EXPECT_EQ(err.str(), "");
}

TEST_F(RenderTool, CommandLineErrorsExitWithTwo) {
    EXPECT_EQ(run({"--size", "12", "-o", folder.file("a.png")}), kRenderUsage);
    // The whole text is compared, so a changed wording or a further line in the tool's message has
    // to be changed here too. "12" is refused because it gives no height.
    EXPECT_EQ(err.str(), "apfel-render: option --size needs WIDTHxHEIGHT, not \"12\"\n"
                         "apfel-render: try \"apfel-render --help\"\n");
    EXPECT_EQ(run({}), kRenderUsage);
    EXPECT_NE(err.str().find("no output file"), std::string::npos);
}

TEST_F(RenderTool, UnreadableViewFileExitsWithOne) {
    const std::string missing = folder.file("missing.Apfel"), png = folder.file("never.png");
    EXPECT_EQ(run({missing, "-o", png}), kRenderFailed);
    // rfind() with position 0 can match only at the very start, so a result of 0 means that err
    // begins with this text. What follows the colon is left open, as the reason for the failure is
    // not part of the check.
    EXPECT_EQ(err.str().rfind("apfel-render: cannot read view file \"" + missing + "\": ", 0), 0u) << err.str();
    // readPng() reports a width of 0 when there is no picture to read, which shows that the failed
    // run left no output.
    EXPECT_EQ(rendertest::readPng(png).width, 0);
}

TEST_F(RenderTool, ViewFileWithoutAViewExitsWithOne) {
    // The three files fail at different stages. The first can be read but its region has no width,
    // as xMin equals xMax; the second has no area element; the third has a word where a number
    // belongs and so fails while being read, with another message.
    const struct {
        const char *text;
        const char *message;
    } cases[] = {
        {"<mandelbrot><area xMin=\"0\" xMax=\"0\" yMin=\"0\" yMax=\"1\" maxInterations=\"1\" paletteIndex=\"0\" "
         "colorMode=\"0\" doGray=\"0\" centerColor=\"0\"/></mandelbrot>",
         "holds no valid view"},
        {"<mandelbrot><nothing/></mandelbrot>", "holds no valid view"},
        {"<mandelbrot><area xMin=\"-1\" xMax=\"0\" yMin=\"0\" yMax=\"1\" maxInterations=\"many\"/></mandelbrot>",
         "cannot read view file"},
    };
    for (const auto &c : cases) {
        const std::string view = folder.file("bad.Apfel");
        rendertest::writeText(view, c.text);
        EXPECT_EQ(run({view, "-o", folder.file("bad.png")}), kRenderFailed) << c.text;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
}

// A view that cannot be drawn as asked ends with a message instead of some
// other picture: a region with no part inside the home region.
TEST_F(RenderTool, ViewsThatCannotBeDrawnAsAskedExitWithOne) {
    // One region lies to the right of the home region and one to the left. Their y range does not
    // help: without a common part in x there is nothing to clamp to, unlike a region that merely
    // reaches past the edge.
    const struct {
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {{"--view", "1", "2", "-1", "1"}, "no part inside the home region"},
        {{"--view", "-3", "-2.5", "-1", "1"}, "no part inside the home region"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-s", "8x8", "-o", folder.file("out")});
        EXPECT_EQ(run(args), kRenderFailed) << c.args[0];
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
}

TEST_F(RenderTool, UnwritablePictureExitsWithOne) {
    // The folder no-folder is not created by the test, and the tool is expected to report that and
    // not to create it for a single picture.
    const std::string png = folder.file("no-folder/picture.png");
    EXPECT_EQ(run({"-s", "8x8", "-o", png}), kRenderFailed);
    EXPECT_EQ(err.str().rfind("apfel-render: cannot create \"" + png + "\"", 0), 0u) << err.str();
}

} // namespace
