// Reading a view's four bounds: one full-precision reader for every spelling
// the double readers take, so that a deep view stays deep however its numbers
// are written; refusals that name the attribute; the deepest view on both
// sides of its floor; messages that quote hostile text cut and escaped.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "explorer/view/deep_parse.h"
#include "explorer/view/deep_region.h"
#include "explorer/view/deep_text.h"
#include "explorer/viewfile/shown_text.h"
#include "explorer/viewfile/view_bounds.h"
#include "explorer/viewfile/view_document.h"
#include "explorer/viewfile/view_load.h"
#include "explorer/viewfile/view_png.h"
#include "explorer/viewfile/view_too_deep_error.h"
#include "orvel/core/exceptions.h"
#include "orvel/core/numbers.h"

namespace {

const char *const kTail = R"(maxInterations="500" paletteIndex="3" colorMode="2" doGray="false" centerColor="5")";

std::string viewFile(const std::string &xMin, const std::string &xMax, const std::string &yMin,
                     const std::string &yMax) {
    return "<mandelbrot><area xMin=\"" + xMin + "\" xMax=\"" + xMax + "\" yMin=\"" + yMin + "\" yMax=\"" + yMax +
           "\" " + kTail + " /></mandelbrot>";
}

bool loadText(MandelbrotView &view, const std::string &text) {
    std::istringstream stream(text);
    return loadViewStream(view, stream);
}

void expectSameRegion(const PreciseRegion &a, const PreciseRegion &b) {
    EXPECT_EQ(a.xMin, b.xMin);
    EXPECT_EQ(a.xMax, b.xMax);
    EXPECT_EQ(a.yMin, b.yMin);
    EXPECT_EQ(a.yMax, b.yMax);
}

// A deep region 1e-20 wide at the seahorse valley, and the plain texts of its
// bounds as a view file writes them.
struct DeepFixture {
    MandelbrotView view;
    std::array<std::string, 4> texts;
    DeepFixture() {
        const DeepReal w("1e-20");
        EXPECT_TRUE(setPreciseRegion(view, squareAround(DeepReal("-0.743643887037158704752191506114774"),
                                                        DeepReal("0.131825904205311970493132056385139"), w)));
        const auto t = boundAttributeTexts(view);
        for (int i = 0; i < 4; ++i)
            texts[i] = t[i].c_str();
    }
};

// --- one reader: spelling never changes the regime or the region -------------

struct Spelling {
    const char *what;
    std::string (*respell)(const std::string &plain);
};

const Spelling kSpellings[] = {
    {"exponent of seven digits", [](const std::string &t) { return t + "e0000000"; }},
    {"exponent of twelve digits", [](const std::string &t) { return t + "E+000000000000"; }},
    {"text after the exponent", [](const std::string &t) { return t + "e0 and more"; }},
    {"blanks before", [](const std::string &t) { return "  \t" + t; }},
    {"no-break space before", [](const std::string &t) { return "\xA0" + t; }},
    {"point shifted into the exponent",
     [](const std::string &t) {
         // -0.74364... as -74364...e-2
         std::string digits = t;
         const bool negative = digits[0] == '-';
         if (negative)
             digits.erase(0, 1);
         const std::size_t point = digits.find('.');
         const std::string fraction = digits.substr(point + 1);
         return std::string(negative ? "-" : "+") + digits.substr(0, point) + fraction + "e-" +
                std::to_string(fraction.size());
     }},
};

class BoundSpelling : public testing::TestWithParam<Spelling> {};

TEST_P(BoundSpelling, GivesTheSameDeepRegionInFilesAndPictures) {
    DeepFixture deep;
    for (int which = 0; which < 4; ++which) {
        SCOPED_TRACE(which);
        std::array<std::string, 4> texts = deep.texts;
        texts[which] = GetParam().respell(texts[which]);
        const std::string file = viewFile(texts[0], texts[1], texts[2], texts[3]);
        MandelbrotView fromFile, fromPicture;
        ASSERT_TRUE(loadText(fromFile, file));
        ASSERT_TRUE(applyViewText(fromPicture, file));
        for (const MandelbrotView *loaded : {&fromFile, &fromPicture}) {
            ASSERT_TRUE(loaded->preciseRegion) << "dropped to doubles";
            expectSameRegion(*loaded->preciseRegion, *deep.view.preciseRegion);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Spellings, BoundSpelling, testing::ValuesIn(kSpellings), [](const auto &info) {
    std::string name;
    for (const char *p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// Every text the view file's double reader takes, the full-precision reader
// takes too, with a value the double lies close to.
TEST(PreciseBound, ReadsWhatTheDoubleReaderReads) {
    for (const char *text : {"0", "-0", ".", "-", "+.5", "1e", "1e5xyz", "1.5E-3", " 2", "\xA0-1.25", "12.",
                             "0.13182590420536e0000000", "1e-307", "9e307", "0.000000000000000000001e300",
                             "00000000000000000000000000000001"}) {
        SCOPED_TRACE(text);
        const double nearest = orvel::getDoubleValue(text);
        const auto precise = parseDeepReal(text);
        ASSERT_TRUE(precise);
        EXPECT_NEAR(static_cast<double>(*precise), nearest, std::abs(nearest) * 1e-15);
    }
    // And from_chars' finite texts, which pictures use for exact doubles.
    for (const char *text : {"5e-324", "1e-0000000000000000000005", "-0.1"})
        EXPECT_TRUE(parseDeepReal(text)) << text;
    for (const char *text : {"", "abc", "1.2.3", "--1", "nan", "inf", "0x10", "1 ", "1,5"})
        EXPECT_FALSE(parseDeepReal(text)) << text;
}

// A picture's reader takes from_chars' spellings; "inf" and "nan" are no
// bounds, and a deep view with one is refused, naming it, not shown shallow.
TEST(PreciseBound, PictureWithInfiniteOrNanBoundIsRefused) {
    DeepFixture deep;
    for (const char *bad : {"inf", "-inf", "nan", "infinity"}) {
        SCOPED_TRACE(bad);
        MandelbrotView loaded;
        try {
            applyViewText(loaded, viewFile(deep.texts[0], deep.texts[1], deep.texts[2], bad));
            FAIL() << "no exception";
        } catch (const orvel::BadNumericFormatError &e) {
            EXPECT_NE(std::string(e.what()).find("\"yMax\""), std::string::npos) << e.what();
        }
        EXPECT_EQ(loaded.xMin, homeRegion.xMin);
        EXPECT_FALSE(loaded.preciseRegion);
    }
}

// --- the deepest view ----------------------------------------------------------

TEST(DeepestView, FloorIsTheSmallestSideOnBothSides) {
    // 2^-16193 is about 2.6e-4875: 1e-4870 is held, 1e-4880 is not.
    EXPECT_LT(smallestDeepSide(), DeepReal("2.7e-4875"));
    EXPECT_GT(smallestDeepSide(), DeepReal("2.6e-4875"));
    const DeepReal cx("-0.75"), cy("0.1");
    const DeepReal below = smallestDeepSide() * (1 - ldexp(DeepReal(1), -40));
    const struct {
        DeepReal side;
        bool held;
    } cases[] = {{smallestDeepSide(), true}, {DeepReal("1e-4870"), true}, {below, false}, {DeepReal("1e-4880"), false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.side.str(3));
        PreciseRegion region = squareAround(cx, cy, c.side);
        // Written with the digits of the deepest grid, enough for both.
        const auto text = [](const DeepReal &v) { return exactBoundText(v, kDeepGridBitsMax); };
        const std::string file = viewFile(text(region.xMin), text(region.xMax), text(region.yMin), text(region.yMax));
        MandelbrotView loaded;
        if (c.held) {
            ASSERT_TRUE(loadText(loaded, file));
            ASSERT_TRUE(loaded.preciseRegion);
            const DeepReal side = loaded.preciseRegion->xMax - loaded.preciseRegion->xMin;
            EXPECT_LT(abs(side - c.side), ldexp(c.side, -60));
            continue;
        }
        try {
            loadText(loaded, file);
            FAIL() << "no exception";
        } catch (const ViewTooDeepError &e) {
            EXPECT_EQ(std::string(e.what()).rfind("View Too Deep: the region is ", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find("the smallest this program holds is 2.6"), std::string::npos)
                << e.what();
        }
        EXPECT_FALSE(loaded.preciseRegion);
    }
}

// --- messages ----------------------------------------------------------------

TEST(BoundMessages, HostileTextIsCutAndEscaped) {
    const std::string longBad = std::string(5000, '7') + "x";
    const std::string garbage = std::string("1\x01\x02\x1B[2J\x7F", 8) + std::string(100, 'A');
    const struct {
        std::string value;
        std::string expected;
    } cases[] = {
        {longBad, "Bad Numeric Format: " + std::string(kShownTextLimit, '7') +
                      "... (5001 characters): in the attribute \"yMin\""},
        {garbage, "Bad Numeric Format: 1\\x01\\x02\\x1B[2J\\x7F" + std::string(kShownTextLimit - 8, 'A') +
                      "... (108 characters): in the attribute \"yMin\""},
        {"1e99999999999", "Exponent Overflow: 1e99999999999: in the attribute \"yMin\""},
    };
    for (const auto &c : cases) {
        MandelbrotView view;
        try {
            loadText(view, viewFile("-1", "0", c.value, "1"));
            FAIL() << "no exception";
        } catch (const orvel::BadNumericFormatError &e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
}

TEST(BoundMessages, ShownTextKeepsWindows1252LettersOrEscapesThem) {
    EXPECT_EQ(shownText("12\xE4\x81"), "12\xE4\\x81");
    EXPECT_EQ(shownText("12\xE4\n", HighBytes::escape), "12\\xE4\\x0A");
    EXPECT_EQ(shownText(std::string(kShownTextLimit, 'a')), std::string(kShownTextLimit, 'a'));
}

} // namespace
