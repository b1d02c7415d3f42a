// STRING::toUtf16: byte-per-unit conversion of Windows-1252 text, sequence
// decoding of UTF-8 text with lead bytes up to 0xFE, and the lone byte 0xFF.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "orvel/containers/array.h"
#include "orvel/core/string.h"

namespace orvel {
namespace {

struct Utf16Case {
    const char *name;
    const char *bytes;
    CharSet charSet;
    std::vector<std::uint16_t> units;  // including the terminating 0
};

std::string caseName(const ::testing::TestParamInfo<Utf16Case> &info) { return info.param.name; }

class ToUtf16 : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(ToUtf16, Units) {
    const Utf16Case &c = GetParam();
    STRING text(c.bytes);
    text.setCharSet(c.charSet);
    Array<wchar_t> out;
    out.addElement(L'x');  // old contents must go
    text.toUtf16(out);
    std::vector<std::uint16_t> units;
    for (wchar_t unit : out)
        units.push_back(static_cast<std::uint16_t>(unit));
    EXPECT_EQ(units, c.units);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToUtf16,
    ::testing::Values(
        Utf16Case{"AnsiEuro", "\x80", csANSI, {0x20AC, 0}},
        Utf16Case{"AnsiMixed", "a\xE4\x99", csANSI, {0x61, 0xE4, 0x2122, 0}},
        Utf16Case{"AnsiUnassigned", "\x81\x9D", csANSI, {0x81, 0x9D, 0}},
        Utf16Case{"Ascii", "ab", csASCII, {0x61, 0x62, 0}},
        Utf16Case{"OemBytesThroughTheAnsiTable", "\x80", csOEM, {0x20AC, 0}},
        Utf16Case{"Empty", "", csASCII, {0}},
        Utf16Case{"Utf8TwoBytes", "\xC3\xA4", csUTF8, {0xE4, 0}},
        Utf16Case{"Utf8ThreeBytes", "\xE2\x82\xAC", csUTF8, {0x20AC, 0}},
        // no surrogate pairs: the low 16 bits of U+1F600
        Utf16Case{"Utf8FourBytes", "\xF0\x9F\x98\x80", csUTF8, {0xF600, 0}},
        // the missing continuation byte is read again as a character
        Utf16Case{"Utf8Truncated", "\xC3" "A", csUTF8, {0x03, 0x41, 0}},
        Utf16Case{"Utf8TruncatedAtEnd", "x\xE2\x82", csUTF8, {0x78, 0x82, 0}},
        // five and six continuation bytes, payload cut to 16 bits
        Utf16Case{"Utf8LeadFC", "\xFC\x80\x80\x80\x81\x82", csUTF8, {0x0042, 0}},
        Utf16Case{"Utf8LeadFE", "\xFE\xBF\xBF\xBF\xBF\xBF\xBF", csUTF8, {0xFFFF, 0}},
        Utf16Case{"Utf8LeadFEThenMore", "\xFE\x80\x80\x80\x80\x80\x80\xC3\xA4", csUTF8, {0, 0xE4, 0}},
        // 0xFF starts no sequence: one replacement unit, nothing consumed
        Utf16Case{"Utf8LoneFF", "\xFF" "A", csUTF8, {0xFFFD, 0x41, 0}},
        Utf16Case{"Utf8FFBeforeContinuation", "\xFF\xFF\xC3\xA4", csUTF8, {0xFFFD, 0xFFFD, 0xE4, 0}},
        Utf16Case{"Utf8FFInsideASequence", "\xE2\xFF\x80", csUTF8, {(2u << 12) | (0x3F << 6), 0}}),
    caseName);

TEST(ToUtf16Array, LongTextKeepsEveryUnitAndTheTerminator) {
    std::string bytes;
    for (int i = 0; i < 300; ++i)
        bytes += "\xC3\xA4";
    STRING text(bytes.c_str());
    text.setCharSet(csUTF8);
    Array<wchar_t> out;
    text.toUtf16(out);
    ASSERT_EQ(out.size(), 301u);
    EXPECT_GE(out.capacity(), 301u);
    for (std::size_t i = 0; i < 300; ++i)
        ASSERT_EQ(static_cast<std::uint16_t>(out.at(i)), 0xE4);
    EXPECT_EQ(out.at(300), L'\0');
}

}  // namespace
}  // namespace orvel
