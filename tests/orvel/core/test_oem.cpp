// OEM <-> ANSI conversion. The German letters have the same OEM bytes in
// code pages 437 and 850, so those checks hold for the real Windows calls
// as well as for the built-in code page 850 table.
#include "orvel/os/oem.h"

#include <gtest/gtest.h>

#include <string>

using namespace orvel::os;

namespace {

std::string toAnsi(const std::string &oem) {
    std::string out(oem.size(), '\0');
    oemToAnsi(oem.c_str(), out.data());
    return out;
}

std::string toOem(const std::string &ansi) {
    std::string out(ansi.size(), '\0');
    ansiToOem(ansi.c_str(), out.data());
    return out;
}

}  // namespace

TEST(Oem, AsciiIsUnchanged) {
    std::string ascii;
    for (int b = 0x20; b < 0x7F; ++b) ascii += static_cast<char>(b);
    EXPECT_EQ(toAnsi(ascii), ascii);
    EXPECT_EQ(toOem(ascii), ascii);
}

TEST(Oem, GermanLetters) {
    struct Case {
        const char *oem;
        const char *ansi;
    } cases[] = {
        {"\x84", "\xE4"}, {"\x94", "\xF6"}, {"\x81", "\xFC"}, {"\x8E", "\xC4"},
        {"\x99", "\xD6"}, {"\x9A", "\xDC"}, {"\xE1", "\xDF"}, {"\x82", "\xE9"},
        {"Gr\x94\xE1" "e", "Gr\xF6\xDF" "e"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(toAnsi(c.oem), c.ansi);
        EXPECT_EQ(toOem(c.ansi), c.oem);
    }
}

TEST(Oem, ConvertsInPlace) {
    char text[] = "\x84\x94\x81";
    oemToAnsi(text, text);
    EXPECT_STREQ(text, "\xE4\xF6\xFC");
    ansiToOem(text, text);
    EXPECT_STREQ(text, "\x84\x94\x81");
}

#ifndef _WIN32
TEST(Oem, Latin1RoundTripsThroughCodePage850) {
    for (int b = 0xA0; b <= 0xFF; ++b) {
        std::string ansi(1, static_cast<char>(b));
        std::string oem = toOem(ansi);
        EXPECT_GE(static_cast<unsigned char>(oem[0]), 0x80) << std::hex << b;
        EXPECT_EQ(toAnsi(oem), ansi) << std::hex << b;
    }
    EXPECT_EQ(toOem("\x83"), "\x9F");  // florin
}

TEST(Oem, MissingCharactersGetLookAlikes) {
    EXPECT_EQ(toAnsi("\xC4\xB3\xC5"), "-|+");  // box drawing
    EXPECT_EQ(toOem("\x93\x94\x96"), "\"\"-");  // typographic quotes and dash
}
#endif
