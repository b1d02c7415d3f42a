// BasicMemoryStreamBuf / BasicIMemoryStream: refills of 8 bytes, seeking,
// putback into the reserve, appending writes, and reading and writing the
// same STRING without disturbing each other.
#include <gtest/gtest.h>

#include <istream>
#include <string>

#include "orvel/io/memory_stream.h"

namespace orvel {
namespace {

using traits = std::char_traits<char>;

// Collects everything from the current read position to the end, so a second call returns just
// what was appended since the first. The result of sbumpc stays an int until it has been compared
// with eof, which keeps a 0xFF byte distinct from the end.
std::string readAll(std::streambuf &buffer) {
    std::string text;
    for (int c = buffer.sbumpc(); c != traits::eof(); c = buffer.sbumpc())
        text += traits::to_char_type(c);
    return text;
}

TEST(MemoryStreamBuf, DeliversTwentyBytesInRefillsOfEightEightAndFour) {
    STRING text("abcdefghijklmnopqrst");
    MemoryStreamBuf buffer(text);
    std::vector<std::streamsize> refills;
    std::string read;
    // sgetc makes the buffer refill without consuming anything, so in_avail then reports the size
    // of the fresh get area. The inner loop drains exactly that many bytes; asking in_avail again
    // on an empty area would report the rest of the string instead.
    while (buffer.sgetc() != traits::eof()) {
        refills.push_back(buffer.in_avail());
        for (std::streamsize i = refills.back(); i > 0; --i)
            read += traits::to_char_type(buffer.sbumpc());
    }
    EXPECT_EQ(refills, (std::vector<std::streamsize>{8, 8, 4}));
    EXPECT_EQ(read, "abcdefghijklmnopqrst");
}

TEST(MemoryStreamBuf, EmptyStringIsAtTheEndAtOnce) {
    STRING empty;
    MemoryStreamBuf buffer(empty);
    EXPECT_EQ(buffer.sgetc(), traits::eof());
    EXPECT_EQ(buffer.in_avail(), 0);
}

TEST(MemoryStreamBuf, BytesAboveTheAsciiRangeAreNotTheEnd) {
    // The literal is split because "\x80a" would be read as one longer hex escape. Both high bytes
    // must come back as positive ints, not as negative chars that could equal eof.
    STRING text("\xFF\x80" "a");
    MemoryStreamBuf buffer(text);
    EXPECT_EQ(buffer.sbumpc(), 0xFF);
    EXPECT_EQ(buffer.sbumpc(), 0x80);
    EXPECT_EQ(buffer.sbumpc(), 'a');
    EXPECT_EQ(buffer.sbumpc(), traits::eof());
}

struct SeekCase {
    std::streamoff offset;
    std::ios_base::seekdir direction;
    int readBefore;  // characters read before seeking
    std::streamoff position;
    char next;
};

class MemoryStreamSeek : public ::testing::TestWithParam<SeekCase> {};

TEST_P(MemoryStreamSeek, NextCharacterComesFromTheNewPosition) {
    const SeekCase &c = GetParam();
    STRING text("abcdefghijklmnopqrst");
    MemoryStreamBuf buffer(text);
    // Reading first puts the buffer into different refills. After 12 characters it is in the
    // second one, so a seek to 5 has to go back to bytes that are no longer in the get area.
    for (int i = 0; i < c.readBefore; ++i)
        buffer.sbumpc();
    EXPECT_EQ(buffer.pubseekoff(c.offset, c.direction, std::ios_base::in), std::streampos(c.position));
    // The returned position alone would not show whether the get area moved along with it, so the
    // next character is checked too.
    EXPECT_EQ(buffer.sgetc(), c.next);
}

// Positions count consumed characters, not fetched ones: with 10 read, -2 from the current
// position gives 8, which is 'i', although the refill reached 16. From the end, 20 - 1 gives 19,
// 't'. An offset of 0 from the current position is a pure query and must not move anything.
INSTANTIATE_TEST_SUITE_P(
    Directions, MemoryStreamSeek,
    ::testing::Values(SeekCase{5, std::ios_base::beg, 0, 5, 'f'},
                      SeekCase{5, std::ios_base::beg, 12, 5, 'f'},
                      SeekCase{-1, std::ios_base::end, 0, 19, 't'},
                      SeekCase{-20, std::ios_base::end, 3, 0, 'a'},
                      SeekCase{2, std::ios_base::cur, 3, 5, 'f'},
                      SeekCase{-2, std::ios_base::cur, 10, 8, 'i'},
                      SeekCase{0, std::ios_base::cur, 9, 9, 'j'},
                      SeekCase{0, std::ios_base::cur, 0, 0, 'a'}));

TEST(MemoryStreamBuf, SeekPositionAndFailedSeeks) {
    STRING text("abcdefghij");
    MemoryStreamBuf buffer(text);
    buffer.sbumpc();
    buffer.sbumpc();
    EXPECT_EQ(buffer.pubseekpos(7, std::ios_base::in), std::streampos(7));
    EXPECT_EQ(buffer.sgetc(), 'h');
    const std::streampos failed(std::streamoff(-1));
    EXPECT_EQ(buffer.pubseekoff(-1, std::ios_base::beg, std::ios_base::in), failed);
    // The string has ten characters, so this target is 10 - 11 = -1, before the start. The next
    // call fails for its direction, as it asks for the write side.
    EXPECT_EQ(buffer.pubseekoff(-11, std::ios_base::end, std::ios_base::in), failed);
    EXPECT_EQ(buffer.pubseekoff(0, std::ios_base::beg, std::ios_base::out), failed);
    EXPECT_EQ(buffer.sbumpc(), 'h');  // a failed seek moves nothing
    // Beyond the end: nothing to read there (yet).
    EXPECT_EQ(buffer.pubseekoff(15, std::ios_base::beg, std::ios_base::in), std::streampos(15));
    EXPECT_EQ(buffer.sgetc(), traits::eof());
}

TEST(MemoryStreamBuf, ShowManyCountsToTheEndOfTheString) {
    STRING text("abcdefghijklmnopqrst");
    MemoryStreamBuf buffer(text);
    EXPECT_EQ(buffer.in_avail(), 20);  // nothing fetched yet
    buffer.pubseekoff(15, std::ios_base::beg, std::ios_base::in);
    EXPECT_EQ(buffer.in_avail(), 5);
    buffer.pubseekoff(0, std::ios_base::end, std::ios_base::in);
    EXPECT_EQ(buffer.in_avail(), 0);
}

TEST(MemoryStreamBuf, PutbackGoesIntoTheReserveAndTheStringStaysUnchanged) {
    STRING text("abcdefghijk");
    MemoryStreamBuf buffer(text);
    for (int i = 0; i < 9; ++i)
        buffer.sbumpc();  // the second refill holds "ijk", 'i' consumed
    EXPECT_EQ(buffer.sputbackc('i'), 'i');
    EXPECT_EQ(buffer.sputbackc('Z'), 'Z');  // in front of the get area
    // The position was 9 after the reads, 8 after 'i' and 7 after 'Z'. One step further back is
    // index 6 of the string, 'g', so the reserve has to be filled from the string and 'Z' stays in
    // place of 'h'.
    EXPECT_EQ(buffer.sungetc(), 'g');       // back over a byte of the string
    EXPECT_EQ(readAll(buffer), "gZijk");
    EXPECT_STREQ(text.c_str(), "abcdefghijk");
}

TEST(MemoryStreamBuf, PutbackStopsAtTheEndOfTheReserve) {
    STRING text("abcdefgh");
    MemoryStreamBuf buffer(text);
    // Fetches the text without consuming it. The read position is then at the front of the get
    // area, and each putback needs a place in the reserve.
    buffer.sgetc();
    int accepted = 0;
    // The limit of 20 ends the loop even if the buffer accepted putbacks without end.
    while (accepted < 20 && buffer.sputbackc('x') != traits::eof())
        ++accepted;
    EXPECT_EQ(accepted, 8);
    EXPECT_EQ(readAll(buffer), "xxxxxxxxabcdefgh");
}

TEST(MemoryStreamBuf, UngetAtTheStartOfTheStringFails) {
    STRING text("ab");
    MemoryStreamBuf buffer(text);
    // Unlike sputbackc, sungetc brings no character of its own, and there is no byte before
    // position 0 to return. The failure must leave the next read at 'a'.
    EXPECT_EQ(buffer.sungetc(), traits::eof());
    EXPECT_EQ(buffer.sbumpc(), 'a');
}

TEST(MemoryStreamBuf, WritingTenCharactersAppendsThemAllAfterSync) {
    STRING text("start:");
    MemoryStreamBuf buffer(text);
    for (char c : std::string("0123456789")) {
        buffer.sputc(c);
        if (c == '7') {
            EXPECT_STREQ(text.c_str(), "start:");  // eight fill the put area
        }
        if (c == '8') {
            EXPECT_STREQ(text.c_str(), "start:01234567");  // the ninth overflows
        }
    }
    // '8' and '9' are still in the put area here, and the sync appends them.
    EXPECT_EQ(buffer.pubsync(), 0);
    EXPECT_STREQ(text.c_str(), "start:0123456789");
}

TEST(MemoryStreamBuf, DestructionAppendsPendingWrites) {
    STRING text;
    {
        // The inner scope ends the buffer before the text is checked. The string must outlive the
        // buffer, whose destructor still writes to it.
        MemoryStreamBuf buffer(text);
        buffer.sputn("xyz", 3);
    }
    EXPECT_STREQ(text.c_str(), "xyz");
}

TEST(MemoryStreamBuf, WritesAppendWhileReadingContinuesWhereItWas) {
    STRING text("abcdefghij");
    MemoryStreamBuf buffer(text);
    // The string grows while the get area is partly read. Reading must go on at position 2 and
    // later refills must find the new tail.
    EXPECT_EQ(buffer.sbumpc(), 'a');
    EXPECT_EQ(buffer.sbumpc(), 'b');
    buffer.sputn("XYZ", 3);
    buffer.pubsync();
    EXPECT_STREQ(text.c_str(), "abcdefghijXYZ");
    EXPECT_EQ(readAll(buffer), "cdefghijXYZ");
}

TEST(MemoryStreamBuf, TextAppendedAfterTheEndIsSeen) {
    STRING text("ab");
    MemoryStreamBuf buffer(text);
    // The end is not final for the buffer: it stays at position 2, and the next read looks at the
    // string again.
    EXPECT_EQ(readAll(buffer), "ab");
    text += "cd";
    EXPECT_EQ(readAll(buffer), "cd");
}

TEST(IMemoryStream, ReadsLinesAndNumbers) {
    STRING text("12 -7\nsecond line\nlast");
    IMemoryStream in(text);
    int a = 0, b = 0;
    in >> a >> b;
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, -7);
    std::string line;
    // Reading the number stops in front of the line feed, so the first getline gets an empty line.
    // The last line has no line feed, which is why reading it sets eof.
    std::getline(in, line);
    EXPECT_EQ(line, "");
    std::getline(in, line);
    EXPECT_EQ(line, "second line");
    std::getline(in, line);
    EXPECT_EQ(line, "last");
    EXPECT_TRUE(in.eof());
    // This compares two pointers: the stream must use the caller's characters, not a copy of them.
    EXPECT_EQ(in.rdbuf()->text().c_str(), text.c_str());
}

TEST(IMemoryStream, SeekAndTellThroughTheStream) {
    STRING text("0123456789abcdef");
    IMemoryStream in(text);
    char c = 0;
    // Eleven reads go past the first refill of eight, so tellg has to add the earlier refill to
    // the place in the current one.
    for (int i = 0; i < 11; ++i)
        in.get(c);
    EXPECT_EQ(c, 'a');
    EXPECT_EQ(in.tellg(), std::streampos(11));
    in.seekg(3);
    EXPECT_EQ(in.get(), '3');
    in.seekg(-2, std::ios_base::end);
    EXPECT_EQ(in.get(), 'e');
    in.unget();
    EXPECT_EQ(in.get(), 'e');
}

TEST(IMemoryStream, ReadsATemporaryTextSafely) {
    // The temporary ends with this declaration, before the first read, so the stream has to keep
    // the text alive itself.
    IMemoryStream in(STRING("temporary text"));
    std::string word;
    in >> word;
    EXPECT_EQ(word, "temporary");
    in >> word;
    EXPECT_EQ(word, "text");
}

}  // namespace
}  // namespace orvel
