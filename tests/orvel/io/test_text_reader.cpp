// TextReader: line and column counting, UTF-8 decoding with the conversion
// error flag, putback (also of decoded characters), readUntil, the error list
// and opening files.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orvel/io/memory_stream.h"
#include "orvel/io/text_reader.h"

namespace orvel {
namespace {

// One returned character with the counters as they stand after that read. The character is
// unsigned so that 0xE4 compares as 0xE4 and not as a negative char.
struct Step {
    unsigned char c;
    std::uint64_t line;
    std::uint64_t column;
};

// Reads a fixed number of times and does not stop at NUL, so a test can also look at reads past
// the end.
std::vector<Step> readSteps(TextReader &reader, std::size_t count) {
    std::vector<Step> steps;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = reader.getNextChar();
        steps.push_back({static_cast<unsigned char>(c), reader.line, reader.column});
    }
    return steps;
}

// gtest finds this operator and PrintTo by argument-dependent lookup, so both must stay in the
// namespace of Step.
bool operator==(const Step &a, const Step &b) {
    return a.c == b.c && a.line == b.line && a.column == b.column;
}

void PrintTo(const Step &s, std::ostream *os) {
    *os << "{0x" << std::hex << int(s.c) << std::dec << ", " << s.line << ", " << s.column << "}";
}

TEST(TextReader, CountsLinesAndColumns) {
    std::istringstream in("a\nb");
    TextReader reader(in);
    EXPECT_EQ(reader.line, 1u);
    EXPECT_EQ(reader.column, 0u);
    EXPECT_FALSE(reader.eof());
    EXPECT_EQ(readSteps(reader, 5),
              (std::vector<Step>{{'a', 1, 1}, {'\n', 2, 0}, {'b', 2, 1}, {0, 2, 1}, {0, 2, 1}}));
    EXPECT_TRUE(reader.eof());
    EXPECT_TRUE(reader.fileName.isEmpty());
    EXPECT_EQ(reader.errors.size(), 0u);
}

// Input bytes and the characters expected from them. The bytes are a C string, so a case cannot
// contain a NUL byte; the expected characters are Windows-1252 codes.
struct DecodeCase {
    const char *name;
    const char *encoding;
    const char *bytes;
    std::vector<unsigned char> chars;
    bool conversionError;
};

std::string caseName(const ::testing::TestParamInfo<DecodeCase> &info) { return info.param.name; }

class TextReaderDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TextReaderDecode, OneColumnPerCharacter) {
    const DecodeCase &c = GetParam();
    std::istringstream in(c.bytes);
    TextReader reader(in);
    reader.encoding = c.encoding;
    std::vector<unsigned char> chars;
    std::vector<std::uint64_t> columns;
    // A 0 means the end here. A decoded NUL would look the same and cut the text short, which is
    // why the overlong form C0 80 is expected as '?'.
    for (char ch = reader.getNextChar(); ch != 0; ch = reader.getNextChar()) {
        chars.push_back(static_cast<unsigned char>(ch));
        columns.push_back(reader.column);
    }
    EXPECT_EQ(chars, c.chars);
    EXPECT_EQ(reader.conversionError, c.conversionError);
    // Columns count decoded characters, not bytes: the seven bytes of "Mixed" give columns 1 to 4.
    std::vector<std::uint64_t> expectedColumns;
    for (std::size_t i = 1; i <= c.chars.size(); ++i)
        expectedColumns.push_back(i);
    EXPECT_EQ(columns, expectedColumns);
}

// C3 A4 carries the bits 0x03 and 0x24, which make 0xE4. E2 82 AC is U+20AC, which Windows-1252
// has at 0x80, while C4 80 is U+0100, which it lacks, so that becomes '?' with the flag set. A
// sequence broken by 'A' must not swallow the 'A'. One cut off by the end gives the bits read so
// far, 0x03 for C3, without the flag.
INSTANTIATE_TEST_SUITE_P(
    Encodings, TextReaderDecode,
    ::testing::Values(
        DecodeCase{"LowerCaseName", "utf-8", "\xC3\xA4", {0xE4}, false},
        DecodeCase{"NoEncodingPassesBytes", "", "\xC3\xA4", {0xC3, 0xA4}, false},
        DecodeCase{"OtherEncodingPassesBytes", "ISO-8859-1", "\xC3\xA4", {0xC3, 0xA4}, false},
        DecodeCase{"Euro", "UTF-8", "\xE2\x82\xAC", {0x80}, false},
        DecodeCase{"TruncatedSequence", "UTF-8", "\xE2\x82" "A", {'?', 'A'}, true},
        DecodeCase{"TruncatedAtTheEnd", "UTF-8", "x\xC3", {'x', 0x03}, false},
        DecodeCase{"OutsideWindows1252", "UTF-8", "\xC4\x80", {'?'}, true},
        DecodeCase{"FourBytes", "UTF-8", "\xF0\x9F\x98\x80", {'?'}, true},
        DecodeCase{"OverlongNul", "UTF-8", "\xC0\x80", {'?'}, true},
        DecodeCase{"Mixed", "UTF-8", "A\xC3\xA4" "B\xE2\x84\xA2", {'A', 0xE4, 'B', 0x99}, false}),
    caseName);

TEST(TextReader, LineFeedInsideUtf8TextStartsANewLine) {
    std::istringstream in("\xC3\xA4\n\xC3\xB6");
    TextReader reader(in);
    reader.encoding = "UTF-8";
    EXPECT_EQ(readSteps(reader, 4),
              (std::vector<Step>{{0xE4, 1, 1}, {'\n', 2, 0}, {0xF6, 2, 1}, {0, 2, 1}}));
}

TEST(TextReader, PutbackUndoesTheCounting) {
    std::istringstream in("ab\nc");
    TextReader reader(in);
    EXPECT_EQ(reader.getNextChar(), 'a');
    // The reader undoes the counting by the character it is handed, so callers pass back the one
    // they just read.
    reader.putback('a');
    EXPECT_EQ(reader.column, 0u);
    EXPECT_EQ(readSteps(reader, 3), (std::vector<Step>{{'a', 1, 1}, {'b', 1, 2}, {'\n', 2, 0}}));
    reader.putback('\n');
    EXPECT_EQ(reader.line, 1u);
    EXPECT_EQ(readSteps(reader, 2), (std::vector<Step>{{'\n', 2, 0}, {'c', 2, 1}}));
}

TEST(TextReader, PutbackOfADecodedCharacterReturnsThatCharacter) {
    std::istringstream in("\xC3\xA4" "A");
    TextReader reader(in);
    reader.encoding = "UTF-8";
    EXPECT_EQ(static_cast<unsigned char>(reader.getNextChar()), 0xE4);
    // The character came from two bytes but goes back as one, already decoded. If 0xE4 were
    // decoded again it would count as the first byte of a three-byte sequence, and the 'A' after
    // it would turn it into an error; the flag check at the end rules that out.
    reader.putback(static_cast<char>(0xE4));
    EXPECT_EQ(reader.column, 0u);
    EXPECT_FALSE(reader.eof());
    EXPECT_EQ(readSteps(reader, 3), (std::vector<Step>{{0xE4, 1, 1}, {'A', 1, 2}, {0, 1, 2}}));
    EXPECT_FALSE(reader.conversionError);
}

TEST(TextReader, PutbackOfADecodedCharacterThatEndedTheInput) {
    std::istringstream in("x\xC3");  // the sequence is cut off by the end
    TextReader reader(in);
    reader.encoding = "UTF-8";
    reader.getNextChar();
    // Looking for the second byte of the sequence already hits the end, so eof is true while this
    // character is being returned.
    const char c = reader.getNextChar();
    EXPECT_EQ(c, 0x03);
    EXPECT_TRUE(reader.eof());
    reader.putback(c);
    // The stream below is still exhausted, so eof must take the character put back into account.
    EXPECT_FALSE(reader.eof());
    // With NUL as delimiter readUntil runs to the end, because 0 is what the reader returns there.
    EXPECT_STREQ(reader.readUntil(0).c_str(), "\x03");
    EXPECT_TRUE(reader.eof());
}

TEST(TextReader, PutbackAtTheEndChangesNothing) {
    std::istringstream in("a");
    TextReader reader(in);
    reader.getNextChar();
    EXPECT_EQ(reader.getNextChar(), 0);
    // The 0 is the end mark and not a character of the input, so putting it back must neither
    // lower the column nor make a character available.
    reader.putback(0);
    EXPECT_EQ(reader.column, 1u);
    EXPECT_TRUE(reader.eof());
    EXPECT_EQ(reader.getNextChar(), 0);
}

TEST(TextReader, CountersNeverWrapBelowTheirStart) {
    std::istringstream in("xy");
    TextReader reader(in);
    reader.putback('\n');
    reader.putback('q');
    EXPECT_EQ(reader.line, 1u);
    EXPECT_EQ(reader.column, 0u);
}

struct ReadUntilCase {
    const char *input;
    char delimiter;
    const char *text;
    char next;  // NUL: at the end
};

class TextReaderReadUntil : public ::testing::TestWithParam<ReadUntilCase> {};

TEST_P(TextReaderReadUntil, StopsAfterTheDelimiter) {
    const ReadUntilCase &c = GetParam();
    std::istringstream in(c.input);
    TextReader reader(in);
    // The delimiter is consumed but left out of the text. The next character shows this: after
    // abc"d it is 'd', not the quote.
    EXPECT_STREQ(reader.readUntil(c.delimiter).c_str(), c.text);
    EXPECT_EQ(reader.getNextChar(), c.next);
}

// A missing delimiter is no error: the text then runs to the end. An empty text can mean a
// delimiter at once or no input at all, and only the next character tells these apart.
INSTANTIATE_TEST_SUITE_P(Cases, TextReaderReadUntil,
                         ::testing::Values(ReadUntilCase{"abc\"d", '"', "abc", 'd'},
                                           ReadUntilCase{"abc", '"', "abc", 0},
                                           ReadUntilCase{"\"x", '"', "", 'x'},
                                           ReadUntilCase{"", '"', "", 0},
                                           ReadUntilCase{"a b\nc;", ';', "a b\nc", 0}));

TEST(TextReader, ReadUntilCountsWhatItReads) {
    std::istringstream in("ab\ncd;e");
    TextReader reader(in);
    reader.readUntil(';');
    EXPECT_EQ(reader.line, 2u);
    EXPECT_EQ(reader.column, 3u);
}

TEST(TextReader, AddErrorPrefixesLineAndColumn) {
    std::istringstream in("");
    TextReader reader(in);
    reader.addError(STRING("x"), 3, 7);
    reader.addError(STRING("Unexpected end"), 12, 0);
    ASSERT_EQ(reader.errors.size(), 2u);
    EXPECT_STREQ(reader.errors.at(0).c_str(), "3.7: x");
    EXPECT_STREQ(reader.errors.at(1).c_str(), "12.0: Unexpected end");
}

TEST(TextReader, StreamErrorsReadAsTheEnd) {
    std::istringstream in("abc");
    TextReader reader(in);
    // Only badbit is set, not eofbit. The reader has to report the end all the same, so that loops
    // waiting for the 0 also finish on a broken stream.
    in.setstate(std::ios_base::badbit);
    EXPECT_TRUE(reader.eof());
    EXPECT_EQ(reader.getNextChar(), 0);
    EXPECT_EQ(reader.column, 0u);
}

TEST(TextReader, ReadsAMemoryStream) {
    STRING text("k=\xC3\xA4\nv");
    IMemoryStream in(text);
    TextReader reader(in);
    reader.encoding = "UTF-8";
    EXPECT_STREQ(reader.readUntil('=').c_str(), "k");
    EXPECT_EQ(reader.readUntil('\n'), STRING("\xE4"));
    EXPECT_EQ(readSteps(reader, 2), (std::vector<Step>{{'v', 2, 1}, {0, 2, 1}}));
}

// Files live in a folder of their own below the working directory: relative
// names work natively and under Wine alike.
class TextReaderFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        // With an error code remove_all reports a failure instead of throwing, so cleaning up
        // cannot fail a test.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Binary mode keeps "\r\n" as given on every platform. The file is closed on return, so its
    // bytes are written out before a reader opens it.
    void write(const std::string &name, const std::string &bytes) {
        std::ofstream out(name, std::ios_base::binary);
        out << bytes;
    }
    const std::string folder = "text_reader_files";
};

TEST_F(TextReaderFile, ReadsTheFileAndStoresTheNameWithBackslashes) {
    const std::string name = folder + "/view.Apfel";
    write(name, "ab\nc");
    TextReader reader{STRING(name.c_str())};
    EXPECT_STREQ(reader.fileName.c_str(), "text_reader_files\\view.Apfel");
    EXPECT_STREQ(reader.readUntil(0).c_str(), "ab\nc");
    EXPECT_EQ(reader.line, 2u);
}

// Windows text mode drops the '\r' on reading; elsewhere it stays in the text as an ordinary
// character. The line count depends on the line feed alone and is 2 either way.
TEST_F(TextReaderFile, TextModeTurnsLineEndsIntoLineFeeds) {
    const std::string name = folder + "/crlf.txt";
    write(name, "a\r\nb");
    TextReader reader{STRING(name.c_str())};
#ifdef _WIN32
    EXPECT_STREQ(reader.readUntil(0).c_str(), "a\nb");
#else
    EXPECT_STREQ(reader.readUntil(0).c_str(), "a\r\nb");
#endif
    EXPECT_EQ(reader.line, 2u);
}

TEST_F(TextReaderFile, MissingFileRaisesOpenReadErrorWithTheNameAsGiven) {
    // The reason is taken from strerror because its wording differs between C libraries. The name
    // keeps its forward slashes, unlike the stored fileName.
    const std::string expected = std::string("File Open For Read Failed: C:/views/a.Apfel: Caused by: ") +
                                 std::strerror(ENOENT);
    try {
        TextReader reader(STRING("C:/views/a.Apfel"));
        FAIL() << "no exception";
    } catch (const OpenReadError &e) {
        EXPECT_STREQ(e.what(), expected.c_str());
    }
}

// Found while testing hostile view files: natively a folder used to open and
// read as an empty text, so a view "loaded" from it silently changed nothing.
TEST_F(TextReaderFile, FolderRaisesOpenReadError) {
    EXPECT_THROW(TextReader{STRING(folder.c_str())}, OpenReadError);
}

TEST_F(TextReaderFile, OpenReadErrorIsAnIOerror) {
    // EXPECT_THROW also accepts derived exceptions, so these two checks hold for callers that
    // catch a base class. The folder exists here, only the file is missing; an empty name must
    // fail as well.
    EXPECT_THROW(TextReader(STRING("text_reader_files/none")), IOerror);
    EXPECT_THROW(TextReader(STRING("")), LibraryException);
}

}  // namespace
}  // namespace orvel
