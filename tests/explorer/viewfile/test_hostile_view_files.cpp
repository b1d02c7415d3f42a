// Hostile view files: what a file handed to the program by the shell may
// hold when it was not written by the program. Each one must end in the
// normal outcome (the view applied, or left as it was) or in one of the
// library's errors, and the view that remains must be safe to draw: its
// region ordered and inside the home region, its limit capped, its colour
// indices inside their tables. The sanitizers of the native build catch
// a colouring that reads outside a table or divides by a zero limit.
#include "explorer/viewfile/view_load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "explorer/picture/color_context.h"
#include "explorer/kernel/escape_time.h"
#include "explorer/colour/palette.h"
#include "explorer/view/region.h"
#include "explorer/view/support/view_invariants.h"
#include "explorer/viewfile/support/temp_folder.h"
#include "orvel/core/exceptions.h"

namespace {

using orvel::STRING;

const std::string kHeader = "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\n<mandelbrot>\n";
const std::string kFooter = "\n</mandelbrot>";

struct Attribute {
    const char *name;
    const char *value;
};

// Valid values, all different from the initial view.
const Attribute kValidAttributes[] = {
    {"xMin", "-0.75"},          {"xMax", "-0.5"},        {"yMin", "0"},
    {"yMax", "0.25"},           {"maxInterations", "500"}, {"paletteIndex", "3"},
    {"colorMode", "2"},         {"doGray", "false"},     {"centerColor", "5"},
};

// An "area" element with the valid values, one of them replaced by value.
std::string areaWith(const std::string &name = "", const std::string &value = "") {
    std::string area = "<area";
    for (const Attribute &a : kValidAttributes)
        area += std::string(" ") + a.name + "=\"" + (a.name == name ? value : a.value) + "\"";
    return area + " />";
}

std::string viewFile(const std::string &body) { return kHeader + body + kFooter; }

void expectSafeToDraw(MandelbrotView view) {
    expectViewInvariants(view);

    // Colour every count a picture can hold (up to a few hundred; beyond
    // that the segments repeat) and count a small picture with a limit
    // that costs no time; the colouring itself sees the real limit.
    ColorContext colors;
    colors.prepare(view);
    for (int count = 0; count <= std::min(view.maxIterations, 300); ++count)
        colors.pixelColor(count);
    colors.pixelColor(view.maxIterations);
    view.updateMapping(3, 3);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            colors.pixelColor(escapeTime(view.xMap(column), view.yMap(row), std::min(view.maxIterations, 64)));
    }
}

class HostileViewFile : public testing::Test {
protected:
    std::string write(const std::string &bytes) {
        std::string name = folder.file("hostile.Apfel");
        viewtest::writeBytes(name, bytes);
        return name;
    }
    bool load(const std::string &bytes) { return loadViewFile(view, STRING(write(bytes).c_str())); }

    viewtest::TempFolder folder;
    MandelbrotView view;
};

// --- values the readers accept, made safe on the way in -------------------------

struct AcceptedCase {
    const char *label;
    const char *attribute;
    const char *value;
    std::function<void(const MandelbrotView &)> check;
};

class AcceptedValue : public HostileViewFile, public testing::WithParamInterface<AcceptedCase> {};

TEST_P(AcceptedValue, AppliesASafeView) {
    const AcceptedCase &c = GetParam();
    EXPECT_TRUE(load(viewFile(areaWith(c.attribute, c.value))));
    c.check(view);
    expectSafeToDraw(view);
}

INSTANTIATE_TEST_SUITE_P(
    Values, AcceptedValue,
    testing::Values(
        AcceptedCase{"huge bound clamped", "xMax", "1e308", [](const MandelbrotView &v) { EXPECT_EQ(v.xMax, 0.5); }},
        AcceptedCase{"huge negative bound clamped", "xMin", "-1e308",
                     [](const MandelbrotView &v) { EXPECT_EQ(v.xMin, -2.0); }},
        AcceptedCase{"minus zero reads as plus zero", "yMin", "-0",
                     [](const MandelbrotView &v) {
                         EXPECT_EQ(v.yMin, 0.0);
                         EXPECT_FALSE(std::signbit(v.yMin));
                     }},
        AcceptedCase{"tiny region", "yMax", "1e-307", [](const MandelbrotView &v) { EXPECT_DOUBLE_EQ(v.yMax, 1e-307); }},
        AcceptedCase{"limit 0", "maxInterations", "0", [](const MandelbrotView &v) { EXPECT_EQ(v.maxIterations, 0); }},
        AcceptedCase{"limit -5", "maxInterations", "-5", [](const MandelbrotView &v) { EXPECT_EQ(v.maxIterations, 0); }},
        AcceptedCase{"limit 2147483647", "maxInterations", "2147483647",
                     [](const MandelbrotView &v) { EXPECT_EQ(v.maxIterations, kMaxIterationsCap); }},
        AcceptedCase{"limit -2147483648", "maxInterations", "-2147483648",
                     [](const MandelbrotView &v) { EXPECT_EQ(v.maxIterations, 0); }},
        AcceptedCase{"palette one past the table", "paletteIndex", "13",
                     [](const MandelbrotView &v) { EXPECT_EQ(v.paletteIndex, 0u); }},
        AcceptedCase{"palette at 64-bit maximum", "paletteIndex", "18446744073709551615",
                     [](const MandelbrotView &v) { EXPECT_EQ(v.paletteIndex, 18446744073709551615u % 13); }},
        AcceptedCase{"centre colour one past the table", "centerColor", "15",
                     [](const MandelbrotView &v) { EXPECT_EQ(v.centerColor, 0u); }},
        AcceptedCase{"centre colour beyond 32 bits", "centerColor", "4294967296",
                     [](const MandelbrotView &v) { EXPECT_EQ(v.centerColor, 4294967296u % 15); }},
        AcceptedCase{"colour mode at int maximum", "colorMode", "2147483647",
                     [](const MandelbrotView &v) { EXPECT_EQ(v.colorMode, 2147483647); }},
        AcceptedCase{"colour mode at int minimum", "colorMode", "-2147483648",
                     [](const MandelbrotView &v) { EXPECT_EQ(v.colorMode, -2147483647 - 1); }},
        AcceptedCase{"grey flag negative", "doGray", "-1", [](const MandelbrotView &v) { EXPECT_TRUE(v.doGray); }}),
    [](const testing::TestParamInfo<AcceptedCase> &info) {
        std::string name = info.param.label;
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

// --- values the readers refuse: the load stops, the region stays ------------------

struct RejectedCase {
    const char *attribute;
    const char *value;
    const char *message;
};

class RejectedValue : public HostileViewFile, public testing::WithParamInterface<RejectedCase> {};

TEST_P(RejectedValue, RaisesAndKeepsTheRegion) {
    const RejectedCase &c = GetParam();
    MandelbrotView before = view;
    try {
        load(viewFile(areaWith(c.attribute, c.value)));
        FAIL() << "no exception";
    } catch (const orvel::BadNumericFormatError &e) {
        // The reader's message, then the attribute it came from.
        EXPECT_EQ(std::string(e.what()), std::string(c.message) + ": in the attribute \"" + c.attribute + "\"");
    }
    EXPECT_EQ(view.region().xMin, before.xMin);
    EXPECT_EQ(view.region().xMax, before.xMax);
    EXPECT_EQ(view.region().yMin, before.yMin);
    EXPECT_EQ(view.region().yMax, before.yMax);
    expectSafeToDraw(view);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RejectedValue,
    testing::Values(RejectedCase{"xMin", "nan", "Bad Numeric Format: nan"},
                    RejectedCase{"xMax", "NaN", "Bad Numeric Format: NaN"},
                    RejectedCase{"yMin", "inf", "Bad Numeric Format: inf"},
                    RejectedCase{"yMax", "-Infinity", "Bad Numeric Format: -Infinity"},
                    RejectedCase{"xMin", "0x10", "Bad Numeric Format: 0x10"},
                    RejectedCase{"xMax", "1e309", "Exponent Overflow: 1e309"},
                    RejectedCase{"xMax", "9e308", "Float Overflow: 9e308"},
                    RejectedCase{"xMin", "-9e308", "Float Underflow: -9e308"},
                    RejectedCase{"yMin", "", "Bad Numeric Format: (empty)"},
                    RejectedCase{"maxInterations", "2147483648", "Integer Overflow: 2147483648"},
                    RejectedCase{"maxInterations", "1e3", "Bad Numeric Format: 1e3"},
                    RejectedCase{"paletteIndex", "-1", "Bad Numeric Format: -1"},
                    RejectedCase{"centerColor", "18446744073709551616", "Integer Overflow: 18446744073709551616"}));

// --- documents of odd shape ---------------------------------------------------------

TEST_F(HostileViewFile, MissingAreaLeavesTheViewAsItWas) {
    EXPECT_FALSE(load(viewFile("<region xMin=\"-1\" xMax=\"0\" yMin=\"-1\" yMax=\"0\" />")));
    EXPECT_EQ(view.region().xMin, homeRegion.xMin);
    EXPECT_EQ(view.maxIterations, kInitialMaxIterations);
}

TEST_F(HostileViewFile, AreaWithoutAttributesRaisesForTheFirstBound) {
    try {
        load(viewFile("<area />"));
        FAIL() << "no exception";
    } catch (const orvel::BadNumericFormatError &e) {
        EXPECT_STREQ(e.what(), "Bad Numeric Format: (empty): the attribute \"xMin\" is missing");
    }
    EXPECT_EQ(view.maxIterations, kInitialMaxIterations);
}

// Far deeper than the parser nests (it flattens below a fixed depth), so
// neither the parser nor the search for "area" nor deleting the tree can
// run out of stack; the "area" at the bottom is still found.
TEST_F(HostileViewFile, DeeplyNestedElementsStillFindTheArea) {
    const int depth = 20000;
    std::string body;
    for (int i = 0; i < depth; ++i) body += "<g>";
    body += areaWith();
    for (int i = 0; i < depth; ++i) body += "</g>";
    EXPECT_TRUE(load(viewFile(body)));
    EXPECT_DOUBLE_EQ(view.xMin, -0.75);
    EXPECT_EQ(view.maxIterations, 500);
}

TEST_F(HostileViewFile, DeeplyNestedElementsNeverClosed) {
    std::string bytes = "<mandelbrot>";
    for (int i = 0; i < 100000; ++i) bytes += "<g>";
    EXPECT_TRUE(load(bytes + areaWith()));
    EXPECT_DOUBLE_EQ(view.xMin, -0.75);
}

// Random bytes, raw and behind a valid start: the load returns or raises a
// library error (a stray "&#" makes a bad character reference), and the
// view is drawable either way.
TEST_F(HostileViewFile, BinaryJunk) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 24; ++round) {
        std::string junk(1024u << (round % 7), '\0');
        for (char &c : junk) c = static_cast<char>(random());
        // Every other round is mostly markup characters, which the parser
        // takes further than arbitrary bytes.
        if (round % 2 == 1) {
            static const char markup[] = "<>/=\"'&#;!?- a";
            for (char &c : junk) c = markup[static_cast<unsigned char>(c) % (sizeof markup - 1)];
        }
        std::string bytes = round % 3 == 0 ? junk : kHeader + junk;
        SCOPED_TRACE("round " + std::to_string(round));
        try {
            load(bytes);
        } catch (const orvel::LibraryException &) {
        }
        expectSafeToDraw(view);
    }
}

TEST_F(HostileViewFile, NulBytesAreSkipped) {
    std::string area = areaWith("xMin", std::string("-0.\0" "75", 6));
    EXPECT_TRUE(load(std::string(1000, '\0') + viewFile(area)));
    EXPECT_DOUBLE_EQ(view.xMin, -0.75);
}

// --- files that cannot be read ------------------------------------------------------

TEST_F(HostileViewFile, FolderRaisesOpenReadError) {
    std::string name = folder.file("folder.Apfel");
    std::filesystem::create_directory(name);
    try {
        loadViewFile(view, STRING(name.c_str()));
        FAIL() << "no exception";
    } catch (const orvel::OpenReadError &e) {
        EXPECT_EQ(std::string(e.what()).rfind("File Open For Read Failed: " + name, 0), 0u) << e.what();
    }
    EXPECT_EQ(view.maxIterations, kInitialMaxIterations);
}

TEST_F(HostileViewFile, UnreadableFileRaisesOpenReadError) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no permission that stops the owner reading a file";
#else
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root, where file permissions do not stop reading";
    std::string name = write(viewFile(areaWith()));
    std::filesystem::permissions(name, std::filesystem::perms::none);
    EXPECT_THROW(loadViewFile(view, STRING(name.c_str())), orvel::OpenReadError);
    EXPECT_EQ(view.maxIterations, kInitialMaxIterations);
#endif
}

}  // namespace
