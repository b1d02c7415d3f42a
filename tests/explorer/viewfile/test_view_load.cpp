// Loading view files: where "area" is found, which values are applied when a
// file is only partly usable, the conversions and their errors, and the
// values that are made safe on the way in.
#include "explorer/viewfile/view_load.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "orvel/core/exceptions.h"
#include "orvel/core/numbers.h"
#include "explorer/viewfile/support/temp_folder.h"

namespace {

using orvel::STRING;

// A view that differs from the initial one in every value, so that a test
// sees exactly which values a load changed.
MandelbrotView startingView() {
    MandelbrotView view;
    view.setRegion(-1.5, -0.5, -0.5, 0.5);
    view.maxIterations = 77;
    view.paletteIndex = 4;
    view.colorMode = 0;
    view.doGray = true;
    view.centerColor = 9;
    return view;
}

// The library's reader sums the fraction digit by digit, so "-0.75" need not
// read as the double -0.75: compare with what the reader makes of the text.
double read(const char *text) { return orvel::getDoubleValue(text); }

void expectRegion(const MandelbrotView &view, double xMin, double xMax, double yMin, double yMax) {
    EXPECT_EQ(view.xMin, xMin);
    EXPECT_EQ(view.xMax, xMax);
    EXPECT_EQ(view.yMin, yMin);
    EXPECT_EQ(view.yMax, yMax);
}

void expectUnchanged(const MandelbrotView &view) {
    MandelbrotView start = startingView();
    expectRegion(view, start.xMin, start.xMax, start.yMin, start.yMax);
    EXPECT_EQ(view.maxIterations, start.maxIterations);
    EXPECT_EQ(view.paletteIndex, start.paletteIndex);
    EXPECT_EQ(view.colorMode, start.colorMode);
    EXPECT_EQ(view.doGray, start.doGray);
    EXPECT_EQ(view.centerColor, start.centerColor);
}

// An "area" element with the given attribute text.
std::string area(const std::string &attributes, const char *tag = "area") {
    return std::string("<") + tag + " " + attributes + " />";
}

const std::string kValid = R"(xMin="-0.75" xMax="-0.5" yMin="0" yMax="0.25" maxInterations="500" )"
                           R"(paletteIndex="3" colorMode="2" doGray="false" centerColor="5")";

std::string viewFile(const std::string &body, const char *root = "mandelbrot") {
    return std::string(R"(<?xml version="1.0" encoding="iso-8859-1" ?>)") + "\n<" + root + ">\n" + body +
           "\n</" + root + ">";
}

class LoadView : public testing::Test {
protected:
    // Writes text as the file's exact bytes and loads it into view.
    bool load(const std::string &text) {
        std::string name = folder.file("view.Apfel");
        viewtest::writeBytes(name, text);
        return loadViewFile(view, STRING(name.c_str()));
    }

    void expectValidApplied() {
        expectRegion(view, read("-0.75"), read("-0.5"), 0, read("0.25"));
        EXPECT_EQ(view.maxIterations, 500);
        EXPECT_EQ(view.paletteIndex, 3u);
        EXPECT_EQ(view.colorMode, 2);
        EXPECT_FALSE(view.doGray);
        EXPECT_EQ(view.centerColor, 5u);
    }

    viewtest::TempFolder folder;
    MandelbrotView view = startingView();
};

// --- finding "area" -------------------------------------------------------

struct DocumentCase {
    const char *what;
    std::string text;
    bool found;  // the valid values are applied; otherwise nothing changes
};

class FindArea : public LoadView, public testing::WithParamInterface<DocumentCase> {};

TEST_P(FindArea, AppliesTheRightElementOrNothing) {
    bool accepted = load(GetParam().text);
    EXPECT_EQ(accepted, GetParam().found);
    if (GetParam().found)
        expectValidApplied();
    else
        expectUnchanged(view);
}

const std::string kDecoy = area(R"(xMin="-2" xMax="0.5" yMin="-1.25" yMax="1.25" maxInterations="9" )"
                                R"(paletteIndex="9" colorMode="9" doGray="true" centerColor="9")");

INSTANTIATE_TEST_SUITE_P(
    Documents, FindArea,
    testing::Values(
        DocumentCase{"standard", viewFile(area(kValid)), true},
        DocumentCase{"other root tag", viewFile(area(kValid), "view"), true},
        DocumentCase{"no declaration", "<mandelbrot>" + area(kValid) + "</mandelbrot>", true},
        DocumentCase{"nested deeper", viewFile("<a><b>" + area(kValid) + "</b></a>"), true},
        // A deeper "area" earlier in the file loses against a direct child.
        DocumentCase{"direct child wins", viewFile("<group>" + kDecoy + "</group>" + area(kValid)), true},
        // Below the children, the first child in order wins.
        DocumentCase{"first child's subtree wins",
                     viewFile("<one><deep>" + area(kValid) + "</deep></one><two>" + kDecoy + "</two>"), true},
        DocumentCase{"attribute names in any case",
                     viewFile(area(R"(XMIN="-0.75" xmax="-0.5" YMin="0" ymaX="0.25" MAXINTERATIONS="500" )"
                                   R"(paletteindex="3" COLORMODE="2" DoGray="false" centercolor="5")")),
                     true},
        DocumentCase{"attributes in another order",
                     viewFile(area(R"(centerColor="5" doGray="false" colorMode="2" paletteIndex="3" )"
                                   R"(maxInterations="500" yMax="0.25" yMin="0" xMax="-0.5" xMin="-0.75")")),
                     true},
        // As written on Windows and copied elsewhere.
        DocumentCase{"CR LF line ends",
                     "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\r\n<mandelbrot>\r\n" + area(kValid) +
                         "\r\n</mandelbrot>",
                     true},
        DocumentCase{"root not closed", "<mandelbrot>" + area(kValid), true},
        DocumentCase{"element names are case-sensitive", viewFile(area(kValid, "Area")), false},
        DocumentCase{"area is the root itself", area(kValid), false},
        DocumentCase{"no root element", R"(<?xml version="1.0" ?>)", false},
        DocumentCase{"empty file", "", false},
        DocumentCase{"not XML at all", "xMin=-1 xMax=0", false}),
    [](const testing::TestParamInfo<DocumentCase> &info) {
        std::string name;
        for (const char *p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// --- the region -----------------------------------------------------------

TEST_F(LoadView, BoundsBeyondTheHomeRegionAreClamped) {
    EXPECT_TRUE(load(viewFile(area(R"(xMin="-3" xMax="1" yMin="-0.5" yMax="0.5" maxInterations="128" )"
                                   R"(paletteIndex="0" colorMode="1" doGray="0" centerColor="0")"))));
    expectRegion(view, -2.0, 0.5, read("-0.5"), read("0.5"));
}

// A region the view cannot take, whether unordered as written or wholly
// beyond the home region (it would be reversed by the clamp): the other
// values are applied, the region is not, and the caller is told not to
// compute.
struct RefusedRegionCase {
    const char *what;
    const char *bounds;
};

class RefusedRegion : public LoadView, public testing::WithParamInterface<RefusedRegionCase> {};

TEST_P(RefusedRegion, AppliesTheOtherValuesButNotTheRegion) {
    MandelbrotView start = startingView();
    EXPECT_FALSE(load(viewFile(area(std::string(GetParam().bounds) +
                                    R"( maxInterations="300" paletteIndex="7" colorMode="2" doGray="false" )"
                                    R"(centerColor="3")"))));
    expectRegion(view, start.xMin, start.xMax, start.yMin, start.yMax);
    EXPECT_EQ(view.maxIterations, 300);
    EXPECT_EQ(view.paletteIndex, 7u);
    EXPECT_EQ(view.colorMode, 2);
    EXPECT_FALSE(view.doGray);
    EXPECT_EQ(view.centerColor, 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, RefusedRegion,
    testing::Values(RefusedRegionCase{"empty", R"(xMin="0" xMax="0" yMin="-1" yMax="1")"},
                    RefusedRegionCase{"reversed", R"(xMin="0" xMax="-1" yMin="-1" yMax="1")"},
                    RefusedRegionCase{"right of home", R"(xMin="1" xMax="2" yMin="-1" yMax="1")"},
                    RefusedRegionCase{"left of home", R"(xMin="-4" xMax="-3" yMin="-1" yMax="1")"},
                    RefusedRegionCase{"above home", R"(xMin="-1" xMax="0" yMin="2" yMax="3")"},
                    RefusedRegionCase{"below home", R"(xMin="-1" xMax="0" yMin="-3" yMax="-2")"},
                    RefusedRegionCase{"on the right edge", R"(xMin="0.5" xMax="1" yMin="-1" yMax="1")"}),
    [](const testing::TestParamInfo<RefusedRegionCase> &info) {
        std::string name;
        for (const char *p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// --- values that stop the load ---------------------------------------------

struct StopCase {
    const char *what;
    std::string attributes;
    const char *message;
    // How many of the five non-region values (limit, palette, mode, grey,
    // centre colour, in this order) were applied before the error.
    int applied;
};

class StoppedLoad : public LoadView, public testing::WithParamInterface<StopCase> {};

const char *const kTail = R"(maxInterations="500" paletteIndex="3" colorMode="2" doGray="false" centerColor="5")";
const char *const kBounds = R"(xMin="-0.75" xMax="-0.5" yMin="0" yMax="0.25" )";

TEST_P(StoppedLoad, RaisesAndKeepsWhatWasReadBefore) {
    const StopCase &c = GetParam();
    MandelbrotView start = startingView();
    try {
        load(viewFile(area(c.attributes)));
        FAIL() << "no exception";
    } catch (const orvel::BadNumericFormatError &e) {
        EXPECT_STREQ(e.what(), c.message);
    }
    // The region is never applied after an error.
    expectRegion(view, start.xMin, start.xMax, start.yMin, start.yMax);
    EXPECT_EQ(view.maxIterations, c.applied > 0 ? 500 : start.maxIterations);
    EXPECT_EQ(view.paletteIndex, c.applied > 1 ? 3u : start.paletteIndex);
    EXPECT_EQ(view.colorMode, c.applied > 2 ? 2 : start.colorMode);
    EXPECT_EQ(view.doGray, c.applied > 3 ? false : start.doGray);
    EXPECT_EQ(view.centerColor, start.centerColor);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, StoppedLoad,
    testing::Values(
        StopCase{"missing centerColor",
                 std::string(kBounds) + R"(maxInterations="500" paletteIndex="3" colorMode="2" doGray="false")",
                 "Bad Numeric Format: (empty): the attribute \"centerColor\" is missing", 4},
        StopCase{"missing xMin", R"(xMax="-0.5" yMin="0" yMax="0.25" )" + std::string(kTail),
                 "Bad Numeric Format: (empty): the attribute \"xMin\" is missing", 0},
        // The correct spelling is not the one files use: the limit is missing.
        StopCase{"maxIterations spelled right",
                 std::string(kBounds) +
                     R"(maxIterations="500" paletteIndex="3" colorMode="2" doGray="false" centerColor="5")",
                 "Bad Numeric Format: (empty): the attribute \"maxInterations\" is missing", 0},
        StopCase{"empty value", std::string(kBounds) + R"(maxInterations="500" paletteIndex="" colorMode="2" doGray="false" centerColor="5")",
                 "Bad Numeric Format: (empty): in the attribute \"paletteIndex\"", 1},
        StopCase{"letters in a bound", R"(xMin="-0.75" xMax="-0.5x" yMin="0" yMax="0.25" )" + std::string(kTail),
                 "Bad Numeric Format: -0.5x: in the attribute \"xMax\"", 0},
        StopCase{"blank after a number", std::string(kBounds) + R"(maxInterations="500 " paletteIndex="3" colorMode="2" doGray="false" centerColor="5")",
                 "Bad Numeric Format: 500: in the attribute \"maxInterations\"", 0},
        StopCase{"limit beyond 32 bits",
                 std::string(kBounds) + R"(maxInterations="2147483648" paletteIndex="3" colorMode="2" doGray="false" centerColor="5")",
                 "Integer Overflow: 2147483648: in the attribute \"maxInterations\"", 0},
        StopCase{"negative palette",
                 std::string(kBounds) + R"(maxInterations="500" paletteIndex="-1" colorMode="2" doGray="false" centerColor="5")",
                 "Bad Numeric Format: -1: in the attribute \"paletteIndex\"", 1},
        StopCase{"grey flag not a truth value",
                 std::string(kBounds) + R"(maxInterations="500" paletteIndex="3" colorMode="2" doGray="yes" centerColor="5")",
                 "Bad Numeric Format: yes: in the attribute \"doGray\"", 3},
        StopCase{"centre colour beyond 64 bits",
                 std::string(kBounds) + R"(maxInterations="500" paletteIndex="3" colorMode="2" doGray="false" centerColor="18446744073709551616")",
                 "Integer Overflow: 18446744073709551616: in the attribute \"centerColor\"", 4},
        StopCase{"bound overflows a double",
                 R"(xMin="-9e308" xMax="-0.5" yMin="0" yMax="0.25" )" + std::string(kTail),
                 "Float Underflow: -9e308: in the attribute \"xMin\"", 0}),
    [](const testing::TestParamInfo<StopCase> &info) {
        std::string name;
        for (const char *p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// An unreadable number reaches the error in Windows-1252, the program's code
// page, whatever the file's encoding: the error is shown in a message box,
// where UTF-8 would show two characters for each letter beyond ASCII.
TEST_F(LoadView, UnreadableTextIsReportedInWindows1252) {
    const struct {
        const char *encoding;
        const char *limit;  // the bytes of "12ä" in that encoding
    } cases[] = {{"iso-8859-1", "12\xE4"}, {"UTF-8", "12\xC3\xA4"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.encoding);
        const std::string text = std::string("<?xml version=\"1.0\" encoding=\"") + c.encoding +
                                 "\" ?>\n<mandelbrot>\n" +
                                 area(std::string(kBounds) + "maxInterations=\"" + c.limit +
                                      R"(" paletteIndex="3" colorMode="2" doGray="false" centerColor="5")") +
                                 "\n</mandelbrot>";
        try {
            load(text);
            FAIL() << "no exception";
        } catch (const orvel::BadNumericFormatError &e) {
            EXPECT_STREQ(e.what(), "Bad Numeric Format: 12\xE4: in the attribute \"maxInterations\"");
        }
    }
}

TEST_F(LoadView, MalformedCharacterReferenceRaises) {
    EXPECT_THROW(load(viewFile(area(R"(xMin="&#x41;" xMax="-0.5" yMin="0" yMax="0.25" )" + std::string(kTail)))),
                 orvel::BadNumericFormatError);
    expectUnchanged(view);
}

// --- conversions and safe values -------------------------------------------

struct ValueCase {
    const char *attribute;
    const char *text;
    std::int64_t expected;
};

class ValueConversion : public LoadView, public testing::WithParamInterface<ValueCase> {};

// The valid file with one attribute's text replaced.
std::string withValue(const char *attribute, const char *text) {
    std::string attributes = kValid;
    std::string key = std::string(attribute) + "=\"";
    std::size_t start = attributes.find(key) + key.size();
    attributes.replace(start, attributes.find('"', start) - start, text);
    return viewFile(area(attributes));
}

TEST_P(ValueConversion, StoresTheSafeValue) {
    const ValueCase &c = GetParam();
    EXPECT_TRUE(load(withValue(c.attribute, c.text)));
    std::string attribute = c.attribute;
    if (attribute == "maxInterations")
        EXPECT_EQ(view.maxIterations, c.expected);
    else if (attribute == "paletteIndex")
        EXPECT_EQ(view.paletteIndex, static_cast<std::uint64_t>(c.expected));
    else if (attribute == "centerColor")
        EXPECT_EQ(view.centerColor, static_cast<std::uint64_t>(c.expected));
    else if (attribute == "colorMode")
        EXPECT_EQ(view.colorMode, c.expected);
    else if (attribute == "doGray")
        EXPECT_EQ(view.doGray, c.expected != 0);
    else
        FAIL() << "unknown attribute " << attribute;
}

INSTANTIATE_TEST_SUITE_P(
    Values, ValueConversion,
    testing::Values(
        ValueCase{"doGray", "true", 1}, ValueCase{"doGray", "FALSE", 0}, ValueCase{"doGray", "T", 1},
        ValueCase{"doGray", "1", 1}, ValueCase{"doGray", "0", 0}, ValueCase{"doGray", "f", 0},
        ValueCase{"doGray", "7", 1},
        ValueCase{"maxInterations", "1", 1}, ValueCase{"maxInterations", " +64", 64},
        ValueCase{"maxInterations", "16777216", kMaxIterationsCap},
        // A file must not make every pixel cost 2^31 iterations.
        ValueCase{"maxInterations", "2147483647", kMaxIterationsCap},
        // Nothing is counted for such limits; 0 is the same picture and keeps
        // the limit arithmetic of the keys away from negative numbers.
        ValueCase{"maxInterations", "0", 0}, ValueCase{"maxInterations", "-5", 0},
        ValueCase{"maxInterations", "-2147483648", 0},
        // Reduced into the tables as the colouring does.
        ValueCase{"paletteIndex", "12", 12}, ValueCase{"paletteIndex", "13", 0},
        ValueCase{"paletteIndex", "27", 1},
        ValueCase{"paletteIndex", "18446744073709551615", 18446744073709551615u % 13},
        ValueCase{"centerColor", "14", 14}, ValueCase{"centerColor", "15", 0}, ValueCase{"centerColor", "44", 14},
        // Any colour mode is valid: 0, 1, and everything else is "Log".
        ValueCase{"colorMode", "-3", -3}, ValueCase{"colorMode", "7", 7}),
    [](const testing::TestParamInfo<ValueCase> &info) {
        std::string name = std::string(info.param.attribute) + "_" + std::to_string(info.index);
        return name;
    });

// --- the file name ------------------------------------------------------------

TEST_F(LoadView, MissingFileRaisesOpenReadError) {
    std::string name = folder.file("none.Apfel");
    try {
        loadViewFile(view, STRING(name.c_str()));
        FAIL() << "no exception";
    } catch (const orvel::OpenReadError &e) {
        std::string expected = "File Open For Read Failed: " + name + ": Caused by: ";
        EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected);
    }
    expectUnchanged(view);
}

TEST_F(LoadView, QuotesRoundTheNameAreRemoved) {
    std::string name = folder.file("quoted view.Apfel");
    viewtest::writeBytes(name, viewFile(area(kValid)));
    EXPECT_TRUE(loadViewFile(view, STRING(("\"" + name + "\"").c_str())));
    expectValidApplied();
}

TEST_F(LoadView, NameWithoutQuotesIsTakenAsItIs) {
    std::string name = folder.file("plain.Apfel");
    viewtest::writeBytes(name, viewFile(area(kValid)));
    EXPECT_TRUE(loadViewFile(view, STRING(name.c_str())));
    expectValidApplied();
}

TEST(LoadViewStream, ReadsTheSameAsAFile) {
    std::istringstream stream(viewFile(area(kValid)));
    MandelbrotView view = startingView();
    EXPECT_TRUE(loadViewStream(view, stream));
    expectRegion(view, read("-0.75"), read("-0.5"), 0, read("0.25"));
    EXPECT_EQ(view.maxIterations, 500);
}

}  // namespace
