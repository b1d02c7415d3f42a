// The renderer's depth colouring options and its float32 outputs: what each
// option sets in the view's colouring, the refusals, and the .npy files of
// smooth values and distances.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "explorer/apfel_render/npy_float_file.h"
#include "explorer/apfel_render/options.h"
#include "support/scratch.h"

namespace {

// Command lines are parsed into a RenderRequest, which applyColouringOptions then lays over a
// DepthColouring that may already hold choices, and the fields are compared afterwards. Bad
// argument lists have to end in a UsageError whose text contains a given phrase. The last test
// leaves the command line and checks writeNpyFloatFile byte by byte, putting the values together
// by hand so that the check does not depend on the machine's byte order.
TEST(ColouringOptions, EveryOptionSetsItsChoice) {
    const RenderRequest request =
        parseRenderArguments({"-o", "a.png", "--cyclic", "12.5", "--phase", "0.25", "--log-count", "--smooth",
                              "--distance-colour", "--slope", "--light", "300,2.5"});
    DepthColouring colouring;
    applyColouringOptions(request, colouring);
    EXPECT_EQ(colouring.scale, ColourScale::cyclic);
    EXPECT_EQ(colouring.density, 12.5);
    EXPECT_EQ(colouring.phase, 0.25);
    EXPECT_TRUE(colouring.logCount && colouring.smooth && colouring.distance && colouring.slope);
    EXPECT_EQ(colouring.lightAngle, 300.0);
    EXPECT_EQ(colouring.lightHeight, 2.5);

    // Options not given leave the view file's choices alone.
    DepthColouring fromFile;
    fromFile.scale = ColourScale::cyclic;
    fromFile.slope = true;
    // The light has two parts and the second may be left out: 90 alone replaces the angle and
    // leaves the height at its default.
    applyColouringOptions(parseRenderArguments({"-o", "a.png", "--light", "90"}), fromFile);
    EXPECT_EQ(fromFile.scale, ColourScale::cyclic);
    EXPECT_TRUE(fromFile.slope);
    EXPECT_EQ(fromFile.lightAngle, 90.0);
    EXPECT_EQ(fromFile.lightHeight, DepthColouring().lightHeight);
    // fromFile still holds cyclic from the steps above, so this shows that an option which is
    // given does replace the stored scale.
    applyColouringOptions(parseRenderArguments({"-o", "a.png", "--auto-range"}), fromFile);
    EXPECT_EQ(fromFile.scale, ColourScale::automatic);
}

TEST(ColouringOptions, ValueFilesAloneAreEnoughOutput) {
    const RenderRequest request = parseRenderArguments({"--smooth-counts", "s.npy", "--distance", "d.npy"});
    EXPECT_EQ(request.smoothFile, "s.npy");
    EXPECT_EQ(request.distanceFile, "d.npy");
    EXPECT_TRUE(request.outputFile.empty());
}

TEST(ColouringOptions, RefusalsNameTheProblem) {
    struct Refusal {
        std::vector<std::string> args;
        const char *message;
    };
    // Each list names an output first, so that the refusal comes from what follows it and not from
    // a missing output. The phrases are fragments: the text around them may change without
    // breaking the test.
    const Refusal refusals[] = {
        {{"-o", "a.png", "--cyclic", "0"}, "--cyclic must be between"},
        {{"-o", "a.png", "--cyclic", "ten"}, "--cyclic needs a number"},
        {{"-o", "a.png", "--phase"}, "--phase needs a value"},
        {{"-o", "a.png", "--light", "north"}, "--light needs a number"},
        {{"-o", "a.png", "--light", "45,-1"}, "--light must be between"},
        {{"-o", "a.png", "--smooth-counts", ""}, "needs a file name"},
        {{"-o", "out", "--tile", "2", "2", "0", "--distance", "d.npy"}, "cannot be used with"},
    };
    for (const Refusal &refusal : refusals) {
        try {
            parseRenderArguments(refusal.args);
            ADD_FAILURE() << refusal.message << ": accepted";
        } catch (const UsageError &e) {
            EXPECT_NE(std::string(e.what()).find(refusal.message), std::string::npos) << e.what();
        }
    }
}

TEST(ColouringOptions, FloatFileHoldsTheHeaderAndTheValuesLittleEndian) {
    const rendertest::ScratchFolder folder;
    const std::string path = folder.file("values.npy");
    const float values[6] = {1.5f, -0.0f, 50000.0f, 3.25e-7f, 2.0f, 7.0f};
    std::string error;
    ASSERT_TRUE(writeNpyFloatFile(path, 3, 2, values, error)) << error;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The length bytes at 8 and 9 are read next, so a shorter file must stop the test here.
    ASSERT_GT(bytes.size(), 10u);
    EXPECT_EQ(bytes.substr(0, 6), "\x93NUMPY");
    // The 16-bit header length is little endian and counts from byte 10; 118, for instance, puts
    // the data at 128, a multiple of 64.
    const std::size_t data = 10 + (static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8);
    EXPECT_EQ(data % 64, 0u);
    ASSERT_EQ(bytes.size(), data + 6 * 4);
    // A picture 3 wide and 2 high has the shape (2, 3), rows first.
    EXPECT_NE(bytes.find("'descr': '<f4', 'fortran_order': False, 'shape': (2, 3), }"), std::string::npos);
    for (int i = 0; i < 6; ++i) {
        std::uint32_t bits = 0;
        for (int b = 0; b < 4; ++b)
            bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[data + 4 * i + b])) << (8 * b);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        // Bits are compared because == would accept 0.0 in place of -0.0, the second value.
        EXPECT_EQ(std::memcmp(&value, &values[i], sizeof value), 0) << i;
    }
    // A file that cannot be written leaves no file and says so.
    EXPECT_FALSE(writeNpyFloatFile(folder.file("missing/folder/v.npy"), 3, 2, values, error));
    EXPECT_NE(error.find("v.npy"), std::string::npos);
}

} // namespace
