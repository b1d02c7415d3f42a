// Windows-1252 <-> Unicode mapping and the single-character UTF-8 steps.
#include "orvel/core/codepage.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(Codepage, Windows1252Mapping) {
    struct Case {
        int byte;
        std::uint16_t codePoint;
    } cases[] = {
        {0x41, 0x41},     {0x80, 0x20AC}, {0x81, 0x81},   {0x83, 0x0192}, {0x8D, 0x8D},
        {0x8F, 0x8F},     {0x90, 0x90},   {0x99, 0x2122}, {0x9D, 0x9D},   {0x9F, 0x0178},
        {0xA0, 0xA0},     {0xE4, 0xE4},   {0xFF, 0xFF},
    };
    for (const auto &c : cases) EXPECT_EQ(cp1252ToUnicode(static_cast<unsigned char>(c.byte)), c.codePoint);

    for (int b = 0; b < 256; ++b) {
        unsigned char back = 0;
        ASSERT_TRUE(unicodeToCp1252(cp1252ToUnicode(static_cast<unsigned char>(b)), back)) << b;
        EXPECT_EQ(back, b);
    }
    unsigned char byte = 0;
    EXPECT_FALSE(unicodeToCp1252(0x80, byte));   // taken by the euro sign
    EXPECT_FALSE(unicodeToCp1252(0x100, byte));
    EXPECT_FALSE(unicodeToCp1252(0x1F600, byte));
}

TEST(Codepage, EncodeOneByte) {
    struct Case {
        int byte;
        const char *expected;
    } cases[] = {
        {0x61, "a"}, {0xE4, "\xC3\xA4"}, {0x80, "\xE2\x82\xAC"}, {0x81, "\xC2\x81"}, {0xFF, "\xC3\xBF"},
    };
    for (const auto &c : cases) {
        char out[3];
        std::size_t n = encodeUtf8Byte(static_cast<unsigned char>(c.byte), out);
        EXPECT_EQ(std::string(out, n), c.expected) << c.byte;
    }
}

TEST(Codepage, LeadBytes) {
    struct Case {
        int lead;
        int ones;
        std::uint32_t payload;
    } cases[] = {
        {0x80, 1, 0x00}, {0xBF, 1, 0x3F}, {0xC3, 2, 0x03}, {0xE2, 3, 0x02},
        {0xF0, 4, 0x00}, {0xF7, 4, 0x07}, {0xF8, 4, 0x00}, {0xFF, 4, 0x07},
    };
    for (const auto &c : cases) {
        unsigned char lead = static_cast<unsigned char>(c.lead);
        EXPECT_EQ(utf8LeadOnes(lead), c.ones) << c.lead;
        EXPECT_EQ(utf8LeadPayload(lead, c.ones), c.payload) << c.lead;
    }
}

TEST(Codepage, DecoderStepsAndLeavesNonContinuationBytes) {
    const char *text = "\xC3\x41\xE2\x82\xAC\xF0\x9Fz\xE2\x82";
    std::size_t pos = 0;
    bool error = false;
    EXPECT_EQ(decodeUtf8Char(text, pos, error), '\x03');
    EXPECT_EQ(pos, 1u);
    EXPECT_EQ(decodeUtf8Char(text, pos, error), 'A');
    EXPECT_EQ(decodeUtf8Char(text, pos, error), '\x80');
    EXPECT_EQ(pos, 5u);
    EXPECT_FALSE(error);
    // Truncated: a small payload is a character of its own, a large one has
    // no byte.
    EXPECT_EQ(decodeUtf8Char(text, pos, error), '\x1F');
    EXPECT_FALSE(error);
    EXPECT_EQ(pos, 7u);
    EXPECT_EQ(decodeUtf8Char(text, pos, error), 'z');
    EXPECT_EQ(decodeUtf8Char(text, pos, error), '?');
    EXPECT_TRUE(error);
    EXPECT_EQ(pos, 10u);
    EXPECT_EQ(decodeUtf8Char(text, pos, error), '\0');
    EXPECT_EQ(pos, 10u);
    EXPECT_TRUE(error);  // never cleared

    bool nulError = false;
    std::size_t nulPos = 0;
    EXPECT_EQ(utf8PayloadToCp1252(0x10000, nulError), '?');  // low 16 bits are 0
    EXPECT_TRUE(nulError);
    EXPECT_EQ(decodeUtf8Char("\xC0\x80", nulPos, nulError), '?');
}
