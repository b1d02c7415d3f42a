// Pictures that carry their view: the text chunk's bytes, the round trip of
// views (bounds exact to the last bit), how damaged or foreign files are
// told apart, and loading a view from either kind of file.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "explorer/viewfile/no_view_error.h"
#include "explorer/viewfile/support/temp_folder.h"
#include "explorer/viewfile/view_any_file.h"
#include "explorer/viewfile/view_document.h"
#include "explorer/viewfile/view_png.h"
#include "orvel/core/exceptions.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

std::string asString(const std::vector<unsigned char> &bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The six pixels are 0x00RRGGBB values in three columns and two rows. With a null view the result
// is a plain PNG without a view chunk, which the tests below use as the base for inserting,
// cutting and damaging.
std::vector<unsigned char> tinyPng(const MandelbrotView *view) {
    const std::vector<std::uint32_t> pixels = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF,
                                               0x00000000, 0x00123456};
    return encodePng(pixels.data(), 3, 2, view);
}

// The bytes may hold NULs, so they come as a std::string with its own length. The result tells how
// the search ended; text is the output and is worth reading after PngViewSearch::found.
PngViewSearch search(const std::string &bytes, std::string &text) {
    std::istringstream in(bytes);
    return findViewText(in, text);
}

void expectSameView(const MandelbrotView &actual, const MandelbrotView &expected) {
    // Bit for bit, not within a tolerance: that is the point of the chunk.
    EXPECT_EQ(actual.xMin, expected.xMin);
    EXPECT_EQ(actual.xMax, expected.xMax);
    EXPECT_EQ(actual.yMin, expected.yMin);
    EXPECT_EQ(actual.yMax, expected.yMax);
    EXPECT_EQ(actual.maxIterations, expected.maxIterations);
    EXPECT_EQ(actual.colorMode, expected.colorMode);
    EXPECT_EQ(actual.paletteIndex, expected.paletteIndex);
    EXPECT_EQ(actual.centerColor, expected.centerColor);
    EXPECT_EQ(actual.doGray, expected.doGray);
}

// The name becomes the last part of the test's name, so it must be unique among the cases and made
// of letters, digits or underscores.
struct ViewCase {
    const char *name;
    double xMin, xMax, yMin, yMax;
    int limit;
    int colorMode;
    unsigned palette, center;
    bool gray;
};

// The bounds must be in order and lie within -2 to 0.5 and -1.25 to 1.25, or the test's setRegion
// assertion fails. The x bounds of ManyDigits differ by about 1.1e-16, a single step between
// neighbouring doubles at that size. Thirds and tenths have no finite binary form, and -5e-310 is
// a subnormal, below the smallest normal double of about 2.2e-308.
const ViewCase kViews[] = {
    {"Initial", -2.0, 0.5, -1.25, 1.25, 128, 1, 0, 0, false},
    // Seventeen significant digits, a width of a few ulps: a view file's 15
    // fractional digits would lose it.
    {"ManyDigits", -0.74364388703715874, -0.74364388703715863, 0.13182590420531197, 0.13182590420531208, 50000,
     2, 12, 14, true},
    {"ThirdsAndTenths", -1.0 / 3.0, 0.1, -0.2, 2.0 / 3.0 - 0.5, 3, 0, 7, 3, false},
    {"TinyNearZero", -1e-300, 3e-300, -5e-310, 1e-200, 16777216, 1, 1, 1, true},
};

class ViewChunkRoundTrip : public ::testing::TestWithParam<ViewCase> {};

TEST_P(ViewChunkRoundTrip, GivesTheSameViewBitForBit) {
    const ViewCase &c = GetParam();
    MandelbrotView view;
    // A refused region must end the test here; otherwise both views could agree on bounds that are
    // not those of the case.
    ASSERT_TRUE(view.setRegion(c.xMin, c.xMax, c.yMin, c.yMax));
    view.setMaxIterations(c.limit);
    view.colorMode = c.colorMode;
    view.paletteIndex = c.palette;
    view.centerColor = c.center;
    view.doGray = c.gray;

    std::string text;
    ASSERT_EQ(search(asString(tinyPng(&view)), text), PngViewSearch::found);
    MandelbrotView loaded;
    // No case uses the limit 1, so a load that applies nothing cannot pass, even for a case that
    // equals a fresh view.
    loaded.setMaxIterations(1);
    EXPECT_TRUE(applyViewText(loaded, text));
    expectSameView(loaded, view);
}

INSTANTIATE_TEST_SUITE_P(Views, ViewChunkRoundTrip, ::testing::ValuesIn(kViews),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ViewPng, TheChunkHoldsTheViewFileTextRightAfterTheHeader) {
    MandelbrotView view;
    const std::string png = asString(tinyPng(&view));
    const std::string text = generateViewText(view).c_str();
    const std::string keyword = kViewPngKeyword;
    // Signature 8 + IHDR 25, then length, "tEXt", keyword, NUL, text, CRC.
    ASSERT_GT(png.size(), 33 + 8 + keyword.size() + 1 + text.size() + 4);
    // This is the length of the chunk's data alone: keyword, separating NUL and text, without type
    // and CRC.
    const std::uint32_t length = keyword.size() + 1 + text.size();
    // PNG lengths are four bytes, highest first: 300 would be 0, 0, 1, 0x2C. The two leading zeros
    // hold as long as the data stays below 65536 bytes. The braces build the string from single
    // characters, because a C string would end at the first zero.
    EXPECT_EQ(png.substr(33, 4), std::string({0, 0, char(length >> 8), char(length & 0xFF)}));
    EXPECT_EQ(png.substr(37, 4), "tEXt");
    EXPECT_EQ(png.substr(41, keyword.size() + 1), keyword + '\0');
    // The initial view's bounds are short either way: the very text of a view file.
    EXPECT_EQ(png.substr(41 + keyword.size() + 1, text.size()), text);
}

TEST(ViewPng, TheChunkCrcIsThePngOne) {
    // The chunk is inserted by hand with a short fixed text, so that the expected CRC does not
    // depend on what generateViewText writes.
    std::vector<unsigned char> png = tinyPng(nullptr);
    insertTextChunk(png, kViewPngKeyword, "<v/>");
    const std::string bytes = asString(png);
    // Skips signature and IHDR (33), length (4), type (4), keyword, NUL and the four bytes of
    // "<v/>". With the ten-byte keyword of the call below, the CRC starts at 33 + 4 + 4 + 10 + 1 +
    // 4 = 56. It covers type and data but not the length.
    const std::size_t at = 33 + 4 + 4 + std::string(kViewPngKeyword).size() + 1 + 4;
    // zlib.crc32(b"tEXtApfel view\0<v/>")
    EXPECT_EQ(bytes.substr(at, 4), std::string("\x9a\xda\x1b\x18", 4));
}

TEST(ViewPng, TellsForeignDamagedAndViewlessFilesApart) {
    MandelbrotView view;
    const std::string good = asString(tinyPng(&view));
    const std::string withoutView = asString(tinyPng(nullptr));
    std::string damaged = good;
    // The text starts one byte after the keyword, behind the NUL, so this hits the text's byte 19.
    // Length, type and keyword stay right, which leaves the CRC as the sign of the damage.
    damaged[41 + std::string(kViewPngKeyword).size() + 20] ^= 0x01; // a byte of the text
    std::vector<unsigned char> otherText = tinyPng(nullptr);
    insertTextChunk(otherText, "Comment", "made by hand");

    // The cuts follow from the layout. 5 bytes are less than the 8-byte signature, so the file is
    // no PNG. 20 bytes hold the signature but end inside IHDR, which runs to byte 33, so no view
    // chunk was met. 60 bytes reach past the keyword, which starts at byte 41, so the view chunk
    // is recognised but incomplete.
    struct Case {
        const char *name;
        std::string bytes;
        PngViewSearch expected;
    } cases[] = {
        {"view file", generateViewText(view).c_str(), PngViewSearch::notPng},
        {"empty", "", PngViewSearch::notPng},
        {"short signature", good.substr(0, 5), PngViewSearch::notPng},
        {"no chunk", withoutView, PngViewSearch::missing},
        {"another text chunk", asString(otherText), PngViewSearch::missing},
        {"cut in the header", good.substr(0, 20), PngViewSearch::missing},
        {"cut in the chunk", good.substr(0, 60), PngViewSearch::damaged},
        {"one bit flipped", damaged, PngViewSearch::damaged},
        {"good", good, PngViewSearch::found},
    };
    for (const Case &c : cases) {
        std::string text;
        EXPECT_EQ(search(c.bytes, text), c.expected) << c.name;
    }
}

// A chunk: length, type, data, CRC (the CRC is not checked for these).
std::string chunk(const char *type, const std::string &data) {
    std::string bytes;
    // Writes the length highest byte first: 100000 is 0x000186A0 and gives 00 01 86 A0.
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += static_cast<char>((data.size() >> shift) & 0xFF);
    return bytes + type + data + std::string(4, '\0');
}

// Counts the seeks made on it.
class CountingBuffer : public std::stringbuf {
public:
    using std::stringbuf::stringbuf;
    // Counts position queries too, since tellg on a stream also goes through seekoff.
    int seeks = 0;

protected:
    pos_type seekoff(off_type offset, std::ios::seekdir way, std::ios::openmode which) override {
        ++seeks;
        return std::stringbuf::seekoff(offset, way, which);
    }
    pos_type seekpos(pos_type position, std::ios::openmode which) override {
        ++seeks;
        return std::stringbuf::seekpos(position, which);
    }
};

// The view chunk comes before the picture data in every PNG the program
// writes; the walk ends there, in one pass over the chunks before it.
TEST(ViewPng, TheWalkEndsAtThePictureDataInOnePass) {
    MandelbrotView view;
    const std::string withoutView = asString(tinyPng(nullptr));
    std::vector<unsigned char> withView = tinyPng(nullptr);
    insertTextChunk(withView, kViewPngKeyword, generateViewText(view).c_str());
    // Inserted right after the header (33 bytes with the signature).
    const std::string viewChunk = asString(withView).substr(33, withView.size() - withoutView.size());
    // The view's chunk just before IEND, after the picture data.
    const std::string late = withoutView.substr(0, withoutView.size() - 12) + viewChunk +
                             withoutView.substr(withoutView.size() - 12);
    std::string text;
    // The inserted chunk is intact, but it stands behind the picture data, where the walk has
    // already stopped.
    EXPECT_EQ(search(late, text), PngViewSearch::missing);

    std::string crowded = withoutView.substr(0, 33);
    // Each empty chunk takes 12 bytes (length, type, CRC), so about 1.2 MB lie before the view.
    // The lower-case first letter of "prVt" marks a chunk that a reader may skip without knowing
    // it.
    for (int i = 0; i < 100000; ++i)
        crowded += chunk("prVt", "");
    crowded += chunk("prVt", std::string(100000, 'x')) + viewChunk + withoutView.substr(33);
    CountingBuffer buffer(crowded);
    std::istream in(&buffer);
    PngHead head;
    ASSERT_TRUE(readPngHead(in, head));
    EXPECT_EQ(head.width, 3u);
    EXPECT_EQ(head.height, 2u);
    ASSERT_NE(head.find(kViewPngKeyword), nullptr);
    EXPECT_TRUE(head.find(kViewPngKeyword)->intact);
    // One seek per chunk would count more than 100000 here. Small chunks must therefore be passed
    // by reading on.
    EXPECT_LE(buffer.seeks, 1); // the one chunk larger than any text chunk
}

TEST(ViewPng, AnEmptyPictureGivesNoBytes) {
    MandelbrotView view;
    EXPECT_TRUE(encodePng(nullptr, 0, 0, &view).empty());
    const std::uint32_t pixel = 0;
    // One zero dimension is enough, even with a valid pixel pointer and a view to embed.
    EXPECT_TRUE(encodePng(&pixel, 1, 0, &view).empty());
}

// --- loading from either kind of file ----------------------------------------

class AnyViewFile : public ::testing::Test {
protected:
    viewtest::TempFolder folder;

    MandelbrotView zoomed() {
        MandelbrotView view;
        view.setRegion(-0.123456789012345678, -0.12345678901234, 0.6, 0.7);
        view.setMaxIterations(999);
        view.paletteIndex = 4;
        return view;
    }
    // A null view writes a picture without a view chunk. Returns the full path, ready for loading.
    std::string writePicture(const std::string &name, const MandelbrotView *view) {
        const std::string path = folder.file(name);
        viewtest::writeBytes(path, asString(tinyPng(view)));
        return path;
    }
};

TEST_F(AnyViewFile, APictureGivesItsViewWhateverItsName) {
    const MandelbrotView view = zoomed();
    for (const char *name : {"picture.png", "renamed.Apfel", "no extension"}) {
        MandelbrotView loaded;
        // The name is passed in quotes, which the loader must strip. The three names show that the
        // content decides how a file is read, not the extension.
        EXPECT_TRUE(loadViewFromAnyFile(loaded, orvel::STRING(("\"" + writePicture(name, &view) + "\"").c_str())))
            << name;
        expectSameView(loaded, view);
    }
}

TEST_F(AnyViewFile, AViewFileLoadsAsItAlwaysHas) {
    const std::string path = folder.file("view.Apfel");
    viewtest::writeBytes(path, generateViewText(zoomed()).c_str());
    MandelbrotView loaded;
    EXPECT_TRUE(loadViewFromAnyFile(loaded, orvel::STRING(path.c_str())));
    EXPECT_EQ(loaded.maxIterations, 999);
    // Near, not equal: with 15 fractional digits the bound reads -0.123456789012346, about 3.2e-16
    // away from the one set.
    EXPECT_NEAR(loaded.xMin, -0.123456789012345678, 1e-15);
}

TEST_F(AnyViewFile, APictureWithoutViewIsAnErrorAndChangesNothing) {
    const std::string path = writePicture("plain.png", nullptr);
    MandelbrotView view;
    // A value set on purpose, so that the check after the error can tell an untouched view from a
    // reset one.
    view.setMaxIterations(77);
    try {
        loadViewFromAnyFile(view, orvel::STRING(path.c_str()));
        // FAIL returns from the test, so the checks below the try block run after the expected
        // error alone.
        FAIL() << "no error";
    } catch (const NoViewError &e) {
        EXPECT_NE(std::string(e.what()).find("plain.png"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("carries no view"), std::string::npos) << e.what();
    }
    EXPECT_EQ(view.maxIterations, 77);
    EXPECT_EQ(view.xMin, -2.0);
}

TEST_F(AnyViewFile, FilesWithoutViewAreReportedOnlyWhenAsked) {
    const std::string path = folder.file("notes.txt");
    viewtest::writeBytes(path, "just some words\n");
    MandelbrotView view;
    // Without the third argument a file that is neither picture nor view gives false. A picture
    // without a view raises even then, as the test above shows.
    EXPECT_FALSE(loadViewFromAnyFile(view, orvel::STRING(path.c_str())));
    EXPECT_THROW(loadViewFromAnyFile(view, orvel::STRING(path.c_str()), MissingView::report), NoViewError);
    const std::string viewPath = folder.file("view.Apfel");
    viewtest::writeBytes(viewPath, generateViewText(zoomed()).c_str());
    EXPECT_TRUE(loadViewFromAnyFile(view, orvel::STRING(viewPath.c_str()), MissingView::report));
}

#ifndef _WIN32
// A pipe would block the open until a writer comes, /dev/zero never ends.
TEST_F(AnyViewFile, PipesAndDevicesAreRefusedUnread) {
    const std::string fifo = folder.file("pipe.Apfel");
    // The pipe must exist, or the load would meet a missing file and raise a different error.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string &name : {fifo, std::string("/dev/zero")}) {
        for (const MissingView missing : {MissingView::ignore, MissingView::report}) {
            MandelbrotView view;
            try {
                loadViewFromAnyFile(view, orvel::STRING(name.c_str()), missing);
                // ADD_FAILURE lets the loops go on, so the remaining names and modes are still
                // tried.
                ADD_FAILURE() << name << ": no error";
            } catch (const NoViewError &e) {
                EXPECT_NE(std::string(e.what()).find(name + ": Caused by: it is not a regular file"),
                          std::string::npos)
                    << e.what();
            }
        }
    }
}
#endif

TEST_F(AnyViewFile, AMissingFileIsAnOpenError) {
    MandelbrotView view;
    // A file that cannot be opened raises OpenReadError, not NoViewError, so callers can tell the
    // two apart.
    EXPECT_THROW(loadViewFromAnyFile(view, orvel::STRING(folder.file("gone.png").c_str())), orvel::OpenReadError);
}

} // namespace
